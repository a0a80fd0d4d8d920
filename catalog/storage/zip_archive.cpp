#include "zip_archive.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <zlib.h>

namespace {

// Record signatures and sizes.
const uint32_t LocalHeaderSignature = 0x04034B50;
const uint32_t CentralHeaderSignature = 0x02014B50;
const uint32_t EndSignature = 0x06054B50;
const uint32_t End64Signature = 0x06064B50;
const uint32_t End64LocatorSignature = 0x07064B50;
const size_t LocalHeaderSize = 30;
const size_t CentralHeaderSize = 46;
const size_t EndSize = 22;
const size_t End64Size = 56;
const size_t End64LocatorSize = 20;
const size_t MaxCommentSize = 0xFFFF;
const uint16_t Zip64ExtraId = 0x0001;
// Version 2.0: deflate; made by MS-DOS (host 0), so the attributes are FAT attributes.
const uint16_t Version20 = 20;
const uint32_t ArchiveAttribute = 0x20;
const size_t ChunkSize = 64 * 1024;

uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }

void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// The fields the local and the central header have in the same order, from the version needed
// to the name's length (24 bytes); the caller has checked that the sizes fit 32 bits.
void PutSharedFields(uint8_t* p, const ZipEntry& entry) {
    Put16(p, entry.versionNeeded);
    Put16(p + 2, entry.flags);
    Put16(p + 4, entry.method);
    Put16(p + 6, entry.time);
    Put16(p + 8, entry.date);
    Put32(p + 10, entry.crc);
    Put32(p + 14, uint32_t(entry.compressedSize));
    Put32(p + 18, uint32_t(entry.size));
    Put16(p + 22, uint32_t(entry.name.size()));
}

bool SeekTo(FILE* file, uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, int64_t(offset), SEEK_SET) == 0;
#else
    return fseeko(file, off_t(offset), SEEK_SET) == 0;
#endif
}

bool FileSize(FILE* file, uint64_t* size) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return false;
    int64_t end = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    int64_t end = int64_t(ftello(file));
#endif
    if (end < 0) return false;
    *size = uint64_t(end);
    return true;
}

// Fills in the ZIP64 values of a central record from its extra field: each value that the record
// marks with all ones follows in the order size, compressed size, local offset.
bool ReadZip64Extra(const uint8_t* extra, size_t length, ZipEntry* entry) {
    bool needSize = entry->size == 0xFFFFFFFF, needCompressed = entry->compressedSize == 0xFFFFFFFF,
         needOffset = entry->localOffset == 0xFFFFFFFF;
    if (!needSize && !needCompressed && !needOffset) return true;
    for (size_t at = 0; at + 4 <= length;) {
        uint16_t id = Get16(extra + at), size = Get16(extra + at + 2);
        if (at + 4 + size > length) return false;
        if (id == Zip64ExtraId) {
            const uint8_t* field = extra + at + 4;
            size_t left = size;
            uint64_t* wanted[3] = {needSize ? &entry->size : nullptr, needCompressed ? &entry->compressedSize : nullptr,
                                   needOffset ? &entry->localOffset : nullptr};
            for (uint64_t* value : wanted) {
                if (value == nullptr) continue;
                if (left < 8) return false;
                *value = Get64(field);
                field += 8;
                left -= 8;
            }
            return true;
        }
        at += 4 + size;
    }
    return false;
}

// A growing block that an entry is read into, bounded by the size the entry announced.
struct BlockSink {
    uint8_t* bytes;
    size_t capacity;
    size_t count;
};

bool PutToBlock(void* context, const uint8_t* bytes, size_t count) {
    BlockSink* block = static_cast<BlockSink*>(context);
    if (count > block->capacity - block->count) return false;
    memcpy(block->bytes + block->count, bytes, count);
    block->count += count;
    return true;
}

} // namespace

void ZipReader::Close() {
    if (file_ != nullptr) fclose(file_);
    file_ = nullptr;
    memory_ = nullptr;
    size_ = bias_ = 0;
    entries_.clear();
}

ZipStatus ZipReader::Open(const char* path) {
    Close();
    file_ = path != nullptr ? fopen(path, "rb") : nullptr;
    if (file_ == nullptr) return ZipCannotOpen;
    if (!FileSize(file_, &size_)) {
        Close();
        return ZipCannotOpen;
    }
    ZipStatus status = ReadDirectory();
    if (status != ZipOk) Close();
    return status;
}

ZipStatus ZipReader::OpenMemory(const uint8_t* bytes, size_t size) {
    Close();
    memory_ = bytes;
    size_ = size;
    ZipStatus status = ReadDirectory();
    if (status != ZipOk) Close();
    return status;
}

bool ZipReader::ReadAt(uint64_t offset, void* buffer, size_t count) const {
    if (offset > size_ || count > size_ - offset) return false;
    if (memory_ != nullptr) {
        memcpy(buffer, memory_ + offset, count);
        return true;
    }
    return file_ != nullptr && SeekTo(file_, offset) && fread(buffer, 1, count, file_) == count;
}

ZipStatus ZipReader::ReadDirectory() {
    // The end record lies in the last 22 bytes plus at most a 64 KB comment; the last signature
    // whose comment reaches exactly to the end of the file is taken, else the last one found.
    size_t tailSize = size_t(size_ < EndSize + MaxCommentSize ? size_ : EndSize + MaxCommentSize);
    if (tailSize < EndSize) return ZipDamaged;
    std::vector<uint8_t> tail(tailSize);
    uint64_t tailStart = size_ - tailSize;
    if (!ReadAt(tailStart, tail.data(), tailSize)) return ZipDamaged;
    size_t end = SIZE_MAX;
    for (size_t at = tailSize - EndSize + 1; at-- > 0;) {
        if (Get32(&tail[at]) != EndSignature) continue;
        if (end == SIZE_MAX) end = at;
        if (at + EndSize + Get16(&tail[at + 20]) == tailSize) {
            end = at;
            break;
        }
    }
    if (end == SIZE_MAX) return ZipDamaged;
    const uint8_t* record = &tail[end];
    uint64_t endOffset = tailStart + end;
    uint32_t disk = Get16(record + 4), directoryDisk = Get16(record + 6);
    uint64_t diskEntries = Get16(record + 8), count = Get16(record + 10);
    uint64_t directorySize = Get32(record + 12), directoryOffset = Get32(record + 16);
    uint64_t directoryEnd = endOffset; // where the central directory must end

    // ZIP64: a locator right in front of the end record points at the 64-bit end record.
    if (endOffset >= End64LocatorSize) {
        uint8_t locator[End64LocatorSize];
        if (ReadAt(endOffset - End64LocatorSize, locator, sizeof locator) && Get32(locator) == End64LocatorSignature) {
            if (Get32(locator + 16) > 1) return ZipUnsupported;
            // The record is where the locator says, or, behind a stub, right in front of the locator.
            uint64_t at = Get64(locator + 8);
            uint8_t record64[End64Size];
            bool found = ReadAt(at, record64, sizeof record64) && Get32(record64) == End64Signature;
            if (!found && endOffset >= End64LocatorSize + End64Size) {
                at = endOffset - End64LocatorSize - End64Size;
                found = ReadAt(at, record64, sizeof record64) && Get32(record64) == End64Signature;
            }
            if (!found) return ZipDamaged;
            disk = Get32(record64 + 16);
            directoryDisk = Get32(record64 + 20);
            diskEntries = Get64(record64 + 24);
            count = Get64(record64 + 32);
            directorySize = Get64(record64 + 40);
            directoryOffset = Get64(record64 + 48);
            directoryEnd = at;
        }
    }
    if (disk != 0 || directoryDisk != 0 || diskEntries != count) return ZipUnsupported;
    if (directorySize > directoryEnd) return ZipDamaged;
    // Bytes in front of the archive proper move every recorded offset by the same amount.
    uint64_t directoryStart = directoryEnd - directorySize;
    if (directoryOffset > directoryStart) return ZipDamaged;
    bias_ = directoryStart - directoryOffset;
    if (count > directorySize / CentralHeaderSize) return ZipDamaged;

    std::vector<uint8_t> directory(static_cast<size_t>(directorySize));
    if (directorySize > 0 && !ReadAt(directoryStart, directory.data(), size_t(directorySize))) return ZipDamaged;
    entries_.reserve(size_t(count));
    size_t at = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (directory.size() - at < CentralHeaderSize) return ZipDamaged;
        const uint8_t* h = &directory[at];
        if (Get32(h) != CentralHeaderSignature) return ZipDamaged;
        size_t nameLength = Get16(h + 28), extraLength = Get16(h + 30), commentLength = Get16(h + 32);
        size_t recordSize = CentralHeaderSize + nameLength + extraLength + commentLength;
        if (directory.size() - at < recordSize) return ZipDamaged;
        ZipEntry entry;
        entry.versionMadeBy = Get16(h + 4);
        entry.versionNeeded = Get16(h + 6);
        entry.flags = Get16(h + 8);
        entry.method = Get16(h + 10);
        entry.time = Get16(h + 12);
        entry.date = Get16(h + 14);
        entry.crc = Get32(h + 16);
        entry.compressedSize = Get32(h + 20);
        entry.size = Get32(h + 24);
        entry.externalAttributes = Get32(h + 38);
        entry.localOffset = Get32(h + 42);
        entry.name.assign(reinterpret_cast<const char*>(h + CentralHeaderSize), nameLength);
        if (!ReadZip64Extra(h + CentralHeaderSize + nameLength, extraLength, &entry)) return ZipDamaged;
        // A name with a NUL in it could never be asked for.
        if (entry.name.find('\0') != std::string::npos) return ZipDamaged;
        if (entry.localOffset > directoryOffset || entry.compressedSize > directoryOffset - entry.localOffset)
            return ZipDamaged;
        entries_.push_back(std::move(entry));
        at += recordSize;
    }
    return ZipOk;
}

ZipStatus ZipReader::DataStart(const ZipEntry& entry, uint64_t* start) const {
    uint8_t header[LocalHeaderSize];
    uint64_t at = bias_ + entry.localOffset;
    if (!ReadAt(at, header, sizeof header) || Get32(header) != LocalHeaderSignature) return ZipDamaged;
    *start = at + LocalHeaderSize + Get16(header + 26) + Get16(header + 28);
    if (*start > size_ || entry.compressedSize > size_ - *start) return ZipDamaged;
    return ZipOk;
}

ZipStatus ZipReader::StreamRaw(size_t index, ZipSink sink, void* context) const {
    if (index >= entries_.size()) return ZipDamaged;
    const ZipEntry& entry = entries_[index];
    uint64_t at;
    ZipStatus status = DataStart(entry, &at);
    if (status != ZipOk) return status;
    std::vector<uint8_t> chunk(ChunkSize);
    for (uint64_t left = entry.compressedSize; left > 0;) {
        size_t piece = size_t(left < ChunkSize ? left : ChunkSize);
        if (!ReadAt(at, chunk.data(), piece)) return ZipDamaged;
        if (!sink(context, chunk.data(), piece)) return ZipWriteFailed;
        at += piece;
        left -= piece;
    }
    return ZipOk;
}

namespace {

// Inflates (or copies) the raw bytes of one entry on their way to the caller's sink, counting the
// bytes and their CRC-32, and never giving more than the entry announced.
struct InflateSink {
    const ZipEntry* entry;
    ZipSink sink;
    void* context;
    z_stream stream;
    bool ended;
    bool damaged;
    bool refused;
    uint64_t produced;
    uLong crc;
    uint8_t out[ChunkSize];
};

bool Deliver(InflateSink* s, const uint8_t* bytes, size_t count) {
    if (count > s->entry->size - s->produced) {
        s->damaged = true;
        return false;
    }
    s->produced += count;
    s->crc = crc32(s->crc, bytes, uInt(count));
    if (count > 0 && !s->sink(s->context, bytes, count)) {
        s->refused = true;
        return false;
    }
    return true;
}

bool PutToInflate(void* context, const uint8_t* bytes, size_t count) {
    InflateSink* s = static_cast<InflateSink*>(context);
    if (s->entry->method == ZipMethodStored) return Deliver(s, bytes, count);
    if (s->ended) return count == 0;
    s->stream.next_in = const_cast<Bytef*>(bytes);
    s->stream.avail_in = uInt(count);
    // Until the input is used up and zlib holds back no output for want of room.
    do {
        s->stream.next_out = s->out;
        s->stream.avail_out = sizeof s->out;
        int code = inflate(&s->stream, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            s->ended = true;
        } else if (code != Z_OK && code != Z_BUF_ERROR) {
            s->damaged = true;
            return false;
        }
        if (!Deliver(s, s->out, sizeof s->out - s->stream.avail_out)) return false;
        if (code == Z_BUF_ERROR && s->stream.avail_in > 0 && s->stream.avail_out > 0) {
            s->damaged = true;
            return false;
        }
    } while ((s->stream.avail_in > 0 || s->stream.avail_out == 0) && !s->ended);
    // Bytes left over after the end of the deflate stream do not belong to the entry.
    if (s->stream.avail_in > 0) s->damaged = true;
    return !s->damaged;
}

} // namespace

ZipStatus ZipReader::Stream(size_t index, ZipSink sink, void* context) const {
    if (index >= entries_.size()) return ZipDamaged;
    const ZipEntry& entry = entries_[index];
    if (!entry.Readable()) return ZipUnsupported;
    if (entry.method == ZipMethodStored && entry.compressedSize != entry.size) return ZipDamaged;
    InflateSink* s = static_cast<InflateSink*>(calloc(1, sizeof(InflateSink)));
    if (s == nullptr) return ZipNoMemory;
    s->entry = &entry;
    s->sink = sink;
    s->context = context;
    s->crc = crc32(0, Z_NULL, 0);
    if (entry.method == ZipMethodDeflated && inflateInit2(&s->stream, -MAX_WBITS) != Z_OK) {
        free(s);
        return ZipNoMemory;
    }
    ZipStatus status = StreamRaw(index, PutToInflate, s);
    if (status == ZipWriteFailed) status = s->refused ? ZipWriteFailed : ZipDamaged;
    if (status == ZipOk) {
        bool complete = entry.method == ZipMethodStored || s->ended;
        if (!complete || s->produced != entry.size)
            status = ZipDamaged;
        else if (uint32_t(s->crc) != entry.crc)
            status = ZipBadCrc;
    }
    if (entry.method == ZipMethodDeflated) inflateEnd(&s->stream);
    free(s);
    return status;
}

ZipStatus ZipReader::Read(size_t index, uint64_t limit, uint8_t** bytes, size_t* count) const {
    if (index >= entries_.size()) return ZipDamaged;
    const ZipEntry& entry = entries_[index];
    if (!entry.Readable()) return ZipUnsupported;
    if (entry.size > limit || entry.size > SIZE_MAX - 1) return ZipTooLarge;
    // A deflated entry cannot grow beyond about 1032 times its stored size.
    if (entry.method == ZipMethodDeflated && entry.size / 1032 > entry.compressedSize + 1) return ZipDamaged;
    BlockSink block = {static_cast<uint8_t*>(malloc(size_t(entry.size) + 1)), size_t(entry.size), 0};
    if (block.bytes == nullptr) return ZipNoMemory;
    ZipStatus status = Stream(index, PutToBlock, &block);
    if (status != ZipOk) {
        free(block.bytes);
        return status;
    }
    *bytes = block.bytes;
    *count = block.count;
    return ZipOk;
}

bool ZipWriter::Put(const void* bytes, size_t count) {
    if (failed_) return false;
    if (count > 0 && fwrite(bytes, 1, count, file_) != count) failed_ = true;
    offset_ += count;
    return !failed_;
}

bool PutToWriter(void* context, const uint8_t* bytes, size_t count) {
    return static_cast<ZipWriter*>(context)->Put(bytes, count);
}

ZipStatus ZipWriter::AddEntry(ZipEntry entry, ZipStatus (*copy)(void*, ZipWriter*), void* context) {
    // Only 32-bit sizes and offsets are written, and at most 65,535 entries.
    if (entry.compressedSize >= 0xFFFFFFFF || entry.size >= 0xFFFFFFFF || offset_ >= 0xFFFFFFFF ||
        entries_.size() >= 0xFFFF || entry.name.size() > 0xFFFF)
        return ZipTooLarge;
    entry.localOffset = offset_;
    // The sizes and CRC are known in front, so the copy needs no data descriptor (an encrypted
    // entry keeps its flag: its password check byte depends on it).
    if ((entry.flags & ZipFlagEncrypted) == 0) entry.flags &= uint16_t(~ZipFlagDataDescriptor);
    uint8_t h[LocalHeaderSize] = {};
    Put32(h, LocalHeaderSignature);
    PutSharedFields(h + 4, entry);
    if (!Put(h, sizeof h) || !Put(entry.name.data(), entry.name.size())) return ZipWriteFailed;
    uint64_t dataStart = offset_;
    ZipStatus status = copy(context, this);
    if (status != ZipOk) return status;
    if (failed_) return ZipWriteFailed;
    if (offset_ - dataStart != entry.compressedSize) return ZipDamaged;
    entries_.push_back(std::move(entry));
    return ZipOk;
}

namespace {

struct CopySource {
    const ZipReader* from;
    size_t index;
};

ZipStatus CopyRawData(void* context, ZipWriter* writer) {
    CopySource* source = static_cast<CopySource*>(context);
    return source->from->StreamRaw(source->index, PutToWriter, writer);
}

struct DeflatedData {
    const uint8_t* bytes;
    size_t count;
};

ZipStatus PutDeflatedData(void* context, ZipWriter* writer) {
    DeflatedData* data = static_cast<DeflatedData*>(context);
    return PutToWriter(writer, data->bytes, data->count) ? ZipOk : ZipWriteFailed;
}

} // namespace

ZipStatus ZipWriter::AddCopy(const ZipReader& from, size_t index) {
    if (index >= from.Entries().size()) return ZipDamaged;
    CopySource source = {&from, index};
    return AddEntry(from.Entries()[index], CopyRawData, &source);
}

ZipStatus ZipWriter::AddDeflated(const char* name, uint16_t nameFlags, const uint8_t* bytes, size_t count, uint16_t time,
                                 uint16_t date) {
    if (count >= 0xFFFFFFFF) return ZipTooLarge;
    z_stream stream = {};
    if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return ZipNoMemory;
    uLong bound = deflateBound(&stream, uLong(count));
    uint8_t* packed = static_cast<uint8_t*>(malloc(bound > 0 ? bound : 1));
    if (packed == nullptr) {
        deflateEnd(&stream);
        return ZipNoMemory;
    }
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = uInt(count);
    stream.next_out = packed;
    stream.avail_out = uInt(bound);
    int code = deflate(&stream, Z_FINISH);
    size_t packedSize = stream.total_out;
    deflateEnd(&stream);
    if (code != Z_STREAM_END) {
        free(packed);
        return ZipNoMemory;
    }
    ZipEntry entry;
    entry.name = name;
    entry.flags = nameFlags & ZipFlagUtf8;
    entry.versionMadeBy = Version20;
    entry.versionNeeded = Version20;
    entry.method = ZipMethodDeflated;
    entry.time = time;
    entry.date = date;
    entry.crc = uint32_t(crc32(crc32(0, Z_NULL, 0), bytes, uInt(count)));
    entry.externalAttributes = ArchiveAttribute;
    entry.compressedSize = packedSize;
    entry.size = count;
    DeflatedData data = {packed, packedSize};
    ZipStatus status = AddEntry(std::move(entry), PutDeflatedData, &data);
    free(packed);
    return status;
}

ZipStatus ZipWriter::Finish() {
    uint64_t directoryOffset = offset_;
    for (const ZipEntry& entry : entries_) {
        uint8_t h[CentralHeaderSize] = {};
        Put32(h, CentralHeaderSignature);
        Put16(h + 4, entry.versionMadeBy);
        PutSharedFields(h + 6, entry);
        Put32(h + 38, entry.externalAttributes);
        Put32(h + 42, uint32_t(entry.localOffset));
        if (!Put(h, sizeof h) || !Put(entry.name.data(), entry.name.size())) return ZipWriteFailed;
    }
    uint64_t directorySize = offset_ - directoryOffset;
    if (offset_ >= 0xFFFFFFFF) return ZipTooLarge;
    uint8_t end[EndSize] = {};
    Put32(end, EndSignature);
    Put16(end + 8, uint32_t(entries_.size()));
    Put16(end + 10, uint32_t(entries_.size()));
    Put32(end + 12, uint32_t(directorySize));
    Put32(end + 16, uint32_t(directoryOffset));
    if (!Put(end, sizeof end) || fflush(file_) != 0) return ZipWriteFailed;
    return ZipOk;
}

void ZipTimeNow(uint16_t* time, uint16_t* date) {
    time_t now = ::time(nullptr);
    struct tm local = {};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    int year = local.tm_year + 1900;
    if (year < 1980) year = 1980;
    *time = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    *date = uint16_t((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}
