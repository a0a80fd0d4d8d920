// The reading and writing frame: every design file is read and written through here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design.h"
#include "storage/files.h"
#include "storage/platform.h"

// The message of a result code; the empty text outside 0..33.
const char* ResultMessage(int32_t result);

// Room of the name buffers the readers fill.
enum : int32_t { DesignNameSize = 256 };

// Gets a file's bytes: resource >= 1 takes the program resource of that number; otherwise the
// file (or ZIP entry) at `path`. Fills `name` (when given) with the file name, or the empty text
// for a resource. Null when the bytes cannot be had. Release with CloseDesignBytes.
ByteSource* OpenDesignBytes(const char* path, char* name, FileTypeId type, int32_t resource);
void CloseDesignBytes(ByteSource* source);

// Reads a whole file held in memory into a new design; null with *result set on failure.
typedef Design* (*BytesReader)(const uint8_t* start, const uint8_t* end, int32_t* result);

// The load entry of the stitch formats: gets the file's bytes (or the resource), reads them with
// `read` and releases them. Result 2 when the bytes cannot be had.
void* LoadWithReader(FileTypeId type, BytesReader read, const char* path, char* name, int32_t* result,
                     int32_t resource);

// Whether a path names an entry inside a ZIP file.
bool IsZipEntryPath(const char* path);
// The file name a path shows (DesignNameSize bytes): a plain path's file name and extension, or
// an entry's own name without the folders it sits in.
void CopyShownFileName(const char* path, char* name);

// Copies a name into a buffer of DesignNameSize bytes, cut short when longer.
void CopyDesignName(char* name, const char* text);

// True when the file starts with the bitmap signature "BM".
bool IsBmpFile(const char* path);

// The output buffer every writer encodes into: starts zero-filled with 80 KB and grows by 80 KB
// up to 480 KB. A write past the ceiling, or a failed growth, sets the sticky overflow flag and
// is dropped; the frame then answers result 6 and stores nothing.
class OutputBuffer {
  public:
    static constexpr size_t Step = 81920;
    static constexpr size_t Ceiling = 491520;

    OutputBuffer() = default;
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer();

    bool Open();
    void Close();

    size_t Tell() const { return position_; }
    void Seek(size_t position) { position_ = position; }
    void Put8(uint32_t value);
    void Put16(uint32_t value);
    void Put24(uint32_t value);
    void Put32(uint32_t value);
    void PutBytes(const void* bytes, size_t count);
    void PutFill(uint8_t value, size_t count);

    bool Overflowed() const { return overflow_; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; } // bytes produced: the furthest position written
    size_t Committed() const { return committed_; }

  private:
    bool Reach(size_t end);

    uint8_t* data_ = nullptr;
    size_t committed_ = 0;
    size_t position_ = 0;
    size_t size_ = 0;
    bool overflow_ = false;
};

// Where writers ask for the choice of a numbered setting when a write starts, as the services
// library's GetSettingChoice answers it (choice 1.., 0 when the value is missing or unknown).
// Null, the default, answers 0 for every setting, which gives each writer its default output.
typedef int32_t (*SettingChoiceSource)(int32_t setting);
void SetWriterSettingChoiceQuery(SettingChoiceSource query);
int32_t WriterSettingChoice(int32_t setting);

// A writer of the frame: encodes the trimmed design into `out`. `path` is the output path for
// writers that make companion files, or null.
typedef int32_t (*WriteEntry)(Design* design, const char* label, OutputBuffer* out, const char* path);

// Stores `count` bytes as the file `path`, replacing it only once all bytes are on disk:
// 0, 10 when the file cannot be created (or is read-only), 8 when writing fails.
int32_t StoreOutputFile(const char* path, const uint8_t* bytes, size_t count);

bool DesignFileExists(const char* path);
bool DeleteDesignFile(const char* path, bool deleteEmptyZip);
bool IsDesignFileReadOnly(const char* path);
