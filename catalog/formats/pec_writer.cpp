#include "pec_writer.h"

#include <stdlib.h>
#include <string.h>

#include "design/arithmetic.h"
#include "design/threads.h"

namespace {

const char PecSignature[] = "#PEC0001";
const size_t PecSignatureSize = 8;

// Block header, offsets from the block's start; the first 0x200 bytes are spaces where nothing
// else is written.
const size_t HeaderSize = 0x200;
const size_t LabelRoom = 16; // after "LA:"
const size_t LabelEndByte = 0x13;
const size_t ThumbnailShapeField = 0x20; // 0xFF, 0x00, bytes per thumbnail row, thumbnail rows
const size_t ColourCountByte = 0x30;     // colour blocks - 1, then one PEC colour number per block
const size_t StitchSection = 0x200;
const size_t StitchLengthField = 0x202;  // 24-bit: from 0x200 up to and including the end byte
const uint8_t StitchSectionMark = 0x31;  // at 0x205
const uint8_t SizeMark[] = {0xFF, 0xF0}; // at 0x206, then the design's width and height
const uint8_t StartMark[] = {0xE0, 0x01, 0xB0, 0x01};

// Stitch stream codes.
const uint8_t EndOfStitches = 0xFF;
const uint8_t ColourChangeCode[] = {0xFE, 0xB0};
const uint8_t LongForm = 0x80;
const uint8_t TrimFlag = 0x10; // a move, and the first stitch of the design and of each colour block
const uint8_t JumpFlag = 0x20;
const int32_t ShortLow = -64, ShortHigh = 63;
const int32_t LongLow = -2048, LongHigh = 2047;

// Thumbnails: 48 x 38 pixels, 6 bytes a row with bit 0 the leftmost pixel; the design is drawn
// into the 40 x 30 pixels inside the frame, from column and row 4.
const int32_t ThumbnailColumns = 48;
const int32_t ThumbnailRows = 38;
const int32_t ThumbnailRowBytes = 6;
const size_t ThumbnailSize = ThumbnailRows * ThumbnailRowBytes; // 228
const int32_t ThumbnailInset = 4;
const int32_t ThumbnailScale = 30;  // pixels across the mapped height
const int32_t ThumbnailLeast = 700; // the mapped area is at least 70 mm each way

struct Pixel {
    int32_t column, row;
};
// The rounded frame every cleared grid receives, besides rows 1 and 36 (columns 4..43) and
// columns 1 and 46 (rows 4..33).
const Pixel FrameCorners[] = {{3, 2}, {2, 3}, {44, 2}, {45, 3}, {3, 35}, {2, 34}, {44, 35}, {45, 34}};

// The pixels of one colour block and the packed thumbnails (0 for the whole design).
class Thumbnails {
  public:
    bool Open(int32_t blocks, const DesignRect& extents) {
        count_ = size_t(blocks) + 1;
        packed_ = static_cast<uint8_t*>(calloc(count_, ThumbnailSize));
        grid_ = static_cast<uint8_t*>(calloc(ThumbnailRows, ThumbnailColumns));
        if (packed_ == nullptr || grid_ == nullptr) return false;
        Map(extents);
        Clear();
        return true;
    }
    ~Thumbnails() {
        free(packed_);
        free(grid_);
    }

    void Draw(int32_t x, int32_t y) {
        int32_t column = MulDivRound(x - left_, ThumbnailScale, height_) + ThumbnailInset;
        int32_t row = MulDivRound(y - top_, ThumbnailScale, height_) + ThumbnailInset;
        if (column >= 0 && column < ThumbnailColumns && row >= 0 && row < ThumbnailRows)
            grid_[row * ThumbnailColumns + column] = 1;
    }

    // Packs the grid into thumbnail `index` (1.. for the blocks), ORs it into thumbnail 0 and
    // clears the grid for the next block.
    void Pack(int32_t index) {
        if (index < 1 || size_t(index) >= count_) return;
        uint8_t* thumbnail = packed_ + size_t(index) * ThumbnailSize;
        for (int32_t row = 0; row < ThumbnailRows; ++row)
            for (int32_t column = 0; column < ThumbnailColumns; ++column) {
                if (!grid_[row * ThumbnailColumns + column]) continue;
                size_t at = size_t(row * ThumbnailRowBytes + column / 8);
                uint8_t bit = uint8_t(1 << (column % 8));
                thumbnail[at] |= bit;
                packed_[at] |= bit;
            }
        Clear();
    }

    void Put(OutputBuffer* out) const { out->PutBytes(packed_, count_ * ThumbnailSize); }

  private:
    // The extents, grown to at least 700 each way and then to the 4 : 3 shape of the drawing
    // area around their centre; both axes are scaled by its height.
    void Map(const DesignRect& extents) {
        int32_t left = extents.left, top = extents.top;
        int32_t width = extents.right - extents.left, height = extents.bottom - extents.top;
        if (width < ThumbnailLeast) {
            int32_t grow = (ThumbnailLeast - width) / 2;
            left -= grow;
            width += 2 * grow;
        }
        if (height < ThumbnailLeast) {
            int32_t grow = (ThumbnailLeast - height) / 2;
            top -= grow;
            height += 2 * grow;
        }
        int32_t shapedWidth = width, shapedHeight = width * 3 / 4;
        if (height > shapedHeight) {
            shapedWidth = height * 4 / 3;
            shapedHeight = height;
        }
        left_ = left + (width - shapedWidth) / 2;
        top_ = top + (height - shapedHeight) / 2;
        height_ = shapedHeight;
    }

    void Clear() {
        memset(grid_, 0, size_t(ThumbnailRows) * ThumbnailColumns);
        for (int32_t column = 4; column <= 43; ++column) {
            Set(column, 1);
            Set(column, 36);
        }
        for (int32_t row = 4; row <= 33; ++row) {
            Set(1, row);
            Set(46, row);
        }
        for (const Pixel& p : FrameCorners)
            Set(p.column, p.row);
    }
    void Set(int32_t column, int32_t row) { grid_[row * ThumbnailColumns + column] = 1; }

    uint8_t* packed_ = nullptr;
    uint8_t* grid_ = nullptr;
    size_t count_ = 0;
    int32_t left_ = 0, top_ = 0, height_ = 1;
};

void PutLong(OutputBuffer* out, int32_t value, uint8_t flags) {
    out->Put8(LongForm | flags | ((uint32_t(value) >> 8) & 0x0F));
    out->Put8(uint32_t(value) & 0xFF);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

// Encodes needle positions as displacements from the previous one, x before y.
class StitchStream {
  public:
    StitchStream(OutputBuffer* out, int32_t x, int32_t y) : out_(out), x_(x), y_(y) {}

    // The next record starts a colour block: it is written long with the trim flag.
    void MarkStart() { start_ = true; }

    void Write(uint8_t flag, int32_t x, int32_t y) {
        int32_t dx = x - x_, dy = y - y_;
        // A design that fits the PEC hoops never moves more than the long form holds; a larger
        // one reaches the point by jumps first rather than writing a wrapped displacement.
        while (dx < LongLow || dx > LongHigh || dy < LongLow || dy > LongHigh) {
            int32_t stepX = Clamp(dx, -LongHigh, LongHigh), stepY = Clamp(dy, -LongHigh, LongHigh);
            uint8_t flags = start_ || flag == Move ? TrimFlag : JumpFlag;
            PutLong(out_, stepX, flags);
            PutLong(out_, stepY, flags);
            dx -= stepX;
            dy -= stepY;
        }
        if (flag == Stitch && !start_) {
            PutCoordinate(dx);
            PutCoordinate(dy);
        } else {
            uint8_t flags = start_ || flag == Move ? TrimFlag : JumpFlag;
            start_ = false;
            PutLong(out_, dx, flags);
            PutLong(out_, dy, flags);
            // A flagged record only places the needle: a Stitch that starts a colour block is
            // sewn where it lands, as a stitch of no length.
            if (flag == Stitch) {
                PutCoordinate(0);
                PutCoordinate(0);
            }
        }
        x_ = x;
        y_ = y;
    }

  private:
    void PutCoordinate(int32_t value) {
        if (value >= ShortLow && value <= ShortHigh)
            out_->Put8(uint32_t(value) & 0x7F);
        else
            PutLong(out_, value, 0);
    }

    OutputBuffer* out_;
    int32_t x_, y_;
    bool start_ = true;
};

// Stitches before the first ColourChange record (a design no reader makes) form a block of their own.
bool StartsWithoutColour(const Design* design) {
    return design->recordCount <= 0 || design->records[0].flag != ColourChange;
}

} // namespace

int32_t PecColourBlocks(const Design* design, uint8_t numbers[PecColourBlockRoom]) {
    int32_t blocks = 0, previous = -1, k = 0;
    bool implicit = StartsWithoutColour(design);
    for (int32_t i = implicit ? -1 : 0; i < design->recordCount; ++i) {
        if (i >= 0 && design->records[i].flag != ColourChange) continue;
        if (blocks == PecColourBlockRoom) return -1;
        // k is the colour-list position: the number of ColourChange records before this one. A
        // PEC palette colour keeps its number, so that rewriting a PES or PEC design keeps its
        // applique steps (62..64), which the nearest-colour match would turn into threads.
        int32_t index = k < design->info.colourCount && k < DesignColourRoom ? design->info.colours[k] : 0;
        int32_t number = index >= PecFirstThreadIndex && index <= PecLastThreadIndex && index != previous
                             ? index
                             : MatchThread(design, k, previous, FileTypePes, PecMatchTable, PecMatchRows);
        if (i >= 0) k++;
        numbers[blocks++] = uint8_t(number);
        previous = number;
    }
    return blocks;
}

int32_t WritePecBlock(const Design* design, const char* label, OutputBuffer* out, bool blockOnly,
                      size_t* written) {
    *written = 0;
    uint8_t colours[PecColourBlockRoom];
    int32_t blocks = PecColourBlocks(design, colours);
    if (blocks < 0) return ResultNoMemory;
    const DesignRect& extents = design->extents;
    Thumbnails thumbnails;
    if (!thumbnails.Open(blocks, extents)) return ResultNoMemory;

    size_t origin = out->Tell();
    if (!blockOnly) out->PutBytes(PecSignature, PecSignatureSize);
    size_t block = out->Tell();
    out->PutFill(' ', HeaderSize);
    out->Seek(block);
    out->PutBytes("LA:", 3);
    size_t labelLength = label != nullptr ? strlen(label) : 0;
    if (labelLength > 0) out->PutBytes(label, labelLength < LabelRoom ? labelLength : LabelRoom);
    out->Seek(block + LabelEndByte);
    out->Put8(0x0D);
    out->Seek(block + ThumbnailShapeField);
    const uint8_t shape[] = {0xFF, 0x00, ThumbnailRowBytes, ThumbnailRows};
    out->PutBytes(shape, sizeof shape);
    out->Seek(block + ColourCountByte);
    out->Put8(uint32_t(blocks - 1));
    out->PutBytes(colours, size_t(blocks));

    out->Seek(block + StitchSection);
    out->Put16(0);
    out->Put24(0); // the stitch length, filled in at the end
    out->Put8(StitchSectionMark);
    out->PutBytes(SizeMark, sizeof SizeMark);
    out->Put16(uint32_t(extents.right - extents.left));
    out->Put16(uint32_t(extents.bottom - extents.top));
    out->PutBytes(StartMark, sizeof StartMark);

    StitchStream stream(out, extents.left, extents.top);
    int32_t colourChanges = StartsWithoutColour(design) ? 1 : 0;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) {
            // Blocks after the first are announced with 0xFE 0xB0 and a byte 2, 1, 2, 1, ...
            if (++colourChanges == 1) continue;
            out->PutBytes(ColourChangeCode, sizeof ColourChangeCode);
            out->Put8(uint32_t((colourChanges - 1) % 2 + 1));
            stream.MarkStart();
            thumbnails.Pack(colourChanges - 1);
            continue;
        }
        if (r.flag > ColourChange) continue;
        // A run of jumps is written as one jump to its last point.
        if (r.flag == Jump && i + 1 < design->recordCount && design->records[i + 1].flag == Jump) continue;
        stream.Write(r.flag, r.x, r.y);
        thumbnails.Draw(r.x, r.y);
    }
    out->Put8(EndOfStitches);
    size_t end = out->Tell();
    out->Seek(block + StitchLengthField);
    out->Put24(uint32_t(end - (block + StitchSection)));
    out->Seek(end);
    thumbnails.Pack(colourChanges);
    thumbnails.Put(out);
    *written = out->Tell() - origin;
    return ResultOk;
}

int32_t WritePecDesign(Design* design, const char* label, OutputBuffer* out, const char*) {
    size_t written;
    return WritePecBlock(design, label, out, false, &written);
}
