// The draw entries of the file types, the Win32 half of the type handlers: one per kind of loaded
// object, each drawing the object (as its load entry made it) into a cell.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "design/type_handlers.h"
#include "services/file_types.h"

// The draw request every entry takes: device context, object (may be null), the cell in device
// units, printing flag, pixels per logical inch across and down, SummaryMode and the file name
// shown under the picture.
typedef void (*DrawEntry)(HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t printing, int32_t resolutionX, int32_t resolutionY, int32_t mode,
                          const char* fileName);

// The draw entry of each kind of loaded object; null for ObjectNone.
extern const DrawEntry DrawHandlers[LoadedObjectCount];

// The draw entry of a file type, by what its load entry makes; null where it has nothing to draw.
DrawEntry DrawEntryOf(FileTypeId type);

// Draws `object` of `type` through its row; nothing for a type outside the table or without an entry.
void DrawDesign(FileTypeId type, HDC dc, void* object, int32_t left, int32_t top, int32_t right,
                int32_t bottom, int32_t printing, int32_t resolutionX, int32_t resolutionY, int32_t mode,
                const char* fileName);

// Composes a screen cell offscreen and copies it to `target` at `cell`: a bitmap compatible with
// the display with the thread palette selected, filled grey, drawn by `entry` as the cell
// (0, 0, width, height) without printing, and copied in one block. Answers false (nothing drawn)
// when the offscreen bitmap cannot be made.
bool DrawScreenCell(HDC target, DrawEntry entry, void* object, const RECT& cell, int32_t resolutionX,
                    int32_t resolutionY, int32_t mode, const char* fileName);
