#include "pes_writer.h"

#include <string.h>

#include "pec.h"
#include "pes.h"
#include "pec_writer.h"

namespace {

const char PesSignature[] = "#PES0001";
const size_t PesSignatureSize = 8;

// Header after the signature: the PEC block's offset (32-bit), the hoop code at 12, 1 at 14 and
// the number of objects at 16; the object stream starts at 18.
const uint32_t HeaderFourteen = 1;
const uint32_t ObjectCount = 1;

// Stitch object (CEmbOne) data: rectangles A and B, the transform, 1 at 0x28, width and height at
// 0x2E, the segment count at 0x3A; the segments follow at 0x3C.
const size_t OneKindField = 0x28;
const size_t OneSizeField = 0x2E;
const size_t OneSegmentCountField = 0x3A;
const size_t OneDataSize = 0x3C;

enum SegmentKind : uint32_t { SegmentStitches = 0, SegmentJump = 1 };
const int32_t SegmentPoints = 1000; // points in one segment at most, its start included

const char* const ClassNames[PesTypeCount] = {
    nullptr,   "CSewSeg",   "CSewFigSeg", "CLetter",   "CEmbRect",  "CEmbCirc", "CEmbLine",
    "CEmbOne", "CEmbNText", "CEmbDText",  "CEmbAText", "CEmbPunch", nullptr,
};

uint32_t FloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes the segments of one stitch object and collects its colour table.
class SegmentWriter {
  public:
    SegmentWriter(OutputBuffer* out, PesClassTagWriter* tags, const DesignRect& extents)
        : out_(out), tags_(tags), left_(extents.left), bottom_(extents.bottom) {}

    int32_t Segments() const { return segments_; }

    void Begin(uint32_t kind, int32_t colour, int32_t points) {
        tags_->Write(out_, PesSewSeg);
        out_->Put16(kind);
        out_->Put16(uint32_t(colour));
        out_->Put16(uint32_t(points));
        segments_++;
    }
    void Point(int32_t x, int32_t y) {
        out_->Put16(uint32_t(x - left_));
        out_->Put16(uint32_t(y - bottom_));
    }

    // Readers take the next table entry each time a segment's colour differs from the one before,
    // so the table holds one entry per change of colour between segments: a block that got no
    // segment is dropped, and a block of the same colour as the one before adds no entry.
    void Colour(int32_t colour) {
        while (entries_ > 0 && table_[entries_ - 1].segment == segments_)
            entries_--;
        if (entries_ > 0 && table_[entries_ - 1].colour == colour) return;
        table_[entries_++] = Entry{segments_, colour};
    }

    void PutColourTable() {
        out_->Put16(uint32_t(entries_));
        for (int32_t i = 0; i < entries_; ++i) {
            out_->Put16(uint32_t(table_[i].segment));
            out_->Put16(uint32_t(table_[i].colour));
        }
    }

  private:
    struct Entry {
        int32_t segment, colour;
    };

    OutputBuffer* out_;
    PesClassTagWriter* tags_;
    int32_t left_, bottom_;
    int32_t segments_ = 0;
    Entry table_[PecColourBlockRoom];
    int32_t entries_ = 0;
};

} // namespace

void PesClassTagWriter::Reset() {
    *this = PesClassTagWriter{};
}

void PesClassTagWriter::Write(OutputBuffer* out, PesObjectType type) {
    if (type <= PesEnd || type >= PesUnknown) return;
    if (index_[type] == 0) {
        const char* name = ClassNames[type];
        size_t length = strlen(name);
        out->Put16(0xFFFF);
        out->Put16(0); // schema
        out->Put16(uint32_t(length));
        out->PutBytes(name, length);
        index_[type] = ++counter_;
    } else {
        out->Put16(0x8000 | uint32_t(index_[type]));
    }
    counter_++; // the object itself
}

int32_t WritePesSegments(OutputBuffer* out, const Design* design, PesClassTagWriter* tags) {
    uint8_t colours[PecColourBlockRoom];
    if (PecColourBlocks(design, colours) < 0) return -1;
    const DesignRect& extents = design->extents;
    SegmentWriter segments(out, tags, extents);
    const StitchRecord* records = design->records;
    int32_t count = design->recordCount;

    int32_t block = 0, colour = 0;
    if (count <= 0 || records[0].flag != ColourChange) {
        colour = colours[block++];
        segments.Colour(colour);
    }
    int32_t x = extents.left, y = extents.top;
    bool first = true;
    for (int32_t i = 0; i < count;) {
        const StitchRecord& r = records[i];
        if (r.flag == ColourChange) {
            colour = colours[block++];
            segments.Colour(colour);
            i++;
            // After the first stitch a following stitch is reached by a jump of the new colour and
            // then sewn where the jump lands, as the first point of its run; a following jump is
            // written as it comes.
            if (!first && i < count && records[i].flag == Stitch) {
                segments.Begin(SegmentJump, colour, 2);
                segments.Point(x, y);
                segments.Point(records[i].x, records[i].y);
                x = records[i].x;
                y = records[i].y;
            }
            continue;
        }
        if (r.flag > ColourChange) {
            i++;
            continue;
        }
        if (first) {
            // The first needle position, whatever its flag, is reached by a jump from the
            // extents' top left corner; a first stitch is then sewn from there.
            segments.Begin(SegmentJump, colour, 2);
            segments.Point(extents.left, extents.top);
            segments.Point(r.x, r.y);
            x = r.x;
            y = r.y;
            first = false;
            if (r.flag != Stitch) {
                i++;
                continue;
            }
        } else if (r.flag == Move) {
            x = r.x;
            y = r.y;
            i++;
            continue;
        }
        // A run of stitches or of jumps, in segments that each start from the point before.
        int32_t end = i;
        while (end < count && records[end].flag == r.flag)
            end++;
        while (i < end) {
            int32_t points = end - i < SegmentPoints - 1 ? end - i : SegmentPoints - 1;
            segments.Begin(r.flag == Stitch ? SegmentStitches : SegmentJump, colour, points + 1);
            segments.Point(x, y);
            for (int32_t j = i; j < i + points; ++j)
                segments.Point(records[j].x, records[j].y);
            x = records[i + points - 1].x;
            y = records[i + points - 1].y;
            i += points;
        }
    }
    segments.PutColourTable();
    return segments.Segments();
}

int32_t WritePesDesign(Design* design, const char* label, OutputBuffer* out, const char*) {
    uint8_t colours[PecColourBlockRoom];
    if (PecColourBlocks(design, colours) < 0) return ResultNoMemory;

    // Centre the design in the canvas hoop it fits.
    const DesignRect& extents = design->extents;
    int32_t width = extents.right - extents.left, height = extents.bottom - extents.top;
    bool small = width <= PesSmallHoop.right && height <= PesSmallHoop.bottom;
    const DesignRect& hoop = small ? PesSmallCanvasHoop : PesLargeCanvasHoop;
    int32_t dx = (hoop.right - hoop.left - width) / 2 + hoop.left - extents.left;
    int32_t dy = (hoop.bottom - hoop.top - height) / 2 + hoop.top - extents.top;
    DesignRect bounds = {extents.left + dx, extents.top + dy, extents.right + dx, extents.bottom + dy};

    size_t origin = out->Tell();
    out->PutBytes(PesSignature, PesSignatureSize);
    out->Put32(0); // the PEC offset, filled in below
    out->Put16(small ? 0 : 1);
    out->Put16(HeaderFourteen);
    out->Put16(ObjectCount);

    PesClassTagWriter tags;
    tags.Reset();
    tags.Write(out, PesOne);
    size_t object = out->Tell();
    for (int rectangle = 0; rectangle < 2; ++rectangle) {
        out->Put16(uint32_t(bounds.left));
        out->Put16(uint32_t(bounds.top));
        out->Put16(uint32_t(bounds.right));
        out->Put16(uint32_t(bounds.bottom));
    }
    const float transform[] = {1.0f, 0.0f, 0.0f, 1.0f, float(extents.left + dx), float(extents.bottom + dy)};
    for (float value : transform)
        out->Put32(FloatBits(value));
    out->PutFill(0, object + OneKindField - out->Tell());
    out->Put16(1);
    out->PutFill(0, object + OneSizeField - out->Tell());
    out->Put16(uint32_t(width));
    out->Put16(uint32_t(height));
    out->PutFill(0, object + OneDataSize - out->Tell());

    int32_t segments = WritePesSegments(out, design, &tags);
    out->Put16(0);
    out->Put16(0);
    size_t pec = out->Tell();
    out->Seek(object + OneSegmentCountField);
    out->Put16(uint32_t(segments));
    out->Seek(origin + PesSignatureSize);
    out->Put32(uint32_t(pec - origin));
    out->Seek(pec);
    size_t written;
    return WritePecBlock(design, label, out, true, &written);
}
