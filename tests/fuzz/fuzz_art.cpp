// ART picture streams of any content: unscrambling, inflating and reading the bitmap never reads
// past the bytes given, a huge announced length takes no memory, and a DIB answered holds all its
// header describes.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "formats/art.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t result = -1;
    DibHandle dib = UnpackArtIcon(data, size, &result);
    if ((dib != nullptr) != (result == ResultOk)) abort();
    if (dib == nullptr) return 0;
    const uint8_t* block = LockDib(dib);
    if (DibBlockSize(dib) < DibInfoHeaderSize || block[0] != DibInfoHeaderSize) abort();
    uint64_t rows = uint64_t(DibHeight(block) < 0 ? -int64_t(DibHeight(block)) : DibHeight(block));
    uint64_t needed = DibBits(block) + DibRowSize(DibWidth(block), DibBitsPerPixel(block)) * rows;
    if (block[16] == DibUncompressed && needed > DibBlockSize(dib)) abort();
    UnlockDib(dib);
    FreeDib(dib);
    return 0;
}
