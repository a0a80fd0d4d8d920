// The file types the program reads, draws and writes: one row of handlers per FileTypeId, and the
// loading, encoding and writing that dispatch through them. Adding a format is its source pair
// and one row here (plus its colour numbering beside the thread table).
#pragma once

#include <stdint.h>

#include "design.h"
#include "frame.h"

// What a type's load entry makes, which also decides how it is drawn.
enum LoadedObject : uint8_t {
    ObjectNone,     // nothing is loaded (type 0)
    ObjectStitches, // a Design
    ObjectBitmap,   // a packed DIB
    ObjectText,     // the file's ByteSource
    LoadedObjectCount,
};

// Every load entry sets *result (0 first, a code on failure) and answers the loaded object, or
// null after freeing all it made.
typedef void* (*LoadEntry)(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t resource);
typedef void (*FreeEntry)(void* object);
typedef bool (*ContentTest)(const char* path);

struct TypeHandler {
    LoadEntry load;
    FreeEntry free;
    ContentTest contentTest; // recognises the type by content; null for most
    BytesReader read;        // stitch types: reads the file's bytes held in memory
    WriteEntry write;        // null for a type that is never written
    LoadedObject object;
};

// Rows 0..16 by FileTypeId. Drawing entries belong to the Win32 shell, chosen by `object`.
extern const TypeHandler TypeHandlers[FileTypeCount];

// The row of a type; the empty row of type 0 for any number outside 0..16.
const TypeHandler& TypeHandlerOf(FileTypeId type);

// True when the type's files load as a Design.
inline bool IsStitchType(FileTypeId type) { return TypeHandlerOf(type).object == ObjectStitches; }

// Loads a file (or the resource) as `type`. `name` (256 bytes) and `result` may be null.
// The caller frees the object with FreeDesignObject and the same type.
void* LoadDesign(FileTypeId type, const char* path, char* name, int32_t* result, int32_t resource);
void FreeDesignObject(FileTypeId type, void* object);

// FileTypeId 1..16 of a path by its extension, else by content (a bitmap is 1); -1 when unknown.
FileTypeId FileTypeOfPath(const char* path);

// Trims the design and encodes it as `type` into `out` (opened here): what WriteDesign stores.
// `companionPath` goes to writers that make companion files; it may be null.
int32_t EncodeDesign(Design* design, const char* label, FileTypeId type, const char* companionPath, OutputBuffer* out);

// Trims the design and writes it as `type` to `path`. `label` null takes the file name without
// folder and extension. `passPath` lets a writer make its companion files beside `path` (never
// inside a ZIP file). Answers a result code; on failure no file is left behind and an existing
// file of that name is unchanged.
int32_t WriteDesign(Design* design, const char* path, const char* label, FileTypeId type, bool passPath);
