#include "pes.h"

#include <math.h>
#include <string.h>

#include "design/byte_cursor.h"
#include "design/frame.h"
#include "pec.h"

bool forceObjectView = false;

namespace {

const size_t PecOffsetField = 8;  // 32-bit, low 24 bits used
const size_t HoopCodeByte = 12;
const size_t ObjectCountByte = 16;
const size_t FirstObject = 18;
const uint32_t EmptyStitchSection = 13; // length of a stitch section with no stitches

// Common object header.
const size_t BoundsField = 0x08; // rectangle B
const size_t TransformField = 0x10;

// Stitch object (CEmbOne).
const size_t FirstSegment = 0x3C;
const size_t SegmentHeader = 6; // kind, colour block, point count

// Other objects' data lengths and layouts.
const size_t RectLength = 0x58;
const size_t CircLength = 0x60;
const size_t LinePointCount = 0x4E, LinePoints = 0x50, LinePointSize = 14;
const size_t PunchChain = 0x2A, PunchTail = 12;
const size_t LetterCount = 0x28, FirstLetter = 0x2A, LetterData = 0x2A;
const size_t NTextBlock = 0x14, TextBlock = 0x18;

enum SegmentKind { SegmentStitches = 0, SegmentJump = 1, SegmentNotSewn = 2 };

const DesignRect WideHoop = {0, 0, 1800, 1300};

// Known class names in the order they are compared.
const struct {
    const char* name;
    PesObjectType type;
} ClassNames[] = {
    {"CEmbOne", PesOne},     {"CEmbRect", PesRect},   {"CEmbCirc", PesCirc},   {"CEmbLine", PesLine},
    {"CEmbNText", PesNText}, {"CEmbDText", PesDText}, {"CEmbAText", PesAText}, {"CEmbPunch", PesPunch},
    {"CLetter", PesLetter},  {"CSewSeg", PesSewSeg},  {"CSewFigSeg", PesSewFigSeg},
};

// The stored name is compared over its own length, so a prefix of a known name matches it.
PesObjectType TypeOfClassName(const uint8_t* name, size_t length) {
    for (const auto& known : ClassNames) {
        bool same = true;
        for (size_t i = 0; i < length; ++i) {
            if (uint8_t(known.name[i]) != name[i]) {
                same = false;
                break;
            }
            if (known.name[i] == 0) break;
        }
        if (same) return known.type;
    }
    return PesUnknown;
}

float FloatAt(ByteCursor& bytes, size_t offset) {
    uint32_t bits = bytes.U32At(offset);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Truncation toward zero that stays defined for any float a file may hold.
int32_t TruncateToInt(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return int32_t(value);
}

// The integer form of an object's transform, used for stitch objects.
struct IntTransform {
    int32_t t11, t12, t21, t22, tx, ty;

    void Apply(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const {
        int64_t px = int64_t(x) * t11 + int64_t(y) * t21 + tx;
        int64_t py = int64_t(x) * t12 + int64_t(y) * t22 + ty;
        *outX = int16_t(uint16_t(uint64_t(px)));
        *outY = int16_t(uint16_t(uint64_t(py)));
    }
};

class ObjectWalk {
  public:
    ObjectWalk(const uint8_t* start, const uint8_t* end, DesignInfo* info, Design* design, PesObjectVisitor* visitor)
        : start_(start), size_(size_t(end - start)), bytes_(start, end), info_(info), design_(design),
          visitor_(visitor) {}

    int32_t Run();

  private:
    PesObjectType Tag(size_t offset, size_t* data) {
        return tags_.Read(start_, size_, offset, data, &truncated_);
    }
    bool Failed() const { return truncated_ || bytes_.Failed(); }
    int32_t StitchObject(size_t data, size_t* length);
    // Steps over a chain of segments of one class from `offset`; answers where the chain ends.
    size_t SkipChain(size_t offset, PesObjectType chainType);
    int32_t LetteringLength(size_t data, PesObjectType type, size_t* length);

    const uint8_t* start_;
    size_t size_;
    ByteCursor bytes_;
    DesignInfo* info_;
    Design* design_;
    PesObjectVisitor* visitor_;
    PesTagReader tags_;
    bool truncated_ = false;
    bool outOfMemory_ = false;
};

int32_t ObjectWalk::Run() {
    *info_ = DesignInfo{};
    info_->fileType = FileTypePes;
    int32_t hoopCode = bytes_.At(HoopCodeByte);
    info_->hoop = hoopCode == 1 ? PesLargeCanvasHoop : PesSmallCanvasHoop;
    int32_t objects = bytes_.At(ObjectCountByte);
    if (bytes_.Failed()) return ResultErrorReadingFile;
    DesignRect bounds = {};
    tags_.Reset();

    size_t offset = FirstObject;
    for (int32_t object = 1; object <= objects; ++object) {
        size_t data;
        PesObjectType type = Tag(offset, &data);
        if (Failed()) return ResultErrorReadingFile;
        if (type == PesEnd || type == PesUnknown) break;
        if (type != PesOne) {
            info_->stitchCountUnknown = 1;
            if (design_ != nullptr) return ResultObjectBased;
        }
        DesignRect b = {bytes_.S16At(data + BoundsField), bytes_.S16At(data + BoundsField + 2),
                        bytes_.S16At(data + BoundsField + 4), bytes_.S16At(data + BoundsField + 6)};
        if (bytes_.Failed()) return ResultErrorReadingFile;
        UnionRectInto(&bounds, b);

        size_t length = 0;
        int32_t result = ResultOk;
        switch (type) {
        case PesRect:
            length = RectLength;
            break;
        case PesCirc:
            length = CircLength;
            break;
        case PesLine: {
            int32_t points = bytes_.S16At(data + LinePointCount);
            length = LinePoints + LinePointSize * size_t(points > 0 ? points : 0);
            break;
        }
        case PesOne:
            result = StitchObject(data, &length);
            break;
        case PesNText:
        case PesDText:
        case PesAText:
            result = LetteringLength(data, type, &length);
            break;
        case PesPunch:
            length = SkipChain(data + PunchChain, PesSewFigSeg) + PunchTail - data;
            break;
        default:
            // Segments and letters have no meaning at the top level and no length to step over.
            length = 0;
            break;
        }
        if (result != ResultOk) return result;
        if (outOfMemory_) return ResultNoMemory;
        if (Failed()) return ResultErrorReadingFile;
        if (length == 0) break;
        if (visitor_ != nullptr && length <= size_ - data) visitor_->Object(type, data, length, &tags_);
        offset = data + length;
    }

    info_->extents = bounds;
    info_->width = bounds.right - bounds.left;
    info_->height = bounds.bottom - bounds.top;
    if (design_ != nullptr) {
        design_->extents = bounds;
        design_->stitchCount = info_->stitchCount;
        design_->hoop = info_->hoop;
        design_->pesHoopCode = hoopCode;
    }
    return ResultOk;
}

size_t ObjectWalk::SkipChain(size_t offset, PesObjectType chainType) {
    for (;;) {
        size_t data;
        if (Tag(offset, &data) != chainType || Failed()) return offset;
        uint32_t points = bytes_.U16At(data + 4);
        if (bytes_.Failed()) return offset;
        offset = data + SegmentHeader + 4 * size_t(points);
    }
}

int32_t ObjectWalk::LetteringLength(size_t data, PesObjectType type, size_t* length) {
    int32_t letters = bytes_.S16At(data + LetterCount);
    size_t offset = data + FirstLetter;
    for (int32_t i = 0; i < letters; ++i) {
        size_t letter;
        if (Tag(offset, &letter) != PesLetter || Failed()) break;
        offset = SkipChain(letter + LetterData, PesSewSeg);
        if (Failed()) return ResultErrorReadingFile;
    }
    uint32_t lineStarts = bytes_.U16At(offset);
    offset += 2 + 2 * size_t(lineStarts);
    offset += type == PesNText ? NTextBlock : TextBlock;
    if (offset > size_) return ResultErrorReadingFile;
    *length = offset - data;
    return ResultOk;
}

int32_t ObjectWalk::StitchObject(size_t data, size_t* length) {
    size_t first;
    if (Tag(data + FirstSegment, &first) != PesSewSeg) {
        // Not a stitch object after all: it adds nothing and its length is unknown.
        *length = 0;
        return Failed() ? ResultErrorReadingFile : ResultOk;
    }
    // First pass: the stitch count and where the colour table starts.
    size_t colourTable = SkipChain(data + FirstSegment, PesSewSeg);
    if (Failed()) return ResultErrorReadingFile;
    for (size_t offset = data + FirstSegment; offset < colourTable;) {
        size_t segment;
        Tag(offset, &segment);
        uint32_t points = bytes_.U16At(segment + 4);
        info_->stitchCount += int32_t(points);
        offset = segment + SegmentHeader + 4 * size_t(points);
    }
    uint32_t entries = bytes_.U16At(colourTable);
    if (bytes_.Failed()) return ResultErrorReadingFile;
    *length = colourTable + 2 + 4 * size_t(entries) - data;

    IntTransform transform = {TruncateToInt(FloatAt(bytes_, data + TransformField)),
                              TruncateToInt(FloatAt(bytes_, data + TransformField + 4)),
                              TruncateToInt(FloatAt(bytes_, data + TransformField + 8)),
                              TruncateToInt(FloatAt(bytes_, data + TransformField + 12)),
                              TruncateToInt(FloatAt(bytes_, data + TransformField + 16)),
                              TruncateToInt(FloatAt(bytes_, data + TransformField + 20))};

    // Second pass: colours, and the records for a design.
    size_t colourStep = 0;
    uint32_t previousBlock = 0;
    bool firstSegment = true;
    for (size_t offset = data + FirstSegment; offset < colourTable;) {
        size_t segment;
        Tag(offset, &segment);
        uint32_t kind = bytes_.U16At(segment);
        uint32_t block = bytes_.U16At(segment + 2);
        uint32_t points = bytes_.U16At(segment + 4);
        // A segment of the block before adds no colour: not even at the palette's limit, where
        // asking for its colour again would count as one too many.
        bool newBlock = firstSegment || block != previousBlock;
        if (block != previousBlock) colourStep++;
        previousBlock = block;
        // The segment's colour: the word 4 * step bytes into the colour table.
        int32_t colour = int32_t(bytes_.U16At(colourTable + 4 * colourStep));
        if (bytes_.Failed()) return ResultErrorReadingFile;
        bool leadingJump = firstSegment && kind == SegmentJump;
        if (leadingJump) kind = SegmentNotSewn;
        firstSegment = false;
        offset = segment + SegmentHeader + 4 * size_t(points);

        if (design_ == nullptr) {
            AddColour(info_, colour, FileTypePes);
            continue;
        }
        for (uint32_t i = 0; i < points; ++i) {
            if (i == 0 && leadingJump) continue;
            if (i == 1 && newBlock && !AppendColourChange(design_, colour)) {
                outOfMemory_ = true;
                return ResultNoMemory;
            }
            if (i >= 1 && kind == SegmentNotSewn) break;
            int32_t x, y;
            size_t point = segment + SegmentHeader + 4 * size_t(i);
            transform.Apply(bytes_.S16At(point), bytes_.S16At(point + 2), &x, &y);
            if (bytes_.Failed()) return ResultErrorReadingFile;
            uint8_t flag = i == 0 ? Move : kind == SegmentJump ? Jump : Stitch;
            if (!AppendRecord(design_, x, y, flag)) {
                outOfMemory_ = true;
                return ResultNoMemory;
            }
            design_->stitchCount++;
        }
        if (points <= 1 && newBlock && !AppendColourChange(design_, colour)) {
            outOfMemory_ = true;
            return ResultNoMemory;
        }
    }
    return ResultOk;
}

// Turns a card-data design by 90 degrees about the centre of its extents, for the 180 x 130 mm hoop.
void TurnForWideHoop(Design* design) {
    DesignRect e = design->extents;
    int32_t cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) continue;
        int32_t x = r.x, y = r.y;
        r.x = int16_t(cx + y - cy);
        r.y = int16_t(cy + cx - x);
    }
    DesignRect turned = {cx + e.top - cy, cy + cx - e.right, cx + e.bottom - cy, cy + cx - e.left};
    design->extents = turned;
    design->info.extents = turned;
    int32_t width = design->info.width;
    design->info.width = design->info.height;
    design->info.height = width;
}

uint32_t PecOffset(ByteCursor& bytes) { return bytes.U32At(PecOffsetField) & 0xFFFFFF; }

} // namespace

void PesTagReader::Reset() {
    *this = PesTagReader{};
}

PesObjectType PesTagReader::Read(const uint8_t* bytes, size_t size, size_t offset, size_t* data, bool* truncated) {
    ByteCursor cursor(bytes, bytes + size);
    uint32_t word = cursor.U16At(offset);
    bool further = !anyRead_ || offset > furthest_;
    if (further) {
        furthest_ = offset;
        anyRead_ = true;
    }
    PesObjectType type = PesEnd;
    if (word == 0xFFFF) {
        uint32_t nameLength = cursor.U16At(offset + 4);
        if (cursor.Failed() || offset + 6 + nameLength > size) {
            *truncated = true;
            return PesEnd;
        }
        type = TypeOfClassName(bytes + offset + 6, nameLength);
        *data = offset + 6 + nameLength;
        if (further) {
            counter_++;
            slots_[type] = counter_;
            counter_++;
        }
    } else if ((word & 0xF000) == 0x8000) {
        int32_t index = int32_t(word & 0x0FFF);
        type = PesUnknown;
        if (index == 0) {
            type = PesEnd;
        } else {
            for (int32_t t = 0; t < PesTypeCount; ++t)
                if (slots_[t] == index) {
                    type = PesObjectType(t);
                    break;
                }
        }
        *data = offset + 2;
        if (further) counter_++;
    }
    if (cursor.Failed()) {
        *truncated = true;
        return PesEnd;
    }
    return type;
}

int32_t PesVersion(const uint8_t* start, const uint8_t* end) {
    if (end - start >= 7 && memcmp(start, "#PES002", 7) == 0) return 2;
    return 1;
}

namespace {

// True when the card data the header points to lies past the end of the file, or its stitch
// section runs on past it: the file was cut short, unless its objects are the design.
bool PesCardDataCutShort(const uint8_t* start, const uint8_t* end) {
    ByteCursor bytes(start, end);
    size_t block = PecOffset(bytes);
    if (bytes.Failed() || block < FirstObject) return false;
    uint32_t length = bytes.U24At(block + 0x202);
    return bytes.Failed() || uint64_t(block) + 0x202 + length > bytes.Size();
}

// Counts the objects a walk steps over.
class ObjectCounter : public PesObjectVisitor {
  public:
    void Object(PesObjectType, size_t, size_t, PesTagReader*) override { count++; }
    int32_t count = 0;
};

} // namespace

bool PesHasNoCardStitches(const uint8_t* start, const uint8_t* end) {
    ByteCursor bytes(start, end);
    size_t block = PecOffset(bytes);
    // Some programs that write only stitch objects leave the offset 0 or point it into the
    // header: there is no card data to decode there, only the header's own bytes.
    if (!bytes.Failed() && block < FirstObject) return true;
    uint32_t length = bytes.U24At(block + 0x202);
    // Card data whose stitches run on past the end of the file was cut short: what is there is
    // not the design (a design turned for the wide hoop would even turn about another centre).
    return bytes.Failed() || length == EmptyStitchSection || PesCardDataCutShort(start, end);
}

int32_t WalkPesObjects(const uint8_t* start, const uint8_t* end, DesignInfo* info, Design* design,
                       PesObjectVisitor* visitor) {
    ObjectWalk walk(start, end, info, design, visitor);
    return walk.Run();
}

Design* ReadPesDesign(const uint8_t* start, const uint8_t* end, ByteSource* source, int32_t* result) {
    *result = ResultOk;
    if (end - start < 4 || memcmp(start, "#PES", 4) != 0) {
        *result = ResultCorruptedFile;
        return nullptr;
    }
    int32_t version = PesVersion(start, end);
    bool noCardStitches = PesHasNoCardStitches(start, end);
    Design* design;
    if (!noCardStitches && !forceObjectView) {
        design = CreateDesign(FileTypePec, 10000);
        if (design == nullptr) {
            *result = ResultNoMemory;
            return nullptr;
        }
        ByteCursor bytes(start, end);
        *result = DecodePecBlock(start + PecOffset(bytes), end, design, true);
        if (*result != ResultOk) {
            FreeDesign(design);
            return nullptr;
        }
        int32_t hoopCode = start[HoopCodeByte];
        if (hoopCode == 180) {
            design->hoop = WideHoop;
            TurnForWideHoop(design);
        } else {
            design->hoop = hoopCode == 1 || hoopCode == 130 ? PesLargeHoop : PesSmallHoop;
        }
        // The header's hoop replaces the one the decoder chose, so centre the design in it.
        ComputeHoopOffsets(design);
    } else {
        design = CreateDesign(FileTypePes, 0);
        if (design == nullptr) {
            *result = ResultNoMemory;
            return nullptr;
        }
        ObjectCounter objects;
        *result = WalkPesObjects(start, end, &design->info, nullptr, &objects);
        // A file without its card data, or with it cut short, whose objects hold nothing
        // either (as the objects of the later versions read) is a damaged file, not an empty
        // design.
        if (*result == ResultOk && objects.count == 0 && PesCardDataCutShort(start, end))
            *result = ResultErrorReadingFile;
        if (*result != ResultOk) {
            FreeDesign(design);
            return nullptr;
        }
        design->extents = design->info.extents;
        design->hoop = design->info.hoop;
        design->stitchCount = design->info.stitchCount;
        design->info.noCardData = noCardStitches ? 1 : 0;
        if (source != nullptr) {
            // The design keeps the file's bytes to be drawn from its objects later.
            design->source = *source;
            design->source.kind |= ByteSourceEmbedded;
            *source = ByteSource{};
        }
    }
    design->pesVersion = version;
    return design;
}

void* LoadPesFile(const char* path, char* name, int32_t, int32_t* result, int32_t resource) {
    *result = ResultOk;
    ByteSource* source = OpenDesignBytes(path, name, FileTypePes, resource);
    if (source == nullptr) {
        *result = ResultFileNotFound;
        return nullptr;
    }
    Design* design = ReadPesDesign(source->start, source->end, source, result);
    CloseDesignBytes(source);
    return design;
}

Design* ReadPesObjects(const uint8_t* start, const uint8_t* end, int32_t* result) {
    if (end - start < 8 || memcmp(start, "#PES0001", 8) != 0) {
        *result = ResultCorruptedFile;
        return nullptr;
    }
    Design* design = CreateDesign(FileTypePes, 1000);
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    design->noCardStitches = PesHasNoCardStitches(start, end) ? 1 : 0;
    *result = WalkPesObjects(start, end, &design->info, design);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}
