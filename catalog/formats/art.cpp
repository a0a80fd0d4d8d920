#include "art.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "storage/zip_folders.h"

namespace {

// Offset of the zlib stream behind the length field.
const size_t LengthFieldSize = 4;

// Deflate makes at most 1032 bytes from each byte it reads (a 258-byte match coded in two bits).
// A length that the bytes there could never reach is refused before any memory is taken for it.
const uint64_t MaxInflateRatio = 1032, InflateSlack = 1024;

// Inflates the zlib stream into exactly `size` bytes at `to`: 0; 5 when the stream is damaged,
// ends early or holds more; 6 when zlib runs short of memory.
int32_t InflateExactly(const uint8_t* from, size_t count, uint8_t* to, size_t size) {
    z_stream zip = {};
    zip.next_in = const_cast<Bytef*>(from);
    zip.avail_in = uInt(count);
    zip.next_out = to;
    zip.avail_out = uInt(size);
    int status = inflateInit(&zip);
    if (status != Z_OK) return status == Z_MEM_ERROR ? ResultNoMemory : ResultErrorReadingFile;
    // One call, finishing: the stream must end there and fill the block to its last byte. Bytes
    // after the stream's end are not looked at.
    status = inflate(&zip, Z_FINISH);
    bool exact = status == Z_STREAM_END && zip.avail_out == 0;
    inflateEnd(&zip);
    if (status == Z_MEM_ERROR) return ResultNoMemory;
    return exact ? ResultOk : ResultErrorReadingFile;
}

} // namespace

DibHandle UnpackArtIcon(const uint8_t* stream, size_t size, int32_t* result) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    *result = ResultErrorReadingFile;
    if (stream == nullptr || size < LengthFieldSize || size > MaxArtIconStreamBytes) return nullptr;
    uint32_t unpackedSize = 0;
    for (size_t i = 0; i < LengthFieldSize; ++i)
        unpackedSize |= uint32_t(UnscrambleArtByte(stream[i])) << (8 * i);
    size_t packedSize = size - LengthFieldSize;
    if (unpackedSize > MaxArtIconBytes || unpackedSize > packedSize * MaxInflateRatio + InflateSlack)
        return nullptr;

    uint8_t* packed = static_cast<uint8_t*>(malloc(packedSize > 0 ? packedSize : 1));
    // An empty picture still gets a block, so that only a failed allocation gives null.
    uint8_t* unpacked = static_cast<uint8_t*>(calloc(unpackedSize > 0 ? unpackedSize : 1, 1));
    if (packed == nullptr || unpacked == nullptr) {
        free(packed);
        free(unpacked);
        *result = ResultNoMemory;
        return nullptr;
    }
    for (size_t i = 0; i < packedSize; ++i)
        packed[i] = UnscrambleArtByte(stream[LengthFieldSize + i]);
    *result = InflateExactly(packed, packedSize, unpacked, unpackedSize);
    free(packed);

    DibHandle dib = nullptr;
    if (*result == ResultOk) {
        bool complete = false;
        dib = ReadBmpMemory(unpacked, unpacked + unpackedSize, result, &complete);
        // The picture must lie wholly inside the unpacked bytes.
        if (dib != nullptr && !complete) {
            FreeDib(dib);
            dib = nullptr;
            *result = ResultErrorReadingFile;
        }
    }
    free(unpacked);
    return dib;
}

void CopyArtDesignName(const char* path, char* name, int32_t nameSize) {
    if (path == nullptr || name == nullptr || nameSize < 1) return;
    char shown[DesignNameSize];
    CopyShownFileName(path, shown);
    size_t length = strnlen(shown, size_t(nameSize) - 1);
    memcpy(name, shown, length);
    name[length] = 0;
}
