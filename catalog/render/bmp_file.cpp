#include "bmp_file.h"

#include "design/byte_cursor.h"

namespace {

// The file header: "BM", the file's size, two reserved 16-bit zeros, the offset of the rows.
const size_t FileHeaderSize = 14;
const uint8_t Signature[2] = {'B', 'M'};

// Fields of the 40-byte information header.
const uint32_t InfoHeaderSize = 40;
const size_t WidthField = 4;
const size_t HeightField = 8;
const size_t BitsField = 14;
const size_t CompressionField = 16;
const size_t ImageSizeField = 20;
const size_t ColoursUsedField = 32;
// Run-length compressed rows (8 and 4 bits) keep the image size the header states.
const uint32_t RunLength8 = 1, RunLength4 = 2;

// The colour count of a 40-byte header: colours used, else the full table of 1, 4 and 8 bits.
uint64_t ColourCount(uint32_t coloursUsed, uint32_t bits) {
    if (coloursUsed != 0) return coloursUsed;
    if (bits == 1) return 2;
    if (bits == 4) return 16;
    if (bits == 8) return 256;
    return 0;
}

} // namespace

int32_t EncodeBmpFile(const uint8_t* dib, size_t size, OutputBuffer* out) {
    if (dib == nullptr) return ResultInvalidHandle;
    ByteCursor header(dib, dib + size);
    if (header.U32At(0) != InfoHeaderSize) return ResultNotDib;
    int32_t width = int32_t(header.U32At(WidthField)), height = int32_t(header.U32At(HeightField));
    uint32_t bits = header.U16At(BitsField), compression = header.U32At(CompressionField);
    uint32_t imageSize = header.U32At(ImageSizeField);
    uint64_t tableSize = ColourCount(header.U32At(ColoursUsedField), bits) * 4;
    if (header.Failed()) return ResultNotDib;
    uint64_t pixelBytes = imageSize;
    if (compression != RunLength8 && compression != RunLength4) {
        uint64_t across = width < 0 ? uint64_t(-int64_t(width)) : uint64_t(width);
        uint64_t down = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
        uint64_t rowSize = (across * bits + 31) / 32 * 4;
        pixelBytes = rowSize * down;
    }
    uint64_t dataSize = InfoHeaderSize + tableSize + pixelBytes;
    // The bytes must hold all the header describes; that also keeps the sizes within 32 bits.
    if (dataSize > size) return ResultNotDib;
    out->PutBytes(Signature, sizeof Signature);
    out->Put32(uint32_t(dataSize + FileHeaderSize));
    out->Put32(0);
    out->Put32(uint32_t(FileHeaderSize + InfoHeaderSize + tableSize));
    size_t start = out->Tell();
    out->PutBytes(dib, size_t(dataSize));
    size_t end = out->Tell();
    out->Seek(start + ImageSizeField);
    out->Put32(uint32_t(pixelBytes));
    out->Seek(end);
    return ResultOk;
}

int32_t WriteBmpFile(const uint8_t* dib, size_t size, const char* path) {
    OutputBuffer out;
    if (!out.Open()) return ResultNoMemory;
    int32_t result = EncodeBmpFile(dib, size, &out);
    if (result != ResultOk) return result;
    if (out.Overflowed()) return ResultNoMemory;
    result = StoreOutputFile(path, out.Data(), out.Size());
    // Whatever stopped the bytes reaching the file, the caller learns the file was not made.
    return result == ResultOk ? ResultOk : ResultOpenFailed;
}
