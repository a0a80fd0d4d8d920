#include "xxx.h"

#include <string.h>

#include "storage/zip_folders.h"
#include "design/byte_cursor.h"
#include "design/threads.h"
#include "formats/bmp_file.h"
#include "formats/stitch_picture.h"
#include "formats/pixel_canvas.h"
#include "design/hoops.h"

namespace {

const int32_t XxxCapacity = 1000;

// Designs read from XXX start at (500, 500); the hoop is chosen from the format's hoops.
const int32_t Origin = 500;
const DesignRect FallbackHoop = {0, 0, 1300, 2400}; // 130 x 240 mm

// Header: the 32-bit offset of the end code, where the palette block begins. Stitch data
// starts right after the header.
const size_t HeaderSize = 256;
const size_t PaletteOffsetField = 252;

// Palette block: 0x7F 0x7F, five bytes 3, 20, 0, 0, 0, then 21 entries of red, green, blue, 0.
// The reader takes the first 15.
const size_t PaletteEntriesAt = 7;
const size_t PaletteEntrySize = 4;
const int32_t PaletteColours = 15;

// Stitch data: pairs of signed bytes (dx, dy), y counted upwards, unless the first byte is one
// of these. A long record carries dx and dy as signed 16-bit values.
const uint8_t LongStitch = 0x7D;
const uint8_t LongJump = 0x7E;
const uint8_t Control = 0x7F;
const uint8_t ShortJumpCode = 0x01;   // followed by the pair (dx, dy); (0, 0) moves nothing
const uint8_t NextColourCode = 0x08;  // followed by a pair, normally 0x00 0x00
const uint8_t EndCode = 0x7F;
const uint8_t IgnoredCodes[] = {0x02, 0x03, 0x16, 0x17, 0x18, 0x1C, 0x46};
// The codes that select palette entries 0 to 14, in that order.
const uint8_t ColourCodes[PaletteColours] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
                                             0x11, 0x12, 0x13, 0x19, 0x1A, 0x1B, 0x2D};

// Palette entry of a colour code, or -1.
int32_t ColourCodeEntry(uint8_t code) {
    for (int32_t i = 0; i < PaletteColours; ++i)
        if (ColourCodes[i] == code) return i;
    return -1;
}

bool IsIgnoredCode(uint8_t code) {
    for (uint8_t ignored : IgnoredCodes)
        if (ignored == code) return true;
    return false;
}

// The position, its extents and the records as the stitch data moves them; without a design
// the data is only walked.
struct Decoder {
    Design* design;
    int32_t x, y;
    DesignRect extents;

    // Moves by (dx, dy), y counted upwards in the file, and appends a record of `flag`.
    // Answers 0, 5 when the position leaves +-32000, 6 memory.
    int32_t Step(int32_t dx, int32_t dy, uint8_t flag) {
        x += dx;
        y -= dy;
        if (design == nullptr) return ResultOk;
        int32_t result = AppendPosition(design, x, y, flag);
        if (result == ResultOk) GrowExtents(extents, x, y);
        return result;
    }
    bool ColourChange(int32_t colour) { return design == nullptr || AppendColourChange(design, colour); }
};

// Reads the stitch data from `first` up to `limit` or its end code into `design` (with
// `palette`), or, without a design, only walks it. *endCode is where the end code was found,
// or 0 when the data reached `limit` without one.
int32_t WalkStitchData(ByteCursor& file, size_t first, size_t limit, const int32_t* palette, Design* design,
                       size_t* endCode) {
    *endCode = 0;
    Decoder decoder = {design, Origin, Origin, {Origin, Origin, Origin, Origin}};
    int32_t colourIndex = 0;
    size_t p = first;
    int32_t result = ResultOk;
    while (p < limit && result == ResultOk) {
        uint8_t b0 = file.At(p), b1 = file.At(p + 1);
        if (b0 == LongStitch || b0 == LongJump) {
            int32_t dx = file.S16At(p + 1), dy = file.S16At(p + 3);
            p += 5;
            if (file.Failed()) return ResultErrorReadingFile;
            result = decoder.Step(dx, dy, b0 == LongStitch ? Stitch : Jump);
            continue;
        }
        p += 2;
        if (file.Failed()) return ResultErrorReadingFile;
        if (b0 != Control) {
            result = decoder.Step(SignExtend(b0, 8), SignExtend(b1, 8), Stitch);
            continue;
        }
        if (b1 == EndCode) {
            *endCode = p - 2;
            break;
        }
        if (b1 == ShortJumpCode) {
            int32_t dx = file.S8At(p), dy = file.S8At(p + 1);
            p += 2;
            if (file.Failed()) return ResultErrorReadingFile;
            if (dx != 0 || dy != 0) result = decoder.Step(dx, dy, Jump);
            continue;
        }
        if (IsIgnoredCode(b1)) continue;
        int32_t entry = b1 == NextColourCode ? (colourIndex + 1) % PaletteColours : ColourCodeEntry(b1);
        // Any other code records nothing; the next pair is read normally.
        if (entry < 0) continue;
        colourIndex = entry;
        // The pair after a colour code is taken with it unless a long record starts there; a
        // non-zero pair is a stitch in the old colour.
        if (p < limit && file.At(p) != LongStitch && file.At(p) != LongJump) {
            int32_t dx = file.S8At(p), dy = file.S8At(p + 1);
            p += 2;
            if (file.Failed()) return ResultErrorReadingFile;
            if (dx != 0 || dy != 0) result = decoder.Step(dx, dy, Stitch);
            if (result != ResultOk) break;
        }
        if (!decoder.ColourChange(palette != nullptr ? palette[colourIndex] : 0)) return ResultNoMemory;
    }
    if (result != ResultOk || design == nullptr) return result;

    // The smallest of the format's hoops that holds the design.
    const DesignRect& extents = decoder.extents;
    DesignRect hoop = FallbackHoop;
    const FormatHoops* hoops = FindFormatHoops(FileTypeXxx);
    for (int32_t i = 0; hoops != nullptr && i < hoops->hoopCount; ++i) {
        const DesignRect& candidate = hoops->hoops[i];
        if (candidate.right - candidate.left >= extents.right - extents.left &&
            candidate.bottom - candidate.top >= extents.bottom - extents.top) {
            hoop = candidate;
            break;
        }
    }
    FinishReadDesign(design, extents, DesignPoint{Origin, Origin}, hoop);
    return ResultOk;
}

// Where the stitch data lies: from `first` up to `limit`, the palette block at `palette`; not
// `found` when the palette block cannot be found.
struct StitchSpan {
    size_t first, limit, palette;
    bool found;
};

// A file whose palette offset lies outside it was written with a header four bytes short: its
// stitch data starts at 252, over the offset field, and the offset itself follows the stitch
// data, just before the end code. Its palette block is found by walking the stitch data to the
// end code.
const size_t ShortHeaderSize = 252;
const size_t OffsetFieldSize = 4;

StitchSpan FindStitchData(ByteCursor& file, uint32_t offsetField) {
    if (offsetField < file.Size()) return StitchSpan{HeaderSize, offsetField, offsetField, true};
    // The short header's stitch data starts as every writer's does, with a jump code; a field
    // that does not is no stitch data, and the data starts after it.
    size_t first = file.At(ShortHeaderSize) == Control && file.At(ShortHeaderSize + 1) == ShortJumpCode
                       ? ShortHeaderSize
                       : HeaderSize;
    size_t endCode = 0;
    if (WalkStitchData(file, first, file.Size(), nullptr, nullptr, &endCode) != ResultOk || endCode == 0)
        return StitchSpan{first, first, 0, false};
    size_t limit = endCode;
    if (endCode >= first + OffsetFieldSize && file.U32At(endCode - OffsetFieldSize) == endCode)
        limit = endCode - OffsetFieldSize;
    return StitchSpan{first, limit, endCode, true};
}

int32_t DecodeStitchData(ByteCursor& file, const StitchSpan& span, const int32_t palette[PaletteColours],
                         Design* design) {
    if (!AppendColourChange(design, palette[0])) return ResultNoMemory;
    if (!AppendRecord(design, Origin, Origin, Move)) return ResultNoMemory;
    size_t endCode = 0;
    return WalkStitchData(file, span.first, span.limit, palette, design, &endCode);
}

// Header fields the writer fills.
const size_t PositionCountField = 23;
const size_t ColourCountField = 39;
const size_t WidthField = 45;
const size_t HeightField = 47;
const size_t EndDxField = 49;
const size_t EndDyField = 51;

const uint8_t PaletteLead[] = {3, 20, 0, 0, 0};
const uint8_t PaletteClose[] = {0xFF, 0xFF, 0xFF, 0x00, 0x01};
const int32_t PaletteEntries = 21;
// Entries the design's colours do not take keep these.
const ThreadRgb24 DefaultPalette[PaletteEntries] = {
    {0, 0, 255},    {0, 128, 0},   {0, 128, 128}, {128, 0, 0},    {200, 0, 200},  {232, 228, 0},  {64, 196, 80},
    {255, 255, 0},  {0, 0, 255},   {0, 255, 0},   {255, 0, 128},  {0, 255, 255},  {64, 108, 216}, {56, 188, 64},
    {64, 164, 176}, {232, 116, 80}, {184, 40, 184}, {208, 188, 112}, {184, 216, 40}, {112, 68, 208}, {255, 255, 255}};

// Short records move less than this on both axes.
const int32_t ShortLimit = 121;

// The picture stored beside the file.
const int32_t PictureWidth = 130, PictureHeight = 113;
const char PictureExtension[] = "bmc";

// The palette entry nearest to `rgb`, never `current`; an exact match ends the search.
int32_t NearestPaletteEntry(const ThreadRgb24 palette[PaletteColours], ThreadRgb24 rgb, int32_t current) {
    int32_t best = -1, bestDistance = 0;
    for (int32_t i = 0; i < PaletteColours; ++i) {
        if (i == current) continue;
        int32_t distance = ColourDistance(rgb, palette[i]);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        if (distance == 0) break;
    }
    return best;
}

// The picture file: the design moved by its hoop offsets, fitted and centred with its aspect
// kept, in colour on white; the colour table holds the palette's colours, then white.
void StorePicture(const Design* design, const ThreadRgb24* palette, int32_t colours, const char* path) {
    char picturePath[ZipPathSize];
    if (!ChangePathExtension(path, PictureExtension, picturePath)) return;

    ThreadRgb24 table[PaletteColours + 1];
    for (int32_t i = 0; i < colours; ++i)
        table[i] = palette[i];
    table[colours] = ThreadRgb24{255, 255, 255};
    PixelCanvas canvas;
    if (!canvas.Create(PictureWidth, PictureHeight, 8, table, colours + 1)) return;
    DesignRect source = design->extents;
    source.left += design->hoopOffsetX;
    source.right += design->hoopOffsetX;
    source.top += design->hoopOffsetY;
    source.bottom += design->hoopOffsetY;
    DesignRect picture = {0, 0, PictureWidth, PictureHeight};
    FitRectToAspect(&picture, source, 1, 1, AlignCentreAcross + AlignCentreDown);
    if (canvas.SetMapping(source, picture)) PaintStitchRecords(&canvas, design, false, false, false);
    WriteBmpFile(canvas.Dib(), canvas.DibSize(), picturePath);
}

} // namespace

Design* ReadXxxDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    *result = ResultOk;
    ByteCursor file(start, end);
    uint32_t offsetField = file.U32At(PaletteOffsetField);
    if (file.Failed()) {
        *result = ResultErrorReadingFile;
        return nullptr;
    }
    StitchSpan span = FindStitchData(file, offsetField);
    // The palette must lie wholly within the file before any colour is taken.
    uint64_t lastPaletteByte = uint64_t(span.palette) + PaletteEntriesAt + PaletteColours * PaletteEntrySize;
    if (!span.found || lastPaletteByte > file.Size()) {
        *result = ResultErrorReadingFile;
        return nullptr;
    }
    Design* design = CreateDesign(FileTypeXxx, XxxCapacity);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    int32_t palette[PaletteColours];
    for (int32_t i = 0; i < PaletteColours; ++i) {
        size_t at = span.palette + PaletteEntriesAt + size_t(i) * PaletteEntrySize;
        ThreadRgb24 rgb = {file.At(at), file.At(at + 1), file.At(at + 2)};
        palette[i] = CsdColourIndex(rgb, i, -1);
    }
    *result = DecodeStitchData(file, span, palette, design);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

int32_t WriteXxxDesign(Design* design, const char*, OutputBuffer* out, const char* path) {
    out->PutFill(0, HeaderSize);
    const uint8_t firstPosition[] = {Control, ShortJumpCode, 0x00, 0x00};
    out->PutBytes(firstPosition, sizeof firstPosition);
    const DesignRect& extents = design->extents;
    int32_t startX = (extents.left + extents.right) / 2, startY = (extents.top + extents.bottom) / 2;
    int32_t previousX = startX, previousY = startY;
    uint32_t positions = 1;
    ThreadRgb24 palette[PaletteColours];
    int32_t colours = 0, colourIndex = -1, block = 0;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        if (record.flag == ColourChange) {
            ThreadRgb24 rgb = DesignColourRgb(design, block++);
            if (colours < PaletteColours) {
                palette[colours] = rgb;
                colourIndex = colours++;
                if (positions > 1) {
                    const uint8_t code[] = {Control, NextColourCode, 0x00, 0x00};
                    out->PutBytes(code, sizeof code);
                }
            } else {
                int32_t entry = NearestPaletteEntry(palette, rgb, colourIndex);
                const uint8_t code[] = {Control, entry == colourIndex + 1 ? NextColourCode : ColourCodes[entry], 0x00, 0x00};
                out->PutBytes(code, sizeof code);
                colourIndex = entry;
            }
            continue;
        }
        if (record.flag > ColourChange) continue;
        int32_t dx = record.x - previousX, dy = previousY - record.y;
        if (dx > -ShortLimit && dx < ShortLimit && dy > -ShortLimit && dy < ShortLimit) {
            if (record.flag != Stitch) {
                out->Put8(Control);
                out->Put8(ShortJumpCode);
            }
            out->Put8(uint32_t(dx) & 0xFF);
            out->Put8(uint32_t(dy) & 0xFF);
        } else {
            out->Put8(record.flag == Stitch ? LongStitch : LongJump);
            out->Put16(uint32_t(dx) & 0xFFFF);
            out->Put16(uint32_t(dy) & 0xFFFF);
        }
        previousX = record.x;
        previousY = record.y;
        positions++;
    }
    size_t paletteOffset = out->Tell();
    out->Put8(Control);
    out->Put8(EndCode);
    out->PutBytes(PaletteLead, sizeof PaletteLead);
    for (int32_t i = 0; i < PaletteEntries; ++i) {
        ThreadRgb24 rgb = i < colours ? palette[i] : DefaultPalette[i];
        const uint8_t entry[] = {rgb.red, rgb.green, rgb.blue, 0};
        out->PutBytes(entry, sizeof entry);
    }
    out->PutBytes(PaletteClose, sizeof PaletteClose);
    size_t length = out->Tell();

    out->Seek(PositionCountField);
    out->Put32(positions);
    out->Seek(ColourCountField);
    out->Put16(uint32_t(colours));
    out->Seek(WidthField);
    out->Put16(uint32_t(extents.right - extents.left) & 0xFFFF);
    out->Seek(HeightField);
    out->Put16(uint32_t(extents.bottom - extents.top) & 0xFFFF);
    out->Seek(EndDxField);
    out->Put16(uint32_t(previousX - startX) & 0xFFFF);
    out->Seek(EndDyField);
    out->Put16(uint32_t(startY - previousY) & 0xFFFF);
    out->Seek(PaletteOffsetField);
    out->Put32(uint32_t(paletteOffset));
    out->Seek(length);

    if (path != nullptr) StorePicture(design, palette, colours, path);
    return ResultOk;
}
