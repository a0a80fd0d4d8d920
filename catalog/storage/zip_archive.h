// ZIP archives on PKWARE's application note, over zlib: the central directory (with ZIP64 sizes
// and offsets), stored and deflated entries, data descriptors, names in the OEM code page or in
// UTF-8 (flag bit 11). Every read checks the entry's CRC-32. Writing makes a new archive from
// entries copied unchanged out of another archive and entries deflated from memory (level 6,
// 15-bit window, memory level 8). Archives larger than 4 GB are read but never written.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

enum ZipStatus : int32_t {
    ZipOk = 0,
    ZipCannotOpen,  // the archive file cannot be opened
    ZipDamaged,     // not a ZIP archive, or its records or data do not hold together
    ZipUnsupported, // encrypted, another compression method, a split archive
    ZipTooLarge,    // an entry larger than the caller allows, or too large to write
    ZipBadCrc,      // the data does not match its CRC-32
    ZipNoMemory,
    ZipWriteFailed,
};

enum : uint16_t {
    ZipFlagEncrypted = 0x0001,
    ZipFlagDataDescriptor = 0x0008,
    ZipFlagUtf8 = 0x0800,
    ZipMethodStored = 0,
    ZipMethodDeflated = 8,
};

// One entry as its central directory record gives it.
struct ZipEntry {
    std::string name; // as stored: OEM code page, or UTF-8 with ZipFlagUtf8
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0; // MS-DOS time and date
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t externalAttributes = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t localOffset = 0; // of the local header, from the start of the archive proper

    bool IsFolder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
    // Whether this library can give the entry's bytes: not encrypted, stored or deflated.
    bool Readable() const {
        return (flags & ZipFlagEncrypted) == 0 && (method == ZipMethodStored || method == ZipMethodDeflated);
    }
};

// Receives an entry's bytes piece by piece; false stops the transfer.
typedef bool (*ZipSink)(void* context, const uint8_t* bytes, size_t count);

// An archive opened for reading: a file, or bytes in memory that outlive the reader.
class ZipReader {
  public:
    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader() { Close(); }

    ZipStatus Open(const char* path);
    ZipStatus OpenMemory(const uint8_t* bytes, size_t size);
    void Close();

    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // The entry's bytes into a new block (release with free). ZipTooLarge, before any memory is
    // taken, when the entry announces more than `limit` bytes.
    ZipStatus Read(size_t index, uint64_t limit, uint8_t** bytes, size_t* count) const;
    // The entry's bytes, inflated and checked, handed to `sink`.
    ZipStatus Stream(size_t index, ZipSink sink, void* context) const;
    // The entry's stored (compressed) bytes, unchanged, handed to `sink`.
    ZipStatus StreamRaw(size_t index, ZipSink sink, void* context) const;

  private:
    ZipStatus ReadDirectory();
    bool ReadAt(uint64_t offset, void* buffer, size_t count) const;
    ZipStatus DataStart(const ZipEntry& entry, uint64_t* start) const;

    FILE* file_ = nullptr;
    const uint8_t* memory_ = nullptr;
    uint64_t size_ = 0;
    uint64_t bias_ = 0; // bytes in front of the archive proper (a self-extracting stub)
    std::vector<ZipEntry> entries_;
};

// Writes a new archive into an open file, entry by entry, then its central directory.
class ZipWriter {
  public:
    explicit ZipWriter(FILE* file) : file_(file) {}

    // Copies entry `index` of `from` as it is stored, without inflating it again.
    ZipStatus AddCopy(const ZipReader& from, size_t index);
    // Adds `count` bytes deflated under the stored name `name` (OEM code page, or UTF-8 when
    // `nameFlags` holds ZipFlagUtf8) with an MS-DOS time and date.
    ZipStatus AddDeflated(const char* name, uint16_t nameFlags, const uint8_t* bytes, size_t count, uint16_t time,
                          uint16_t date);
    // The central directory and its end record; the file is flushed, not closed.
    ZipStatus Finish();

    size_t EntryCount() const { return entries_.size(); }

  private:
    ZipStatus AddEntry(ZipEntry entry, ZipStatus (*copy)(void* context, ZipWriter* writer), void* context);
    bool Put(const void* bytes, size_t count);

    FILE* file_;
    uint64_t offset_ = 0;
    bool failed_ = false;
    std::vector<ZipEntry> entries_;

    friend bool PutToWriter(void* context, const uint8_t* bytes, size_t count);
};

// The MS-DOS time and date of the present moment, local time.
void ZipTimeNow(uint16_t* time, uint16_t* date);
