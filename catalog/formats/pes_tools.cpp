#include "pes_tools.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "design/frame.h"
#include "pes.h"
#include "design/type_handlers.h"

namespace {

const size_t HoopCodeByte = 12;

enum NeededHoop : int32_t { SmallHoopCode = 0, LargeHoopCode = 1, NoHoop = 2 };
// Hoop code of the 180 x 130 mm hoop: the catalog shows such card data turned by 90 degrees.
const int32_t WideHoopCode = 180;

// The hoops the fit test measures against, in PES canvas units. They are one unit larger each
// way than the canvas hoops the writer centres designs in.
const DesignRect FitSmallHoop = {500, 500, 1500, 1500};
const DesignRect FitLargeHoop = {350, 100, 1650, 1900};
const int32_t SmallHoopSide = 1000;
const int32_t LargeHoopWidth = 1300, LargeHoopHeight = 1800;

// A file's bytes (plain file or ZIP entry) for as long as a worker needs them.
class PesFileBytes {
  public:
    explicit PesFileBytes(const char* path) : source_(OpenDesignBytes(path, nullptr, FileTypePes, 0)) {}
    ~PesFileBytes() { CloseDesignBytes(source_); }
    PesFileBytes(const PesFileBytes&) = delete;
    PesFileBytes& operator=(const PesFileBytes&) = delete;

    bool Loaded() const { return source_ != nullptr; }
    const uint8_t* Start() const { return source_->start; }
    const uint8_t* End() const { return source_->end; }
    size_t Size() const { return size_t(source_->end - source_->start); }

  private:
    ByteSource* source_;
};

// A design freed when the worker is done with it.
class OwnedDesign {
  public:
    explicit OwnedDesign(Design* design) : design_(design) {}
    ~OwnedDesign() { FreeDesign(design_); }
    OwnedDesign(const OwnedDesign&) = delete;
    OwnedDesign& operator=(const OwnedDesign&) = delete;

    Design* operator->() const { return design_; }
    Design* Get() const { return design_; }

  private:
    Design* design_;
};

bool HasStitches(const Design* design) {
    for (int32_t i = 0; i < design->recordCount; ++i)
        if (design->records[i].flag == Stitch) return true;
    return false;
}

// The canvas area a design loaded from its stitch objects covers: the objects' bounds, widened to
// every needle position, since some programs leave an object's bounds empty.
DesignRect CoveredArea(const Design* design) {
    DesignRect area = design->extents;
    bool empty = area.right <= area.left || area.bottom <= area.top;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag != Move && r.flag != Stitch) continue;
        if (empty) area = DesignRect{r.x, r.y, r.x, r.y};
        empty = false;
        GrowExtents(area, r.x, r.y);
    }
    return area;
}

// The object-only loader puts the Move to the first segment's start before that segment's colour
// change. The writers would take records ahead of the first colour change for a colour block of
// their own, so the colour change goes first.
void PutFirstColourFirst(Design* design) {
    for (int32_t i = 0; i < design->recordCount; ++i) {
        StitchRecord r = design->records[i];
        if (r.flag == Stitch) return;
        if (r.flag == ColourChange) {
            memmove(design->records + 1, design->records, size_t(i) * sizeof(StitchRecord));
            design->records[0] = r;
            return;
        }
    }
}

// Writes a design loaded from the stitch objects back to its file as PES.
int32_t WriteObjectDesign(Design* design, const char* path) {
    PutFirstColourFirst(design);
    return WriteDesign(design, path, nullptr, FileTypePes, false);
}

bool LiesInside(const DesignRect& area, const DesignRect& hoop) {
    return area.left >= hoop.left && area.top >= hoop.top && area.right <= hoop.right &&
           area.bottom <= hoop.bottom;
}

// Writes the file again with its hoop byte set to `code`, every other byte as it was.
int32_t PatchHoopCode(const char* path, const PesFileBytes& file, int32_t code) {
    uint8_t* bytes = static_cast<uint8_t*>(malloc(file.Size()));
    if (bytes == nullptr) return ResultNoMemory;
    memcpy(bytes, file.Start(), file.Size());
    bytes[HoopCodeByte] = uint8_t(code);
    int32_t result = StoreOutputFile(path, bytes, file.Size());
    free(bytes);
    return result;
}

// Reads a PES file through its card data when it has any, whatever the object-view switch says.
// Card data for the 180 x 130 mm hoop is read as stored, not turned as the catalog shows it.
Design* ReadStoredCardData(const PesFileBytes& file, int32_t* result) {
    uint8_t* bytes = static_cast<uint8_t*>(malloc(file.Size()));
    if (bytes == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    memcpy(bytes, file.Start(), file.Size());
    if (file.Size() > HoopCodeByte && bytes[HoopCodeByte] == WideHoopCode)
        bytes[HoopCodeByte] = LargeHoopCode;
    bool objectView = forceObjectView;
    forceObjectView = false;
    Design* design = ReadPesDesign(bytes, bytes + file.Size(), nullptr, result);
    forceObjectView = objectView;
    free(bytes);
    return design;
}

// Writes a design read from card data back to its file as PES, as WriteDesign would, but with
// `hoopCode` in the header when it is the code of the 180 x 130 mm hoop: the card data is
// stored the same way round as before, and is shown turned as before.
int32_t WriteCardDesign(Design* design, const char* path, int32_t hoopCode) {
    if (hoopCode != WideHoopCode) return WriteDesign(design, path, nullptr, FileTypePes, false);
    char label[DesignNameSize];
    CopyDesignName(label, PathFileName(path));
    char* dot = strrchr(label, '.');
    if (dot != nullptr) *dot = 0;
    OutputBuffer out;
    int32_t result = EncodeDesign(design, label, FileTypePes, nullptr, &out);
    if (result != ResultOk) return result;
    out.Seek(HoopCodeByte);
    out.Put8(uint32_t(hoopCode));
    if (out.Overflowed()) return ResultNoMemory;
    return StoreOutputFile(path, out.Data(), out.Size());
}

} // namespace

int32_t FitPesHoop(const char* path, bool smallHoopOnly) {
    PesFileBytes file(path);
    if (!file.Loaded()) return FitHoopNotRead;
    int32_t result;
    OwnedDesign design(ReadPesObjects(file.Start(), file.End(), &result));
    if (design.Get() == nullptr) return FitHoopNotRead;
    // Without stitches in its objects there is neither a size to fit nor a design to write.
    if (!HasStitches(design.Get())) return PesToolNoStitches;

    DesignRect area = CoveredArea(design.Get());
    int32_t width = area.right - area.left, height = area.bottom - area.top;
    int32_t needed = SmallHoopCode;
    if (width > LargeHoopWidth || height > LargeHoopHeight)
        needed = NoHoop;
    else if (width > SmallHoopSide || height > SmallHoopSide)
        needed = LargeHoopCode;
    if (smallHoopOnly && needed == LargeHoopCode) needed = NoHoop;

    bool cardStitches = design->noCardStitches == 0;
    if (needed == design->pesHoopCode && cardStitches) return FitHoopAlreadyFits;
    if (needed == NoHoop) return FitHoopTooLarge;
    // The card data stays right for the new hoop when the design already lies inside it. Only the
    // hoop byte is patched, in a plain file and in a ZIP entry alike: rewriting the file from its
    // objects would lose what only the card data holds (tie-in stitches stacked on one point).
    if (cardStitches &&
        LiesInside(area, needed == SmallHoopCode ? FitSmallHoop : FitLargeHoop))
        return PatchHoopCode(path, file, needed) == ResultOk ? FitHoopAdjusted : FitHoopNotWritten;
    if (design->info.tooManyColours) return FitHoopTooManyColours;
    return WriteObjectDesign(design.Get(), path) == ResultOk ? FitHoopAdjusted : FitHoopNotWritten;
}

int32_t FixPesCardData(const char* path) {
    forceObjectView = false;
    PesFileBytes file(path);
    if (!file.Loaded()) return FixCardDataNotRead;
    int32_t result;
    {
        OwnedDesign card(ReadPesDesign(file.Start(), file.End(), nullptr, &result));
        if (card.Get() == nullptr) return FixCardDataNotRead;
        if (!card->info.noCardData && !card->info.badCardData) return FixCardDataSound;
        if (card->info.tooManyColours) return FixCardDataTooManyColours;
    }
    OwnedDesign design(ReadPesObjects(file.Start(), file.End(), &result));
    if (design.Get() == nullptr) return FixCardDataNotRead;
    // Card data made from objects without stitches would hold nothing: what there is stays.
    if (!HasStitches(design.Get())) return PesToolNoStitches;
    DesignRect area = CoveredArea(design.Get());
    if (area.right - area.left > LargeHoopWidth || area.bottom - area.top > LargeHoopHeight)
        return FixCardDataTooLarge;
    return WriteObjectDesign(design.Get(), path) == ResultOk ? FixCardDataFixed : FixCardDataNotWritten;
}

int32_t ConvertPesToVersion1(const char* path) {
    PesFileBytes file(path);
    if (!file.Loaded()) return Version2To1NotRead;
    int32_t result;
    OwnedDesign design(ReadStoredCardData(file, &result));
    if (design.Get() == nullptr) return Version2To1NotRead;
    if (design->pesVersion == 1) return Version2To1AlreadyVersion1;
    // A file with no stitches in its card data is read from its objects, which give no records:
    // written out it would be an empty design.
    if (design->records == nullptr || !HasStitches(design.Get())) return PesToolNoStitches;
    if (design->info.tooManyColours) return Version2To1TooManyColours;
    int32_t hoopCode = file.Size() > HoopCodeByte ? file.Start()[HoopCodeByte] : 0;
    return WriteCardDesign(design.Get(), path, hoopCode) == ResultOk ? Version2To1Converted
                                                                     : Version2To1NotWritten;
}

int32_t RunPesTool(PesTool tool, const char* path, bool smallHoopOnly, PesToolCounts* counts) {
    if (FileTypeOfPath(path) != FileTypePes) return PesToolNotPes;
    int32_t result = PesToolReadOnly;
    if (!IsDesignFileReadOnly(path)) {
        switch (tool) {
        case PesToolFitHoop:
            result = FitPesHoop(path, smallHoopOnly);
            break;
        case PesToolFixCardData:
            result = FixPesCardData(path);
            break;
        default:
            result = ConvertPesToVersion1(path);
            break;
        }
    }
    if (counts != nullptr && result >= 0 && result < PesToolResultRoom) counts->count[result]++;
    return result;
}

const char* PesToolTitle(PesTool tool) {
    switch (tool) {
    case PesToolFitHoop:
        return "PES Fit Hoop";
    case PesToolFixCardData:
        return "PES Fix Card Data";
    default:
        return "PES2 To PES1";
    }
}

namespace {

// Sentences run on: the message box breaks them to its own width.
const char NotFitLine[] = "\n\n%d files have designs that will not fit in a large hoop.  You "
                          "will have to edit these in order to center or shrink the design.";
const char ColourBreaksLine[] = "\n\n%d files have designs with more than 63 color breaks.  You "
                                "will have to edit these in order reduce the number of color breaks.";
const char ReadOnlyLine[] = "\n\n%d files are read-only and were not processed.";
const char NoObjectStitchesLine[] =
    "\n\n%d files have no stitches in their stitch objects and were not processed.";
const char NoCardStitchesLine[] = "\n\n%d files have no stitches in their card data and were not processed.";

// One line of a summary: its format and the result whose count it shows.
struct SummaryLine {
    const char* format;
    int32_t result;
};

// The lines of each tool, in order; the first is shown even for a count of 0.
typedef SummaryLine SummaryLines[5];
const SummaryLines FitHoopLines = {{"The hoops on %d files were adjusted.", FitHoopAdjusted},
                                   {NotFitLine, FitHoopTooLarge},
                                   {ColourBreaksLine, FitHoopTooManyColours},
                                   {ReadOnlyLine, PesToolReadOnly},
                                   {NoObjectStitchesLine, PesToolNoStitches}};
const SummaryLines FixCardDataLines = {{"%d files were fixed", FixCardDataFixed},
                                       {NotFitLine, FixCardDataTooLarge},
                                       {ColourBreaksLine, FixCardDataTooManyColours},
                                       {ReadOnlyLine, PesToolReadOnly},
                                       {NoObjectStitchesLine, PesToolNoStitches}};
const SummaryLines Version2To1Lines = {{"%d files were converted from PES2 to PES1.", Version2To1Converted},
                                       {"\n\n%d files are already version 1.", Version2To1AlreadyVersion1},
                                       {ColourBreaksLine, Version2To1TooManyColours},
                                       {ReadOnlyLine, PesToolReadOnly},
                                       {NoCardStitchesLine, PesToolNoStitches}};

} // namespace

void PesToolSummary(PesTool tool, const PesToolCounts& counts, char* text, size_t size) {
    if (size == 0) return;
    const SummaryLines& lines = tool == PesToolFitHoop       ? FitHoopLines
                                : tool == PesToolFixCardData ? FixCardDataLines
                                                             : Version2To1Lines;
    text[0] = 0;
    size_t used = 0;
    for (const SummaryLine& line : lines) {
        int32_t count = counts.count[line.result];
        if (&line != &lines[0] && count == 0) continue;
        int written = snprintf(text + used, size - used, line.format, int(count));
        if (written < 0) break;
        used += size_t(written);
        if (used >= size - 1) break;
    }
}
