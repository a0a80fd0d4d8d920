// Splitting a design that exceeds a target type's colour or stitch limits into parts, each written
// as its own file: the criteria with their defaults per target type and their keys in the settings
// file, the cut, and the making of one part as a separate Design.
#pragma once

#include <stdint.h>

#include "design/design.h"

// Seven 32-bit integers, in this order; the settings file keeps them in the same order.
struct SplitCriteria {
    int32_t split;          // splitting is on
    int32_t colourLimitOn;  // split when a part would get more colours than colourLimit
    int32_t colourLimit;    // colours per part
    int32_t stitchLimitOn;  // split when a part would get more stitches than stitchLimit
    int32_t stitchLimit;    // stitches per part
    int32_t backUp;         // a stitch cut goes back to the last colour change when that part fits
    int32_t cornerStitches; // every part gets stitches at the whole design's top-left and bottom-right
};

enum : int32_t {
    SplitCriteriaFieldCount = 7,
    SplitPartLimit = 9, // parts "-a" to "-i"; entries 1..9 of the part table
};

// The criteria a target type starts with; all 0 for a type without its own.
SplitCriteria DefaultSplitCriteria(FileTypeId type);

// Reading and writing a key of the settings file, with the signatures of ReadSettingsValue and
// WriteSettingsValue (services/settings_store.h). The criteria code takes them as parameters so it
// needs no settings library: wrencat passes those two, the catalog program passes the profile
// functions on catsvc.dll's settings file (tools/win32/split_criteria.h).
typedef int (*SettingsValueRead)(const char* section, const char* key, char* buffer, int size);
typedef bool (*SettingsValueWrite)(const char* section, const char* key, const char* value);

// Section of the settings file; its keys are the types' extension texts ("PES").
extern const char SplitCriteriaSection[];

// The type's defaults, then as many of the fields, in order, as the type's key in the settings
// file holds as comma-separated numbers (reading stops at the first that is not a number).
SplitCriteria LoadSplitCriteria(FileTypeId type, SettingsValueRead read);

// Writes all seven fields as the type's key; false when the type has no extension or nothing was
// written.
bool SaveSplitCriteria(FileTypeId type, const SplitCriteria& criteria, SettingsValueWrite write);

// The criteria as the key's value: "%d,%d,%d,%d,%d,%d,%d". `buffer` holds SplitCriteriaTextSize.
enum : int32_t { SplitCriteriaTextSize = 96 };
void FormatSplitCriteria(const SplitCriteria& criteria, char* buffer);
// Reads as many fields from `text` as it holds into `criteria`; answers how many.
int32_t ParseSplitCriteria(const char* text, SplitCriteria* criteria);

enum SplitResult : int32_t {
    SplitNotNeeded = 0,    // no criteria, splitting off, no limit exceeded, or one part: unchanged
    SplitDone = 1,         // cut into partCount (2..9) parts
    SplitTooManyParts = 2, // more than 9 parts would be needed: refused, the records are as trimmed
    SplitNoMemory = 3,     // a colour change could not be inserted: refused in the same way
};

// Trims the design and cuts it by its `splitCriteria` into the part table (`parts`, `partCount`),
// inserting a ColourChange record where a stitch cut falls inside a colour. Answers a SplitResult.
// A refused split (SplitTooManyParts, SplitNoMemory) takes its inserted records out again and
// leaves partCount 0, so the caller can count the design as not saved and write nothing of it. A design
// without records is not split. A refusal for too many parts gives in `partsNeeded` (when not null)
// the parts the design would need, SplitPartsCounted when it is that many or more.
enum : int32_t { SplitPartsCounted = 1000 };
int32_t SplitDesign(Design* design, int32_t* partsNeeded = nullptr);

// A new design holding part `part` (1..partCount) of a split design, or the whole design for 0 or
// for a design that is not split; null when memory is short or `part` is beyond the parts. Every
// field is copied from the design except the records, colour list and part table; the part never
// shares the design's file bytes (`source`), so each is freed on its own with FreeDesign. With
// corner stitches on, two stitches at the whole design's top-left and bottom-right corners end it.
Design* MakeDesignPart(const Design* design, int32_t part);

// The file of part `part` (1..9) of the design written to `path`: "-a".."-i" added to the file's
// base name, before its extension; part 0 gives "-?", which matches any part when looking for
// files that are there. False when the name does not fit `size` bytes or `part` is outside 0..9.
bool SplitPartPath(const char* path, int32_t part, char* buffer, size_t size);
