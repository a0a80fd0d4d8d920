// ZIP archives of any content: the reader never reads outside the bytes it is given, never takes
// memory for more than an entry's limit, and every entry it answers is whole and matches its CRC.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <zlib.h>

#include "storage/zip_archive.h"

namespace {

bool Count(void* context, const uint8_t*, size_t count) {
    *static_cast<uint64_t*>(context) += count;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZipReader reader;
    if (reader.OpenMemory(data, size) != ZipOk) return 0;
    const uint64_t Limit = 1 << 20;
    for (size_t i = 0; i < reader.Entries().size() && i < 64; ++i) {
        const ZipEntry& entry = reader.Entries()[i];
        uint8_t* bytes = nullptr;
        size_t count = 0;
        ZipStatus status = reader.Read(i, Limit, &bytes, &count);
        if (status == ZipOk) {
            if (count != entry.size || uint32_t(crc32(crc32(0, Z_NULL, 0), bytes, uInt(count))) != entry.crc) abort();
            free(bytes);
        } else if (bytes != nullptr || (status == ZipTooLarge && entry.size <= Limit)) {
            abort();
        }
        uint64_t raw = 0;
        if (reader.StreamRaw(i, Count, &raw) == ZipOk && raw != entry.compressedSize) abort();
    }
    return 0;
}
