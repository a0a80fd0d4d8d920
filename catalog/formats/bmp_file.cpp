#include "bmp_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "design/byte_cursor.h"

namespace {

const uint8_t Signature[2] = {'B', 'M'};

// Fields of the 40-byte information header.
const size_t WidthField = 4;
const size_t HeightField = 8;
const size_t BitsField = 14;
const size_t CompressionField = 16;
const size_t ImageSizeField = 20;
const size_t ColoursUsedField = 32;
// Fields of the 12-byte core header.
const size_t CoreWidthField = 4, CoreHeightField = 6, CoreBitsField = 10;

// File header fields.
const size_t PixelOffsetField = 10;

uint32_t Get16(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8; }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }
void Put32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// The full table of a palette depth: 2, 16 or 256 colours; none above 8 bits per pixel.
uint32_t FullTable(uint32_t bits) {
    if (bits == 1) return 2;
    if (bits == 4) return 16;
    if (bits == 8) return 256;
    return 0;
}

bool KnownDepth(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Copies what there is of `count` bytes at `offset` of the cursor's run into `to`; bytes past the
// run's end are left as they are. True when all `count` bytes were there.
bool CopyAvailable(const uint8_t* start, size_t size, uint64_t offset, uint8_t* to, uint64_t count) {
    if (count == 0) return true;
    if (offset >= size) return false;
    uint64_t available = size - offset;
    memcpy(to, start + offset, size_t(count < available ? count : available));
    return count <= available;
}

} // namespace

uint32_t DibColourCount(const uint8_t* dib) {
    uint32_t headerSize = Get32(dib);
    if (headerSize == DibCoreHeaderSize) return FullTable(Get16(dib + CoreBitsField));
    uint32_t used = Get32(dib + ColoursUsedField);
    return used != 0 ? used : FullTable(Get16(dib + BitsField));
}

uint32_t DibColourTableSize(const uint8_t* dib) {
    return DibColourCount(dib) * (Get32(dib) == DibCoreHeaderSize ? 3 : 4);
}

uint32_t DibBits(const uint8_t* dib) { return Get32(dib) + DibColourTableSize(dib); }

int32_t DibWidth(const uint8_t* dib) {
    return Get32(dib) == DibCoreHeaderSize ? int32_t(Get16(dib + CoreWidthField)) : int32_t(Get32(dib + WidthField));
}

int32_t DibHeight(const uint8_t* dib) {
    return Get32(dib) == DibCoreHeaderSize ? int32_t(Get16(dib + CoreHeightField)) : int32_t(Get32(dib + HeightField));
}

uint32_t DibBitsPerPixel(const uint8_t* dib) {
    return Get16(dib + (Get32(dib) == DibCoreHeaderSize ? CoreBitsField : BitsField));
}

uint64_t DibRowSize(int64_t width, uint32_t bitsPerPixel) {
    uint64_t across = width < 0 ? uint64_t(-width) : uint64_t(width);
    return (across * bitsPerPixel + 31) / 32 * 4;
}

DibHandle ReadBmpMemory(const uint8_t* start, const uint8_t* end, int32_t* result, bool* complete) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    bool whole;
    if (complete == nullptr) complete = &whole;
    *complete = false;
    *result = ResultNotDib;
    ByteCursor file(start, end);
    size_t size = file.Size();
    // The file header and a 40-byte information header (or the first 40 bytes of a longer one).
    if (size < BmpFileHeaderSize + DibInfoHeaderSize || file.At(0) != 'B' || file.At(1) != 'M') return nullptr;
    uint32_t pixelOffset = file.U32At(PixelOffsetField);
    const size_t info = BmpFileHeaderSize;
    uint32_t headerSize = file.U32At(info);
    int32_t width = int32_t(file.U32At(info + WidthField));
    int32_t height = int32_t(file.U32At(info + HeightField));
    uint32_t bits = file.U16At(info + BitsField);
    uint32_t compression = file.U32At(info + CompressionField);
    uint32_t imageSize = file.U32At(info + ImageSizeField);
    uint32_t coloursUsed = file.U32At(info + ColoursUsedField);
    // The core form (12 bytes) and anything shorter than the Windows form is not read.
    if (headerSize < DibInfoHeaderSize || info + uint64_t(headerSize) > size) return nullptr;
    if (width <= 0 || height == 0 || height == INT32_MIN || !KnownDepth(bits)) return nullptr;
    bool runLength = compression == DibRunLength8 || compression == DibRunLength4;
    // Only plain rows and run-length rows of their own depth; run-length rows are always bottom-up.
    if (compression != DibUncompressed &&
        !(compression == DibRunLength8 && bits == 8) && !(compression == DibRunLength4 && bits == 4))
        return nullptr;
    if (runLength && height < 0) return nullptr;

    uint64_t colours = coloursUsed != 0 ? coloursUsed : FullTable(bits);
    if (colours > 256) return nullptr;
    uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    uint64_t pixelBytes;
    if (runLength) {
        // Run-length rows keep their stated size; without one, whatever the file holds behind them.
        pixelBytes = imageSize;
        if (pixelBytes == 0) {
            uint64_t from = pixelOffset != 0 ? pixelOffset : info + uint64_t(headerSize) + colours * 4;
            pixelBytes = from < size ? size - from : 0;
        }
    } else {
        // Plain rows always take row size x height, whatever the header states, so that drawing
        // never reads past the block.
        uint64_t rowSize = DibRowSize(width, bits);
        // Each factor is checked first, so the product stays far inside 64 bits.
        if (rowSize > MaxDibBytes || rows > MaxDibBytes) return nullptr;
        pixelBytes = rowSize * rows;
    }
    uint64_t tableBytes = colours * 4;
    uint64_t total = DibInfoHeaderSize + tableBytes + pixelBytes;
    if (pixelBytes == 0 || total > MaxDibBytes) return nullptr;

    DibHandle dib = AllocDib(size_t(total));
    if (dib == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    uint8_t* block = LockDib(dib);
    if (block == nullptr) {
        FreeDib(dib);
        *result = ResultLockFailed;
        return nullptr;
    }
    memcpy(block, start + info, DibInfoHeaderSize);
    Put32(block, DibInfoHeaderSize);
    Put32(block + ImageSizeField, uint32_t(pixelBytes));
    Put32(block + ColoursUsedField, uint32_t(colours));
    // The colour table sits right behind the file's own header; the rows at the stated offset, or
    // right behind the table when the offset is 0. Whatever the file does not hold stays zero.
    uint64_t tableOffset = info + uint64_t(headerSize);
    bool table = CopyAvailable(start, size, tableOffset, block + DibInfoHeaderSize, tableBytes);
    uint64_t rowsOffset = pixelOffset != 0 ? pixelOffset : tableOffset + tableBytes;
    bool rowsThere =
        CopyAvailable(start, size, rowsOffset, block + DibInfoHeaderSize + tableBytes, pixelBytes);
    *complete = table && rowsThere;
    UnlockDib(dib);
    *result = ResultOk;
    return dib;
}

DibHandle ReadBmpFile(const char* path, int32_t* result) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    uint8_t* bytes;
    size_t count;
    // A file larger than any DIB made from it is no bitmap of ours.
    *result = ReadWholeFile(path, MaxDibBytes, &bytes, &count);
    if (*result == ResultReadFailed) *result = ResultNotDib;
    if (*result != ResultOk) return nullptr;
    DibHandle dib = nullptr;
    if (count >= BmpFileHeaderSize + DibInfoHeaderSize)
        dib = ReadBmpMemory(bytes, bytes + count, result);
    else
        *result = ResultNotDib;
    free(bytes);
    return dib;
}

namespace {

// The 14-byte file header of the packed DIB (`size` bytes at `dib`), the DIB's bytes in the file
// and its pixel bytes: 0, 25 for no DIB, 1 when the header is not the 40-byte form or the bytes
// are fewer than it describes.
int32_t PlanBmpFile(const uint8_t* dib, size_t size, uint8_t fileHeader[BmpFileHeaderSize], uint64_t* dataSize,
                    uint32_t* pixelBytes) {
    if (dib == nullptr) return ResultInvalidHandle;
    if (size < DibInfoHeaderSize) return ResultNotDib;
    ByteCursor header(dib, dib + size);
    if (header.U32At(0) != DibInfoHeaderSize) return ResultNotDib;
    int32_t width = int32_t(header.U32At(WidthField)), height = int32_t(header.U32At(HeightField));
    uint32_t bits = header.U16At(BitsField), compression = header.U32At(CompressionField);
    uint64_t pixels = header.U32At(ImageSizeField);
    if (header.Failed()) return ResultNotDib;
    uint64_t tableSize = DibColourTableSize(dib);
    // Run-length rows keep the image size the header states; plain rows take row size x height.
    if (compression != DibRunLength8 && compression != DibRunLength4) {
        uint64_t down = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
        uint64_t rowSize = DibRowSize(width, bits);
        if (rowSize > UINT32_MAX || down > UINT32_MAX || rowSize * down > UINT32_MAX) return ResultNotDib;
        pixels = rowSize * down;
    }
    uint64_t data = DibInfoHeaderSize + tableSize + pixels;
    // The bytes must hold all the header describes; that also keeps the sizes within 32 bits.
    if (data > size || data + BmpFileHeaderSize > UINT32_MAX) return ResultNotDib;
    memset(fileHeader, 0, BmpFileHeaderSize);
    fileHeader[0] = Signature[0];
    fileHeader[1] = Signature[1];
    Put32(fileHeader + 2, uint32_t(data + BmpFileHeaderSize));
    Put32(fileHeader + PixelOffsetField, uint32_t(BmpFileHeaderSize + DibInfoHeaderSize + tableSize));
    *dataSize = data;
    *pixelBytes = uint32_t(pixels);
    return ResultOk;
}

} // namespace

int32_t EncodeBmpFile(const uint8_t* dib, size_t size, OutputBuffer* out) {
    uint8_t fileHeader[BmpFileHeaderSize];
    uint64_t dataSize;
    uint32_t pixelBytes;
    int32_t result = PlanBmpFile(dib, size, fileHeader, &dataSize, &pixelBytes);
    if (result != ResultOk) return result;
    out->PutBytes(fileHeader, sizeof fileHeader);
    size_t begin = out->Tell();
    out->PutBytes(dib, size_t(dataSize));
    size_t finish = out->Tell();
    out->Seek(begin + ImageSizeField);
    out->Put32(pixelBytes);
    out->Seek(finish);
    return ResultOk;
}

int32_t WriteBmpFile(const uint8_t* dib, size_t size, const char* path) {
    uint8_t fileHeader[BmpFileHeaderSize];
    uint64_t dataSize;
    uint32_t pixelBytes;
    int32_t result = PlanBmpFile(dib, size, fileHeader, &dataSize, &pixelBytes);
    if (result != ResultOk) return result;
    // Pictures outgrow the writers' output buffer: the file is put together in a block of its own.
    size_t fileSize = size_t(dataSize) + BmpFileHeaderSize;
    uint8_t* bytes = static_cast<uint8_t*>(malloc(fileSize));
    if (bytes == nullptr) return ResultNoMemory;
    memcpy(bytes, fileHeader, BmpFileHeaderSize);
    memcpy(bytes + BmpFileHeaderSize, dib, size_t(dataSize));
    Put32(bytes + BmpFileHeaderSize + ImageSizeField, pixelBytes);
    result = StoreOutputFile(path, bytes, fileSize);
    free(bytes);
    // Whatever stopped the bytes reaching the file, the caller learns the file was not made.
    return result == ResultOk ? ResultOk : ResultOpenFailed;
}

int32_t WriteBmpFile(DibHandle dib, const char* path) {
    if (dib == nullptr) return ResultInvalidHandle;
    const uint8_t* bytes = LockDib(dib);
    if (bytes == nullptr) return ResultLockFailed;
    int32_t result = WriteBmpFile(bytes, DibBlockSize(dib), path);
    UnlockDib(dib);
    return result;
}

void* LoadBitmapFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t resource) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    *result = ResultOk;
    char fileName[DesignNameSize];
    ByteSource* source = OpenDesignBytes(path, fileName, FileTypeBmp, resource);
    if (source == nullptr) {
        // An empty file is there but holds no bitmap.
        *result = path != nullptr && resource < 1 && DesignFileExists(path) ? ResultNotDib : ResultFileNotFound;
        return nullptr;
    }
    DibHandle dib = ReadBmpMemory(source->start, source->end, result);
    CloseDesignBytes(source);
    if (dib != nullptr && name != nullptr && nameSize > 0) {
        size_t length = strnlen(fileName, sizeof fileName);
        if (length > size_t(nameSize) - 1) length = size_t(nameSize) - 1;
        memcpy(name, fileName, length);
        name[length] = 0;
    }
    return dib;
}

void FreeDibObject(void* object) { FreeDib(object); }
