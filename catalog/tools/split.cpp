#include "split.h"

#include "design/frame.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

const char SplitCriteriaSection[] = "Split Criteria";

namespace {

struct TypeDefaults {
    FileTypeId type;
    SplitCriteria criteria;
};

// split, colour limit on, colour limit, stitch limit on, stitch limit, back up, corner stitches
const TypeDefaults DefaultsTable[] = {
    {FileTypePes, {0, 1, 63, 0, 0, 1, 1}},     {FileTypeHus, {0, 1, 22, 0, 0, 1, 1}},
    {FileTypePcs, {0, 1, 14, 1, 14000, 1, 1}}, {FileTypeDst, {0, 0, 0, 0, 0, 1, 0}},
    {FileTypeExp, {0, 0, 0, 0, 0, 1, 0}},      {FileTypeSew, {1, 1, 12, 1, 60000, 1, 0}},
    {FileTypeCsd, {0, 1, 14, 0, 30000, 1, 0}}, {FileTypeXxx, {1, 1, 15, 1, 30000, 1, 1}},
};

int32_t* Field(SplitCriteria* criteria, int32_t index) {
    int32_t* fields[SplitCriteriaFieldCount] = {
        &criteria->split,       &criteria->colourLimitOn, &criteria->colourLimit,   &criteria->stitchLimitOn,
        &criteria->stitchLimit, &criteria->backUp,        &criteria->cornerStitches};
    return fields[index];
}

// Removes the record at `position`; the array keeps its capacity.
void RemoveRecord(Design* design, int32_t position) {
    StitchRecord* at = design->records + position;
    memmove(at, at + 1, size_t(design->recordCount - position - 1) * sizeof(StitchRecord));
    design->recordCount--;
}

// The walk over a design's records that fills the part table.
class Cutter {
  public:
    Cutter(Design* design, int32_t colourLimit, bool stitchLimited, int32_t stitchLimit, bool backUp)
        : design_(design), colourLimit_(colourLimit), stitchLimited_(stitchLimited),
          stitchLimit_(stitchLimit), backUp_(backUp) {
        parts_[1].firstRecord = 0;
        parts_[1].firstColour = 0;
    }

    int32_t Run();
    // After a refusal for too many parts: the parts the design would need (SplitPartsCounted at most).
    int32_t PartsNeeded() const { return needed_; }

  private:
    // Ends the current part at (record, colour) and starts the next at (record + 1, nextColour).
    // Past the ninth part the cuts are only counted, and the walk goes on to count them all.
    void Cut(int32_t lastRecord, int32_t lastColour, int32_t nextColour);
    bool Counting() const { return needed_ > SplitPartLimit; }
    // Takes the inserted colour changes out again and answers `result`.
    int32_t Refuse(int32_t result);

    Design* design_;
    int32_t colourLimit_;
    bool stitchLimited_;
    int32_t stitchLimit_;
    bool backUp_;
    DesignPart parts_[DesignPartRoom] = {};
    int32_t partCount_ = 1;
    int32_t needed_ = 1;       // parts so far, the counted ones too
    int32_t partFirst_ = 0;    // the current part's first record
    int32_t inserted_[SplitPartLimit] = {}; // positions of inserted colour changes, ascending
    int32_t insertedCount_ = 0;
};

void Cutter::Cut(int32_t lastRecord, int32_t lastColour, int32_t nextColour) {
    ++needed_;
    partFirst_ = lastRecord + 1;
    if (Counting()) return;
    parts_[partCount_].lastRecord = lastRecord;
    parts_[partCount_].lastColour = lastColour;
    ++partCount_;
    parts_[partCount_].firstRecord = lastRecord + 1;
    parts_[partCount_].firstColour = nextColour;
}

int32_t Cutter::Run() {
    int32_t partColours = 0, partStitches = 0, total = 0;
    int32_t changes = 0;       // colour-change records passed: the colour position
    int32_t lastChange = -1;   // record of the last of them
    int32_t totalAtChange = 0; // the total stitch count there
    bool stitched = false;     // moves and jumps before the first stitch are not counted
    for (int32_t i = 0; i < design_->recordCount && needed_ < SplitPartsCounted; ++i) {
        uint8_t flag = design_->records[i].flag;
        if (flag == ColourChange) {
            if (partColours + 1 > colourLimit_) {
                Cut(i - 1, changes - 1, changes);
                partColours = 1;
                partStitches = 0;
            } else {
                ++partColours;
            }
            ++changes;
            lastChange = i;
            totalAtChange = total;
            continue;
        }
        if (!stitched) {
            if (flag != Stitch) continue;
            stitched = true;
        }
        // The test comes before the record is counted: a part holds up to limit + 1 records.
        if (stitchLimited_ && partStitches > stitchLimit_) {
            int32_t since = total - totalAtChange;
            if (backUp_ && since < stitchLimit_ && lastChange > partFirst_) {
                // The part ends before the last colour change, which starts the next one.
                Cut(lastChange - 1, changes - 2, changes - 1);
                partStitches = since;
            } else {
                // A colour change of the same colour starts the next part here; the record that
                // was at i moves to i + 1 and is tested and counted in its turn.
                Cut(i - 1, changes - 1, changes - 1);
                partColours = 1;
                if (Counting()) {
                    // Counting only: as if the colour change were there, counted, and the
                    // record at i came next.
                    partStitches = 1;
                    ++total;
                    --i;
                    continue;
                }
                if (!InsertRecord(design_, i, 0, 0, ColourChange)) return Refuse(SplitNoMemory);
                inserted_[insertedCount_++] = i;
                partStitches = 0;
            }
            partColours = 1;
        }
        ++partStitches;
        ++total;
    }
    if (Counting()) return Refuse(SplitTooManyParts);
    if (partCount_ < 2) return SplitNotNeeded;
    parts_[partCount_].lastRecord = design_->recordCount - 1;
    parts_[partCount_].lastColour = changes - 1;
    memcpy(design_->parts, parts_, sizeof parts_);
    design_->partCount = partCount_;
    return SplitDone;
}

int32_t Cutter::Refuse(int32_t result) {
    while (insertedCount_ > 0)
        RemoveRecord(design_, inserted_[--insertedCount_]);
    return result;
}

} // namespace

SplitCriteria DefaultSplitCriteria(FileTypeId type) {
    for (const TypeDefaults& row : DefaultsTable)
        if (row.type == type) return row.criteria;
    return SplitCriteria{};
}

void FormatSplitCriteria(const SplitCriteria& criteria, char* buffer) {
    snprintf(buffer, SplitCriteriaTextSize, "%d,%d,%d,%d,%d,%d,%d", int(criteria.split),
             int(criteria.colourLimitOn), int(criteria.colourLimit), int(criteria.stitchLimitOn),
             int(criteria.stitchLimit), int(criteria.backUp), int(criteria.cornerStitches));
}

int32_t ParseSplitCriteria(const char* text, SplitCriteria* criteria) {
    // As "%d,%d,..." scans: white space before a number, then the number, then a comma right after
    // it; a number beyond 32 bits is held at the limit.
    const char* p = text;
    int32_t count = 0;
    while (count < SplitCriteriaFieldCount) {
        while (isspace(static_cast<unsigned char>(*p)))
            ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!isdigit(static_cast<unsigned char>(*p))) break;
        int64_t value = 0;
        for (; isdigit(static_cast<unsigned char>(*p)); ++p)
            if (value <= INT32_MAX) value = value * 10 + (*p - '0');
        if (negative) value = -value;
        *Field(criteria, count++) = value > INT32_MAX   ? INT32_MAX
                                    : value < INT32_MIN ? INT32_MIN
                                                        : int32_t(value);
        if (*p != ',') break;
        ++p;
    }
    return count;
}

SplitCriteria LoadSplitCriteria(FileTypeId type, SettingsValueRead read) {
    SplitCriteria criteria = DefaultSplitCriteria(type);
    const char* key = FileTypeExtension(type);
    if (read == nullptr || key == nullptr || key[0] == 0) return criteria;
    char text[SplitCriteriaTextSize];
    text[0] = 0;
    read(SplitCriteriaSection, key, text, sizeof text);
    text[sizeof text - 1] = 0;
    ParseSplitCriteria(text, &criteria);
    return criteria;
}

bool SaveSplitCriteria(FileTypeId type, const SplitCriteria& criteria, SettingsValueWrite write) {
    const char* key = FileTypeExtension(type);
    if (write == nullptr || key == nullptr || key[0] == 0) return false;
    char text[SplitCriteriaTextSize];
    FormatSplitCriteria(criteria, text);
    return write(SplitCriteriaSection, key, text);
}

int32_t SplitDesign(Design* design, int32_t* partsNeeded) {
    if (partsNeeded != nullptr) *partsNeeded = 0;
    if (design == nullptr) return SplitNotNeeded;
    const SplitCriteria* criteria = design->splitCriteria;
    if (criteria == nullptr || !criteria->split || design->records == nullptr) return SplitNotNeeded;
    bool colourLimited = criteria->colourLimitOn && criteria->colourLimit > 0 &&
                         design->info.colourCount > criteria->colourLimit;
    bool stitchLimited = criteria->stitchLimitOn && design->stitchCount > criteria->stitchLimit;
    if (!colourLimited && !stitchLimited) return SplitNotNeeded;
    TrimDesign(design);
    design->partCount = 0;
    Cutter cutter(design, colourLimited ? criteria->colourLimit : INT32_MAX, stitchLimited,
                  criteria->stitchLimit, criteria->backUp != 0);
    int32_t result = cutter.Run();
    if (partsNeeded != nullptr) *partsNeeded = result == SplitTooManyParts ? cutter.PartsNeeded() : 0;
    return result;
}

Design* MakeDesignPart(const Design* design, int32_t part) {
    if (design == nullptr || part < 0) return nullptr;
    bool split = design->partCount >= 2 && design->partCount <= SplitPartLimit;
    if (split && part > design->partCount) return nullptr;
    int32_t firstRecord = 0, lastRecord = design->recordCount - 1;
    int32_t firstColour = 0, lastColour = design->info.colourCount - 1;
    if (split && part >= 1) {
        const DesignPart& entry = design->parts[part];
        firstRecord = entry.firstRecord;
        lastRecord = entry.lastRecord;
        firstColour = entry.firstColour;
        lastColour = entry.lastColour;
    }
    // Ranges held within what the design has.
    if (firstRecord < 0) firstRecord = 0;
    if (lastRecord > design->recordCount - 1) lastRecord = design->recordCount - 1;
    int32_t recordCount =
        design->records != nullptr && lastRecord >= firstRecord ? lastRecord - firstRecord + 1 : 0;
    if (firstColour < 0) firstColour = 0;
    if (lastColour > design->info.colourCount - 1) lastColour = design->info.colourCount - 1;
    int32_t colourCount = lastColour >= firstColour ? lastColour - firstColour + 1 : 0;

    Design* made = CreateDesign(design->fileType, recordCount + 10);
    if (made == nullptr) return nullptr;
    StitchRecord* records = made->records;
    int32_t capacity = made->capacity;
    *made = *design;
    made->records = records;
    made->capacity = capacity;
    made->recordCount = recordCount;
    // The file bytes stay with the design: a part holding them too would free them twice.
    made->source = ByteSource{};
    made->partCount = 0;
    memset(made->parts, 0, sizeof made->parts);
    if (recordCount > 0)
        memcpy(records, design->records + firstRecord, size_t(recordCount) * sizeof(StitchRecord));
    memset(made->info.colours, 0, sizeof made->info.colours);
    if (colourCount > 0) memcpy(made->info.colours, design->info.colours + firstColour, size_t(colourCount));
    made->info.colourCount = colourCount;
    // Each colour change names its position in the part's own colour list.
    int32_t change = 0;
    for (int32_t i = 0; i < recordCount; ++i)
        if (records[i].flag == ColourChange) records[i].x = int16_t(change++);

    const SplitCriteria* criteria = design->splitCriteria;
    if (criteria != nullptr && criteria->cornerStitches) {
        const DesignRect& e = design->extents;
        AppendRecord(made, e.left, e.top, Stitch); // room for both was made above
        AppendRecord(made, e.right, e.bottom, Stitch);
        made->stitchCount += 2;
        made->info.stitchCount += 2;
    }
    return made;
}

bool SplitPartPath(const char* path, int32_t part, char* buffer, size_t size) {
    if (path == nullptr || part < 0 || part > SplitPartLimit || size == 0) return false;
    const char* dot = strrchr(PathFileName(path), '.');
    size_t base = dot != nullptr ? size_t(dot - path) : strlen(path);
    char suffix[3] = {'-', char(part == 0 ? '?' : 'a' + part - 1), 0};
    int length = snprintf(buffer, size, "%.*s%s%s", int(base), path, suffix, path + base);
    if (length < 0 || size_t(length) >= size) {
        buffer[0] = 0;
        return false;
    }
    return true;
}
