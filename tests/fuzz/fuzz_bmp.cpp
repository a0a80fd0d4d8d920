// Bitmap files of any content: the reader never reads past the bytes it is given, never sizes an
// allocation beyond its limit, and a DIB it answers holds all its header describes.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "formats/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t result = -1;
    DibHandle dib = ReadBmpMemory(data, data + size, &result);
    if ((dib != nullptr) != (result == ResultOk)) abort();
    if (dib == nullptr) return 0;
    const uint8_t* block = LockDib(dib);
    // The rows the header describes lie inside the block; writing the DIB back reads all of them.
    uint64_t rows = uint64_t(DibHeight(block) < 0 ? -int64_t(DibHeight(block)) : DibHeight(block));
    uint64_t needed = DibBits(block) + DibRowSize(DibWidth(block), DibBitsPerPixel(block)) * rows;
    if (block[16] == DibUncompressed && needed > DibBlockSize(dib)) abort();
    OutputBuffer out;
    if (out.Open() && EncodeBmpFile(block, DibBlockSize(dib), &out) != ResultOk && block[16] == DibUncompressed &&
        needed + 14 <= OutputBuffer::Ceiling)
        abort();
    UnlockDib(dib);
    FreeDib(dib);
    return 0;
}
