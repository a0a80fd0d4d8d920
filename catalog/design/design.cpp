#include "design.h"

#include "frame.h"
#include "threads.h"

#include <stdlib.h>
#include <string.h>

namespace {

const int32_t GrowthStep = 3000;

bool CountsForExtents(uint8_t flag) { return flag == Move || flag == Stitch; }

} // namespace

Design* CreateDesign(FileTypeId type, int32_t capacity) {
    StitchRecord* records = nullptr;
    if (capacity >= 1) {
        records = static_cast<StitchRecord*>(malloc(size_t(capacity) * sizeof(StitchRecord)));
        if (records == nullptr) return nullptr;
    } else {
        capacity = 0;
    }
    Design* design = static_cast<Design*>(calloc(1, sizeof(Design)));
    if (design == nullptr) {
        free(records);
        return nullptr;
    }
    design->fileType = type;
    design->info.fileType = type;
    design->capacity = capacity;
    design->records = records;
    return design;
}

// ByteSource release belongs to the reading frame.

void FreeDesign(Design* design) {
    if (design == nullptr) return;
    free(design->records);
    if (design->source.kind != 0) {
        design->source.kind |= ByteSourceEmbedded;
        CloseDesignBytes(&design->source);
    }
    free(design);
}

bool ReserveRecords(Design* design, int32_t count) {
    int64_t needed = int64_t(design->recordCount) + (count != 0 ? count : 1);
    if (needed <= design->capacity) return true;
    int64_t grown = int64_t(design->capacity) + GrowthStep;
    int64_t capacity = needed > grown ? needed : grown;
    if (capacity > INT32_MAX) return false;
    void* records = realloc(design->records, size_t(capacity) * sizeof(StitchRecord));
    if (records == nullptr) return false;
    design->records = static_cast<StitchRecord*>(records);
    design->capacity = int32_t(capacity);
    return true;
}

bool AppendColourChange(Design* design, int32_t colour) {
    int32_t position = AddColour(&design->info, colour, design->fileType);
    if (position < 0) return true;
    if (AppendRecord(design, position, 0, ColourChange)) return true;
    // No record could be written: take the colour back so list and records still agree.
    design->info.colourCount--;
    return false;
}

bool InsertRecord(Design* design, int32_t position, int16_t x, int16_t y, uint8_t flag) {
    if (position < 0 || position > design->recordCount) return false;
    if (design->recordCount >= design->capacity && !ReserveRecords(design, 0)) return false;
    StitchRecord* at = design->records + position;
    memmove(at + 1, at, size_t(design->recordCount - position) * sizeof(StitchRecord));
    design->recordCount++;
    at->x = x;
    at->y = y;
    at->flag = flag;
    return true;
}

int32_t AddColour(DesignInfo* info, int32_t colour, FileTypeId type) {
    const ColourNumbering& numbering = ColourNumberingOf(type);
    if (info->colourCount >= numbering.colourLimit) {
        info->tooManyColours = 1;
        return -1;
    }
    int32_t thread = ThreadIndexFor(colour, type);
    if (numbering.mergesRepeats && info->colourCount >= 1 && thread == info->colours[info->colourCount - 1])
        return -1;
    info->colours[info->colourCount] = uint8_t(thread);
    return info->colourCount++;
}

int32_t ThreadIndexFor(int32_t colour, FileTypeId type) {
    if (type == -1) return colour;
    const ColourNumbering& numbering = ColourNumberingOf(type);
    int64_t thread = int64_t(colour) + numbering.numberZero;
    return thread >= numbering.first && thread <= numbering.last ? int32_t(thread) : numbering.fallback;
}

void ComputeExtents(const Design* design, DesignRect* rect) {
    if (design->records == nullptr) return;
    bool first = true;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (!CountsForExtents(r.flag)) continue;
        if (first) *rect = DesignRect{r.x, r.y, r.x, r.y};
        GrowExtents(*rect, r.x, r.y);
        first = false;
    }
}

void ComputeHoopOffsets(Design* design) {
    const DesignRect& hoop = design->hoop;
    const DesignRect& extents = design->extents;
    design->hoopOffsetX = ((hoop.right - hoop.left) - (extents.right - extents.left)) / 2 - extents.left;
    design->hoopOffsetY = ((hoop.bottom - hoop.top) - (extents.bottom - extents.top)) / 2 - extents.top;
}

void FinishReadDesign(Design* design, const DesignRect& extents, DesignPoint startPoint, const DesignRect& hoop,
                      HoopPlacement placement) {
    DesignInfo& info = design->info;
    info.stitchCount = design->stitchCount;
    design->extents = extents;
    info.extents = extents;
    info.width = extents.right - extents.left;
    info.height = extents.bottom - extents.top;
    design->startPoint = startPoint;
    info.startPoint = startPoint;
    design->hoop = hoop;
    if (placement == CentreInHoop) ComputeHoopOffsets(design);
}

namespace {

// Removes the leading jumps (and, for most formats, moves) before the first stitch, keeping
// the colour changes and the one jump that leads to a first Stitch.
void TrimLeadingRecords(Design* design) {
    StitchRecord* records = design->records;
    int32_t kept = 0;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        uint8_t flag = records[i].flag;
        if (flag == ColourChange) {
            if (i != kept) records[kept] = records[i];
            kept++;
            continue;
        }
        if (flag == Jump) continue;
        if (flag == Move && !ColourNumberingOf(design->fileType).leadingMoveIsStitch) continue;
        // The first stitch.
        if (flag == Stitch && i > 0 && records[i - 1].flag == Jump) i--;
        if (i > kept) {
            memmove(records + kept, records + i, size_t(design->recordCount - i) * sizeof(StitchRecord));
            design->recordCount -= i - kept;
        }
        return;
    }
    // No stitch at all: the trailing pass below empties what is left.
}

} // namespace

void TrimDesign(Design* design) {
    if (design->records == nullptr || design->trimmed) return;
    TrimLeadingRecords(design);
    while (design->recordCount > 0 && design->records[design->recordCount - 1].flag != Stitch) {
        if (design->records[design->recordCount - 1].flag == ColourChange && design->info.colourCount > 0)
            design->info.colourCount--;
        design->recordCount--;
    }
    ComputeExtents(design, &design->extents);
    DesignInfo& info = design->info;
    info.extents = design->extents;
    info.width = design->extents.right - design->extents.left;
    info.height = design->extents.bottom - design->extents.top;
    design->trimmed = 1;
}
