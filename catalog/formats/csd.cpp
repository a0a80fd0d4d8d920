#include "csd.h"

#include <stdlib.h>
#include <string.h>

#include "design/byte_cursor.h"
#include "design/threads.h"
#include "formats/stitch_picture.h"
#include "formats/pixel_canvas.h"
#include "services/settings.h"

namespace {

const int32_t CsdCapacity = 1000;

// Header (after unscrambling): byte 1 version 1 or 2, 16-bit stitch data offset 72 at 2, 32-bit
// record count at 4, 16 palette colours (red, green, blue) at 8, 0x7F 0x7F at 56, the palette
// slot of each colour block in sewing order at 58.
const size_t VersionOffset = 1;
const size_t PaletteOffset = 8;
const int32_t PaletteSlots = 16;
const size_t SequenceOffset = 58;
const int32_t SequenceLength = 14;
const size_t HeaderSize = 72;
const size_t RecordSize = 3;

// Stitch record (b0, b1, b2): b1 the y distance, b2 the x distance, both 0-127.
const uint8_t NegativeXBit = 0x20;
const uint8_t DownYBit = 0x40; // y grows downwards, as in a Design
const uint8_t JumpBit = 0x10;
const uint8_t LowBits = 0x0F;        // any of them set: a stitch of (0, 0), like the writer's first 0x8A
const uint8_t ColourChangeB0 = 0x85; // b1 = 1-based sequence position
const uint8_t EndB0 = 0x87;
const uint8_t DistanceLimit = 0x80; // a distance at or above this reads as a stitch of (0, 0)

// Designs read from CSD start in the middle of the 100 x 100 mm hoop.
const int32_t Origin = 500;
const DesignRect CsdHoop = {0, 0, 1000, 1000};

// Scrambling: two byte tables filled from the seed by the linear congruential generator
// state = state * 1103515245 + 12345 (mod 2^32), each entry bits 16-23 of the next state.
const int32_t ShortTableSize = 479;
const int32_t LongTableSize = 501;
const uint8_t OldLayoutSeed = 12;
// Current layout: byte `offset` of a field that starts at `fieldStart` takes index
// IndexTable[offset mod 256] + 256 * (fieldStart / 256). This is the table the current layout's
// files are written with by other programs, so theirs and ours read alike.
const uint8_t IndexTable[256] = {
    0x43, 0x6E, 0x72, 0x7A, 0x76, 0x6C, 0x61, 0x6F, 0x7C, 0x29, 0x5D, 0x62, 0x60, 0x6E, 0x61, 0x62,
    0x20, 0x41, 0x66, 0x6A, 0x3A, 0x35, 0x5A, 0x63, 0x7C, 0x37, 0x3A, 0x2A, 0x25, 0x24, 0x2A, 0x33,
    0x00, 0x10, 0x14, 0x03, 0x72, 0x4C, 0x48, 0x42, 0x08, 0x7A, 0x5E, 0x0B, 0x6F, 0x45, 0x47, 0x5F,
    0x40, 0x54, 0x5C, 0x57, 0x55, 0x59, 0x53, 0x3A, 0x32, 0x6F, 0x53, 0x54, 0x50, 0x5C, 0x4A, 0x56,
    0x2F, 0x2F, 0x62, 0x2C, 0x22, 0x65, 0x25, 0x28, 0x38, 0x30, 0x38, 0x22, 0x2B, 0x25, 0x3A, 0x6F,
    0x27, 0x38, 0x3E, 0x3F, 0x74, 0x37, 0x33, 0x77, 0x2E, 0x30, 0x3D, 0x34, 0x2E, 0x32, 0x2B, 0x2C,
    0x0C, 0x18, 0x42, 0x13, 0x16, 0x0A, 0x15, 0x02, 0x0B, 0x1C, 0x1E, 0x0E, 0x08, 0x60, 0x64, 0x0D,
    0x09, 0x51, 0x25, 0x1A, 0x18, 0x16, 0x19, 0x1A, 0x58, 0x10, 0x14, 0x5B, 0x08, 0x15, 0x1B, 0x5F,
    0xD5, 0xD2, 0xAE, 0xA3, 0xC1, 0xF0, 0xF4, 0xE8, 0xF8, 0xEC, 0xA6, 0xAB, 0xCD, 0xF8, 0xFD, 0xFB,
    0xE2, 0xF0, 0xFE, 0xFA, 0xF5, 0xB5, 0xF7, 0xF9, 0xFC, 0xB9, 0xF5, 0xEF, 0xF4, 0xF8, 0xEC, 0xBF,
    0xC3, 0xCE, 0xD7, 0xCD, 0xD0, 0xD7, 0xCF, 0xC2, 0xDB, 0xA4, 0xA0, 0xB0, 0xAF, 0xBE, 0x98, 0xE2,
    0xC2, 0x91, 0xE5, 0xDC, 0xDA, 0xD2, 0x96, 0xC4, 0x98, 0xF8, 0xC9, 0xD2, 0xDD, 0xD3, 0x9E, 0xDE,
    0xAE, 0xA5, 0xE2, 0x8C, 0xB6, 0xAC, 0xA3, 0xA9, 0xBC, 0xA8, 0xA6, 0xEB, 0x8B, 0xBF, 0xA1, 0xAC,
    0xB5, 0xA3, 0xBB, 0xB6, 0xA7, 0xD8, 0xDC, 0x9A, 0xAA, 0xF9, 0x82, 0xFB, 0x9D, 0xB9, 0xAB, 0xB3,
    0x94, 0xC1, 0xA0, 0x8C, 0x8B, 0x8E, 0x95, 0x8F, 0x87, 0x99, 0xE7, 0xE1, 0xA3, 0x83, 0x8B, 0xCF,
    0xA3, 0x85, 0x9D, 0x83, 0xD4, 0xB7, 0x83, 0x84, 0x91, 0x97, 0x9F, 0x88, 0x8F, 0xDD, 0xAD, 0x90,
};
// Current-layout trailer: the last 83 bytes are an end record, two zero bytes and 20 32-bit
// words, the first the offset of the image block (0x87 0x00 0x00, 16-bit length L, L bytes).
const size_t TrailerSize = 83;
const size_t TrailerWords = 20;
const size_t ImageHeaderSize = 5;

struct ScrambleTables {
    uint8_t shortTable[ShortTableSize];
    uint8_t longTable[LongTableSize];
};

void FillTables(uint32_t seed, ScrambleTables* tables) {
    uint32_t state = seed;
    for (int32_t i = 0; i < ShortTableSize; ++i) {
        state = state * 1103515245u + 12345u;
        tables->shortTable[i] = uint8_t(state >> 16);
    }
    for (int32_t i = 0; i < LongTableSize; ++i) {
        state = state * 1103515245u + 12345u;
        tables->longTable[i] = uint8_t(state >> 16);
    }
}

uint8_t Unscrambled(uint8_t byte, size_t index, const ScrambleTables& t) {
    return uint8_t((byte ^ t.longTable[index % LongTableSize]) - t.shortTable[index % ShortTableSize]);
}

uint8_t Scrambled(uint8_t byte, size_t index, const ScrambleTables& t) {
    return uint8_t((byte + t.shortTable[index % ShortTableSize]) ^ t.longTable[index % LongTableSize]);
}

bool IsEndRecord(const uint8_t* record) {
    return record[0] == EndB0 && record[1] < DistanceLimit && record[2] < DistanceLimit;
}

// Walks the fields of a current-layout file in order, unscrambling or scrambling each. Sizes of
// later fields are read from the plain bytes: after a field is unscrambled, before it is scrambled.
class FieldCoder {
  public:
    FieldCoder(uint8_t* bytes, size_t size, bool unscramble, const ScrambleTables& tables)
        : bytes_(bytes), size_(size), unscramble_(unscramble), tables_(tables) {}

    size_t Index(size_t offset, size_t fieldStart) const { return CsdCurrentLayoutIndex(offset, fieldStart); }

    uint8_t PlainAt(size_t offset, size_t fieldStart) const {
        return unscramble_ ? Unscrambled(bytes_[offset], Index(offset, fieldStart), tables_) : bytes_[offset];
    }

    // Codes the bytes of the field that lie inside the file.
    void Field(size_t start, size_t length) {
        for (size_t offset = start; offset < start + length && offset < size_; ++offset) {
            uint8_t& byte = bytes_[offset];
            byte = unscramble_ ? Unscrambled(byte, Index(offset, start), tables_)
                               : Scrambled(byte, Index(offset, start), tables_);
        }
    }

    // Codes a field of 2 or 4 bytes inside the file and answers its plain little-endian value.
    uint32_t NumberField(size_t start, size_t length) {
        if (!unscramble_) {
            uint32_t value = Number(start, length);
            Field(start, length);
            return value;
        }
        Field(start, length);
        return Number(start, length);
    }

    // Codes a stitch record inside the file; true when it is the end record.
    bool RecordField(size_t start) {
        bool end = !unscramble_ && IsEndRecord(bytes_ + start);
        Field(start, RecordSize);
        return end || (unscramble_ && IsEndRecord(bytes_ + start));
    }

    void Run() {
        Field(1, 1);
        Field(2, 2);
        Field(4, 4);
        for (int32_t slot = 0; slot < PaletteSlots; ++slot)
            Field(PaletteOffset + RecordSize * size_t(slot), RecordSize);
        Field(56, 1);
        Field(57, 1);
        for (int32_t i = 0; i < SequenceLength; ++i)
            Field(SequenceOffset + size_t(i), 1);
        size_t recordsEnd = 0;
        for (size_t at = HeaderSize; at + RecordSize <= size_; at += RecordSize) {
            if (RecordField(at)) {
                recordsEnd = at + RecordSize;
                break;
            }
        }
        // A file without an end record, or too short for a trailer after it, has none.
        if (recordsEnd == 0 || size_ < recordsEnd + TrailerSize) return;
        size_t trailer = size_ - TrailerSize;
        if (PlainAt(trailer, trailer) != EndB0) return;
        Field(trailer, 1);
        Field(trailer + 1, 2);
        size_t imageBlock = 0;
        for (size_t word = 0; word < TrailerWords; ++word) {
            uint32_t value = NumberField(trailer + 3 + 4 * word, 4);
            if (word == 0) imageBlock = value;
        }
        // The image block must lie between the records and the trailer; else it stays as it is.
        if (imageBlock < recordsEnd || imageBlock > trailer || trailer - imageBlock < ImageHeaderSize) return;
        Field(imageBlock, 1);
        Field(imageBlock + 1, 2);
        size_t imageLength = NumberField(imageBlock + 3, 2);
        if (imageLength >= 3 && imageLength <= trailer - imageBlock - ImageHeaderSize)
            Field(imageBlock + ImageHeaderSize, imageLength);
    }

  private:
    uint32_t Number(size_t start, size_t length) const {
        uint32_t value = 0;
        for (size_t i = length; i-- > 0;)
            value = value << 8 | bytes_[start + i];
        return value;
    }

    uint8_t* bytes_;
    size_t size_;
    bool unscramble_;
    const ScrambleTables& tables_;
};

void CodeFile(uint8_t* bytes, size_t size, bool unscramble) {
    if (size == 0) return;
    ScrambleTables tables;
    if (bytes[0] == CsdOldLayoutMark) {
        // Old layout: every byte after the mark, indexed by its file offset.
        FillTables(OldLayoutSeed, &tables);
        for (size_t offset = 1; offset < size; ++offset)
            bytes[offset] = unscramble ? Unscrambled(bytes[offset], offset, tables)
                                       : Scrambled(bytes[offset], offset, tables);
        return;
    }
    FillTables(bytes[0], &tables);
    FieldCoder(bytes, size, unscramble, tables).Run();
}

int32_t DecodeRecords(ByteCursor& file, Design* design) {
    int32_t palette[PaletteSlots];
    for (int32_t slot = 0; slot < PaletteSlots; ++slot) {
        size_t at = PaletteOffset + RecordSize * size_t(slot);
        ThreadRgb24 rgb = {file.At(at), file.At(at + 1), file.At(at + 2)};
        palette[slot] = CsdColourIndex(rgb, slot, -1);
    }
    uint8_t sequence[SequenceLength];
    for (int32_t i = 0; i < SequenceLength; ++i)
        sequence[i] = file.At(SequenceOffset + size_t(i));
    if (file.Failed()) return ResultErrorReadingFile;

    // The first block's slot out of range counts as slot 1, later ones as slot 0.
    if (!AppendColourChange(design, palette[sequence[0] < PaletteSlots ? sequence[0] : 1]))
        return ResultNoMemory;
    if (!AppendRecord(design, Origin, Origin, Move)) return ResultNoMemory;
    DesignRect extents = {Origin, Origin, Origin, Origin};
    int32_t x = Origin, y = Origin;
    int32_t position = 0;
    for (size_t at = HeaderSize;; at += RecordSize) {
        uint8_t b0 = file.At(at), b1 = file.At(at + 1), b2 = file.At(at + 2);
        if (file.Failed()) return ResultErrorReadingFile;
        bool plainStep = b1 < DistanceLimit && b2 < DistanceLimit;
        if (plainStep && b0 == EndB0) break;
        if (plainStep && b0 == ColourChangeB0) {
            // Ignored when another colour change or the end record (odd b0) follows.
            uint8_t next = file.At(at + RecordSize);
            if (file.Failed()) return ResultErrorReadingFile;
            if (next & 1) continue;
            int32_t wanted = int32_t(b1) - 1;
            position = wanted >= 0 && wanted < SequenceLength ? wanted : (position + 1) % SequenceLength;
            uint8_t slot = sequence[position] < PaletteSlots ? sequence[position] : 0;
            if (!AppendColourChange(design, palette[slot])) return ResultNoMemory;
            continue;
        }
        uint8_t flag = Stitch;
        if (plainStep && (b0 & LowBits) == 0) {
            x += (b0 & NegativeXBit) ? -int32_t(b2) : int32_t(b2);
            y += (b0 & DownYBit) ? int32_t(b1) : -int32_t(b1);
            if (b0 & JumpBit) flag = Jump;
        }
        int32_t result = AppendPosition(design, x, y, flag);
        if (result != ResultOk) return result;
        GrowExtents(extents, x, y);
    }
    FinishReadDesign(design, extents, DesignPoint{Origin, Origin}, CsdHoop);
    return ResultOk;
}

// Writer defaults: the palette (red, green, blue per slot) and the slot of each colour block.
const uint8_t DefaultPalette[PaletteSlots][3] = {
    {144, 192, 239}, {0, 0, 255},    {255, 127, 175}, {255, 160, 0},  {0, 255, 0}, {191, 0, 224},
    {255, 191, 175}, {175, 111, 79}, {0, 144, 0},     {63, 63, 63},   {255, 0, 0}, {255, 255, 0},
    {0, 0, 0},       {0, 0, 160},    {160, 160, 160}, {255, 255, 255}};
const uint8_t DefaultSequence[SequenceLength] = {4, 1, 10, 11, 6, 9, 5, 8, 1, 2, 3, 7, 14, 13};
const uint8_t CsdVersion = 2;
const uint8_t FirstRecordB0 = 0x8A;
const uint8_t StepB0 = 0x80;
const uint8_t HeaderFiller = 0x7F; // bytes 56 and 57
const int32_t LongestDistance = 127;
const int32_t MatchTolerance = 5; // percent

struct CsdPalette {
    ThreadRgb24 colours[PaletteSlots];
    int32_t threads[PaletteSlots]; // PEC thread recorded for a slot, -1 none
};

// Nearest slot to `rgb` other than `skip` (-1 none) among the first `count` entries of `slots`
// (palette slots) by squared distance; the first of equals wins and an exact match stops.
int32_t NearestSlot(const CsdPalette& palette, ThreadRgb24 rgb, int32_t skip, const int32_t* slots,
                    int32_t count) {
    int32_t best = -1, bestDistance = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (slots[i] == skip) continue;
        int32_t distance = ColourDistance(palette.colours[slots[i]], rgb);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best < 0 ? 0 : best;
}

// The palette slot for colour block k (< 14), taking a free slot for a colour the palette lacks
// unless `standardColours`.
int32_t ChooseSlot(const Design* design, int32_t k, int32_t previousSlot, bool standardColours,
                   CsdPalette* palette) {
    static const int32_t AllSlots[PaletteSlots] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ThreadRgb24 rgb = DesignColourRgb(design, k);
    int32_t slot = NearestSlot(*palette, rgb, previousSlot, AllSlots, PaletteSlots);
    if (standardColours) return slot;
    if (WithinTolerance(palette->colours[slot], rgb, MatchTolerance)) {
        if (palette->threads[slot] < 0)
            palette->threads[slot] = MatchThread(design, k, -1, FileTypePec, PecMatchTable, PecMatchRows);
        return slot;
    }
    int32_t previousThread = previousSlot >= 0 ? palette->threads[previousSlot] : -1;
    int32_t thread = MatchThread(design, k, previousThread, FileTypePec, PecMatchTable, PecMatchRows);
    for (int32_t free = 0; free < PaletteSlots; ++free) {
        if (palette->threads[free] >= 0) continue;
        palette->colours[free] = ThreadRgb(thread);
        palette->threads[free] = thread;
        return free;
    }
    return slot;
}

// A move by (dx, dy), dy counted upwards: records of 127 on each axis still 128 or more away,
// then the rest, all with the same b0.
void PutStep(OutputBuffer* out, int32_t dx, int32_t dy, bool jump) {
    uint8_t b0 = StepB0 | (jump ? JumpBit : 0);
    if (dx < 0) b0 |= NegativeXBit, dx = -dx;
    if (dy < 0) b0 |= DownYBit, dy = -dy;
    while (dx > LongestDistance || dy > LongestDistance) {
        int32_t stepX = dx > LongestDistance ? LongestDistance : 0;
        int32_t stepY = dy > LongestDistance ? LongestDistance : 0;
        out->Put8(b0);
        out->Put8(uint32_t(stepY));
        out->Put8(uint32_t(stepX));
        dx -= stepX;
        dy -= stepY;
    }
    out->Put8(b0);
    out->Put8(uint32_t(dy));
    out->Put8(uint32_t(dx));
}

// Preview image of the current layout: a 12-byte header (width 80, height 56, 0, 0xFF, 12 bytes a
// row, 1, four planes), then four bit planes of 56 rows of 12 bytes; bit p of a pixel's colour
// index is in plane p, the leftmost pixel of a byte in its top bit.
const int32_t ImageWidth = 80, ImageHeight = 56;
const size_t ImageRowBytes = 12;
const int32_t ImagePlanes = 4;
const size_t ImagePlaneSize = ImageRowBytes * ImageHeight;
const size_t ImageDataSize = 12 + ImagePlanes * ImagePlaneSize; // 2700
const ThreadRgb24 ImageColours[16] = {
    {0, 0, 0},     {0, 0, 160},     {144, 192, 239}, {0, 144, 0},     {0, 0, 255},   {255, 127, 175},
    {255, 160, 0}, {160, 160, 160}, {63, 63, 63},    {0, 255, 0},     {191, 0, 224}, {255, 191, 175},
    {255, 0, 0},   {175, 111, 79},  {255, 255, 0},   {255, 255, 255}};
const size_t TrailerZeroWords = 19;
// The seed is (XOR of all other bytes) mod 224 + 3, so never 0, 1 or 2.
const int32_t SeedRange = 224, SeedBase = 3;

// The design in colour, moved by its hoop offsets, fitted and centred with its aspect kept, as
// the 2700 bytes of the image. False when memory is short.
bool PutPreviewImage(const Design* design, OutputBuffer* out) {
    PixelCanvas canvas;
    if (!canvas.Create(ImageWidth, ImageHeight, 8, ImageColours, 16)) return false;
    DesignRect source = design->extents;
    source.left += design->hoopOffsetX;
    source.right += design->hoopOffsetX;
    source.top += design->hoopOffsetY;
    source.bottom += design->hoopOffsetY;
    // A straight line still has a picture.
    if (source.right <= source.left) source.right = source.left + 1;
    if (source.bottom <= source.top) source.bottom = source.top + 1;
    DesignRect picture = {0, 0, ImageWidth, ImageHeight};
    FitRectToAspect(&picture, source, 1, 1, AlignCentreAcross + AlignCentreDown);
    if (canvas.SetMapping(source, picture)) PaintStitchRecords(&canvas, design, false, false, false);

    uint8_t image[ImageDataSize] = {};
    const uint8_t header[12] = {ImageWidth, 0, ImageHeight, 0, 0, 0xFF, ImageRowBytes, 0, 1, 0, ImagePlanes, 0};
    memcpy(image, header, sizeof header);
    for (int32_t y = 0; y < ImageHeight; ++y)
        for (int32_t x = 0; x < ImageWidth; ++x) {
            uint32_t index = canvas.PixelAt(x, y);
            for (int32_t plane = 0; plane < ImagePlanes; ++plane)
                if (index & (1u << plane))
                    image[sizeof header + size_t(plane) * ImagePlaneSize + size_t(y) * ImageRowBytes + size_t(x / 8)] |=
                        uint8_t(0x80 >> (x % 8));
        }
    out->PutBytes(image, sizeof image);
    return true;
}

} // namespace

int32_t WriteCsdDesign(Design* design, const char*, OutputBuffer* out, const char*) {
    bool standard = WriterSettingChoice(SettingPcsColours) == ColoursStandard;
    bool oldLayout = WriterSettingChoice(SettingCsdOldFileFormat) != ChoiceNo;
    EncodeCsdStitches(design, out, standard);
    if (oldLayout) {
        out->Seek(0);
        out->Put8(CsdOldLayoutMark);
        out->Seek(out->Size());
    } else {
        design->fileType = FileTypeCsd;
        // The trailer: the image block, then an end record, two zero bytes and 20 words, the
        // first the image block's offset.
        size_t imageBlock = out->Tell();
        out->Put8(EndB0);
        out->Put16(0);
        out->Put16(uint32_t(ImageDataSize));
        if (!PutPreviewImage(design, out)) return ResultNoMemory;
        out->Put8(EndB0);
        out->Put16(0);
        out->Put32(uint32_t(imageBlock));
        out->PutFill(0, TrailerZeroWords * 4);
    }
    if (out->Overflowed()) return ResultOk; // the frame reports it

    size_t size = out->Size();
    uint8_t* bytes = static_cast<uint8_t*>(malloc(size));
    if (bytes == nullptr) return ResultNoMemory;
    memcpy(bytes, out->Data(), size);
    if (!oldLayout) {
        uint8_t sum = 0;
        for (size_t i = 1; i < size; ++i)
            sum ^= bytes[i];
        bytes[0] = uint8_t(sum % SeedRange + SeedBase);
        // A seed equal to the old layout's mark, or one that gives byte 2 the value other readers
        // take for the old layout, would make the file read as the old layout.
        if (bytes[0] == CsdOldLayoutMark || bytes[0] == CsdSeedReadAsOldLayout) bytes[0]++;
    }
    ScrambleCsdBytes(bytes, size);
    out->Seek(0);
    out->PutBytes(bytes, size);
    free(bytes);
    return ResultOk;
}

size_t CsdCurrentLayoutIndex(size_t offset, size_t fieldStart) {
    return size_t(IndexTable[offset & 0xFF]) + 256 * (fieldStart / 256);
}

void UnscrambleCsdBytes(uint8_t* bytes, size_t size) {
    CodeFile(bytes, size, true);
}

void ScrambleCsdBytes(uint8_t* bytes, size_t size) {
    CodeFile(bytes, size, false);
}

Design* ReadCsdDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    *result = ResultOk;
    size_t size = end > start ? size_t(end - start) : 0;
    if (size == 0) {
        *result = ResultErrorReadingFile;
        return nullptr;
    }
    if (start[0] != CsdOldLayoutMark && size < HeaderSize) {
        *result = ResultCorruptedFile;
        return nullptr;
    }
    Design* design = CreateDesign(FileTypeCsd, CsdCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    // The unscrambled copy is as large as the file itself.
    uint8_t* plain = static_cast<uint8_t*>(malloc(size));
    if (plain == nullptr) {
        FreeDesign(design);
        *result = ResultNoMemory;
        return nullptr;
    }
    memcpy(plain, start, size);
    UnscrambleCsdBytes(plain, size);
    ByteCursor file(plain, plain + size);
    uint8_t version = file.At(VersionOffset);
    if (file.Failed())
        *result = ResultErrorReadingFile;
    else if (version != 1 && version != 2)
        *result = ResultCorruptedFile;
    else
        *result = DecodeRecords(file, design);
    free(plain);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

int32_t EncodeCsdStitches(const Design* design, OutputBuffer* out, bool standardColours) {
    CsdPalette palette;
    for (int32_t slot = 0; slot < PaletteSlots; ++slot) {
        palette.colours[slot] =
            ThreadRgb24{DefaultPalette[slot][0], DefaultPalette[slot][1], DefaultPalette[slot][2]};
        palette.threads[slot] = -1;
    }
    uint8_t sequence[SequenceLength];
    memcpy(sequence, DefaultSequence, sizeof sequence);
    out->Seek(VersionOffset);
    out->Put8(CsdVersion);
    out->Put16(uint32_t(HeaderSize));
    out->Seek(56);
    out->Put8(HeaderFiller);
    out->Put8(HeaderFiller);

    out->Seek(HeaderSize);
    out->Put8(FirstRecordB0);
    out->Put16(0);
    const DesignRect& extents = design->extents;
    int32_t centreX = (extents.left + extents.right) / 2, centreY = (extents.top + extents.bottom) / 2;
    int32_t previousX = centreX, previousY = centreY;
    int32_t changes = 0, position = 0, previousSlot = -1;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        if (record.flag == ColourChange) {
            int32_t k = changes++;
            if (k < SequenceLength) {
                previousSlot = ChooseSlot(design, k, previousSlot, standardColours, &palette);
                sequence[k] = uint8_t(previousSlot);
                position = k;
            } else {
                // Past the sequence: the nearest colour among its positions, not the previous one.
                int32_t slots[SequenceLength];
                for (int32_t p = 0; p < SequenceLength; ++p)
                    slots[p] = p == position ? -1 : sequence[p];
                position = NearestSlot(palette, DesignColourRgb(design, k), -1, slots, SequenceLength);
            }
            if (k > 0) {
                out->Put8(ColourChangeB0);
                out->Put8(uint32_t(position + 1));
                out->Put8(0);
            }
            continue;
        }
        if (record.flag > ColourChange) continue;
        PutStep(out, record.x - previousX, previousY - record.y, record.flag != Stitch);
        previousX = record.x;
        previousY = record.y;
    }
    // The file ends at its start point.
    PutStep(out, centreX - previousX, previousY - centreY, true);
    out->Put8(EndB0);
    out->Put16(0);
    size_t length = out->Tell();
    out->Seek(4);
    out->Put32(uint32_t((length - HeaderSize) / RecordSize));
    out->Seek(PaletteOffset);
    for (int32_t slot = 0; slot < PaletteSlots; ++slot) {
        out->Put8(palette.colours[slot].red);
        out->Put8(palette.colours[slot].green);
        out->Put8(palette.colours[slot].blue);
    }
    out->Seek(SequenceOffset);
    out->PutBytes(sequence, sizeof sequence);
    out->Seek(length);
    return ResultOk;
}
