// The in-memory stitch design every reader fills, the renderer and information text read,
// and the writers encode. Geometry is in 0.1 mm, absolute, x to the right and y downwards.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "services/file_types.h"
#include "storage/result_codes.h"

enum StitchFlag : uint8_t {
    Move = 0,         // needle goes to the point without sewing; starts a new sewn path
    Stitch = 1,       // a stitch from the previous point to this one
    Jump = 2,         // thread carried to the point; does not count for the extents
    ColourChange = 3, // the following records use the next colour-list entry
};

struct StitchRecord {
    int16_t x; // for a ColourChange: the position of the new colour in the colour list
    int16_t y;
    uint8_t flag; // a StitchFlag
};

// Rectangles are (left, top, right, bottom) with inclusive sides: width = right - left.
struct DesignRect {
    int32_t left, top, right, bottom;
};

struct DesignPoint {
    int32_t x, y;
};

// The bytes of one design file in memory.
enum : uint8_t {
    ByteSourceOwnedBlock = 1, // a block read from disk, owned by the record
    ByteSourceResource = 2,   // a program resource, never freed
    ByteSourceZipEntry = 4,   // an extracted ZIP entry, owned by the record (handle)
    ByteSourceEmbedded = 0x80 // the record lives inside a Design: its own storage is not freed
};

struct ByteSource {
    uint8_t kind; // ByteSource bits above
    uint8_t type; // FileTypeId the bytes are read as
    const uint8_t* start;
    const uint8_t* end; // one past the last byte
    void* handle;       // the block to free for a ZIP entry
};

enum : int32_t { DesignNotesSize = 335, DesignColourRoom = 101, DesignPartRoom = 10 };

struct DesignInfo {
    int32_t width;  // extents right - left
    int32_t height; // extents bottom - top
    DesignPoint startPoint;
    DesignRect extents;
    DesignRect hoop; // hoop an object-based PES parser computed
    int32_t stitchCount;
    int32_t fileType;
    int32_t stitchCountUnknown; // the summary prints "?" for the stitch count
    int32_t tooManyColours;     // AddColour refused a colour
    int32_t noCardData;         // PES whose card section has no stitches
    int32_t badCardData;        // card stitch data ran past its section or its recorded size
    int32_t sizeAsterisk;       // PEC header byte 0x21 non-zero
    int32_t tooBig;             // larger than the largest hoop of its format
    int32_t colourCount;
    char notes[DesignNotesSize];
    uint8_t colours[DesignColourRoom]; // ThreadTable indices, one per colour block
};

// Record and colour-list ranges of one part made by the split; all inclusive.
struct DesignPart {
    int32_t firstRecord, lastRecord, firstColour, lastColour;
};

struct SplitCriteria;
struct FitSettings;

struct Design {
    int32_t fileType;
    int32_t stitchCount;
    DesignRect extents; // bounding box of the Move and Stitch records
    DesignRect hoop;
    DesignPoint startPoint;
    int32_t hoopOffsetX, hoopOffsetY; // added to every record to centre the design in its hoop
    int32_t capacity;
    int32_t recordCount;
    StitchRecord* records; // owned; null for a design created with capacity 0
    ByteSource source;     // kept only by object-based PES designs
    DesignInfo info;
    int32_t noCardStitches;
    int32_t pesHoopCode;
    int32_t trimmed;
    int32_t partCount;
    DesignPart parts[DesignPartRoom]; // entries 1..9; entry 0 unused
    const SplitCriteria* splitCriteria; // borrowed
    const FitSettings* fitSettings;     // borrowed
    int32_t pesVersion;
};

// A new zero-filled design with room for `capacity` records (none when below 1),
// or null when memory is short. The caller owns it and releases it with FreeDesign.
Design* CreateDesign(FileTypeId type, int32_t capacity);

// Releases the records, a kept ByteSource and the design itself. Null is allowed.
void FreeDesign(Design* design);

// Makes room for `count` more records (0 means 1), growing by at least 3000.
// Answers false, leaving the design unchanged, when memory is short.
bool ReserveRecords(Design* design, int32_t count);

// Appends one record, growing the array when full; false when it could not grow. Inline: every
// reader calls it for every record.
inline bool AppendRecord(Design* design, int32_t x, int32_t y, uint8_t flag) {
    if (design->recordCount >= design->capacity && !ReserveRecords(design, 0)) return false;
    StitchRecord& record = design->records[design->recordCount++];
    record.x = int16_t(x);
    record.y = int16_t(y);
    record.flag = flag;
    return true;
}

// Adds the file's colour number to the colour list and appends its ColourChange record.
// Nothing is appended when AddColour refuses the colour. False only when memory is short.
bool AppendColourChange(Design* design, int32_t colour);

// Inserts a record at `position` (0..recordCount). False when memory is short.
bool InsertRecord(Design* design, int32_t position, int16_t x, int16_t y, uint8_t flag);

// Adds a colour, as the file states it, to the colour list. Answers its position in the
// list, or -1 when the colour was refused (tooManyColours is set) or repeats the last
// entry of a format that merges repeated colours.
int32_t AddColour(DesignInfo* info, int32_t colour, FileTypeId type);

// ThreadTable index of a colour number as a file of `type` states it; type -1 passes the
// number through unchanged.
int32_t ThreadIndexFor(int32_t colour, FileTypeId type);

// Records hold 16-bit coordinates. A reader refuses a position beyond this limit rather than
// let it wrap round to the other side of the design.
const int32_t RecordCoordinateLimit = 32000;

inline bool InRecordRange(int64_t x, int64_t y) {
    return x >= -RecordCoordinateLimit && x <= RecordCoordinateLimit && y >= -RecordCoordinateLimit &&
           y <= RecordCoordinateLimit;
}

// A reader's step to (x, y): appended as a record of `flag` and counted. Answers 0, 5 for a
// position beyond the record range, 6 when memory is short.
inline int32_t AppendPosition(Design* design, int64_t x, int64_t y, uint8_t flag) {
    if (!InRecordRange(x, y)) return ResultErrorReadingFile;
    if (!AppendRecord(design, int32_t(x), int32_t(y), flag)) return ResultNoMemory;
    design->stitchCount++;
    return ResultOk;
}

// Widens `extents` to take in the point (x, y).
inline void GrowExtents(DesignRect& extents, int32_t x, int32_t y) {
    if (x < extents.left) extents.left = x;
    if (x > extents.right) extents.right = x;
    if (y < extents.top) extents.top = y;
    if (y > extents.bottom) extents.bottom = y;
}

// True for a rectangle without area.
inline bool RectIsEmpty(const DesignRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Union in the manner of the system's rectangles: an empty rectangle adds nothing.
inline void UnionRectInto(DesignRect* bounds, const DesignRect& r) {
    if (RectIsEmpty(r)) return;
    if (RectIsEmpty(*bounds)) {
        *bounds = r;
        return;
    }
    if (r.left < bounds->left) bounds->left = r.left;
    if (r.top < bounds->top) bounds->top = r.top;
    if (r.right > bounds->right) bounds->right = r.right;
    if (r.bottom > bounds->bottom) bounds->bottom = r.bottom;
}

// Bounding box of the Move and Stitch records into `rect`; left as it was when there are none.
void ComputeExtents(const Design* design, DesignRect* rect);

// Where a reader leaves the design in its hoop: centred, or where the file's own hoop positions
// put it (the hoop offsets stay 0).
enum HoopPlacement { CentreInHoop, KeepFilePlace };

// A reader's last step: the stitch count, extents, size and start point into the design and its
// info, the hoop, and the hoop offsets that place the design in it.
void FinishReadDesign(Design* design, const DesignRect& extents, DesignPoint startPoint, const DesignRect& hoop,
                      HoopPlacement placement = CentreInHoop);

// Centres the design in its hoop (hoopOffsetX and hoopOffsetY) from its extents and hoop.
void ComputeHoopOffsets(Design* design);

// Drops leading jumps and moves and trailing non-stitches before writing, and refreshes the
// extents. Runs once per design.
void TrimDesign(Design* design);
