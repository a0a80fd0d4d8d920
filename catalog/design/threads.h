// The program-wide thread table that colour lists index, the names and RGB values shown and drawn,
// and the colour matching used when a design is written in another format.
#pragma once

#include <stdint.h>

#include "design.h"

struct ThreadRgb24 {
    uint8_t red, green, blue;
};

inline bool operator==(ThreadRgb24 a, ThreadRgb24 b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline bool operator!=(ThreadRgb24 a, ThreadRgb24 b) {
    return !(a == b);
}

struct ThreadEntry {
    ThreadRgb24 rgb;
    const char* name; // null for the custom slots and the closing entry
    bool inPalette;   // takes part in the display palette
};

// Index ranges of ThreadTable.
enum : int32_t {
    ThreadTableSize = 228,
    PecFirstThreadIndex = 1,
    PecLastThreadIndex = 64,
    NotDefinedThreadIndex = 65,
    HusFirstThreadIndex = 66,
    HusLastThreadIndex = 94,
    BackgroundThreadIndex = 95,
    PcsFirstThreadIndex = 96,
    PcsLastThreadIndex = 115,
    CustomFirstThreadIndex = 116,
    CustomThreadSlots = 16,
    SewFirstThreadIndex = 132, // "Any Color", SEW thread 0
    SewLastThreadIndex = 210,
    CsdFirstThreadIndex = 211,
    CsdLastThreadIndex = 226,
    LastThreadIndex = 227,
    ThreadPaletteSize = 226, // display palette entry i - 1 is ThreadTable index i
};

// How a format numbers its colours: one row per FileTypeId.
struct ColourNumbering {
    int16_t numberZero;            // ThreadTable index of the format's colour number 0
    int16_t first, last;           // indices a stated colour number may reach
    int16_t fallback;              // index of a number outside first..last
    int16_t matchFirst, matchLast; // the palette a writer matches colours into; 0 and 0 for none
    int16_t colourLimit;           // entries the colour list takes
    bool mergesRepeats;            // a colour repeating the previous entry adds nothing
    bool namesColours;             // false: the colour breaks leave a line to write the thread on
    bool leadingMoveIsStitch;      // trimming keeps a leading Move as the first stitch
};

// The row of a type; the row of type 0 (no colours, a list of 100) for any number outside 0..16.
const ColourNumbering& ColourNumberingOf(FileTypeId type);

// ThreadTableSize entries. Fixed data except the custom slots, which only SetCustomThread changes.
extern const ThreadEntry* const ThreadTable;

// One row of a colour-matching table: a palette colour and the target format's colour number for
// it, with the alternative used when the first equals the previous block's number.
struct ThreadMatchRow {
    ThreadRgb24 rgb;
    uint8_t number;
    uint8_t alternative;
};

// PEC numbers for every colour of the HUS, PCS, SEW and CSD/XXX palettes, in ThreadTable order.
enum : int32_t { PecMatchRows = 145 };
extern const ThreadMatchRow PecMatchTable[PecMatchRows];

enum : int32_t { DefaultColourSequenceLength = 21 };

// RGB of a ThreadTable index; black for an index outside 1..227.
ThreadRgb24 ThreadRgb(int32_t index);

// RGB of colour-list entry k of a design; black when k is outside its colour list.
ThreadRgb24 DesignColourRgb(const Design* design, int32_t k);

// The name shown for a colour break, NUL-terminated within `size` bytes: eleven underscores for
// DST and EXP, the thread's name, or "RGB(r,g,b)" for an unnamed entry (custom slots, 227).
// An index outside 1..227 of another type leaves the buffer unchanged.
void ColourBreakName(char* buffer, int32_t size, int32_t index, FileTypeId type);

// PEC colour number of colour block `block` (counted from 1) of a format without colours.
int32_t DefaultColourSequence(int32_t block);

// Sets custom slot 0..15 to `rgb` for every design in memory; answers its index 116 + slot,
// or -1 (nothing changed) for a slot outside 0..15.
int32_t SetCustomThread(ThreadRgb24 rgb, int32_t slot);

// Sum of the squared channel differences, 0..195075.
int32_t ColourDistance(ThreadRgb24 a, ThreadRgb24 b);

// Whether every channel of a and b differs by at most `percent` of 255, rounded to nearest.
bool WithinTolerance(ThreadRgb24 a, ThreadRgb24 b, int32_t percent);

// Nearest index in first..last to `rgb`, leaving out `skip` (-1 none); the first of equals wins
// and `first` stands when nothing is nearer than 195075. -1 when the answer fails the tolerance
// check (`tolerance` percent, -1 none) or the range lies outside the table.
int32_t NearestInRange(ThreadRgb24 rgb, int32_t skip, int32_t first, int32_t last, int32_t tolerance);

// ThreadTable index for a colour a PCS file defines in header slot `slot`: the PCS palette, then
// the PEC palette, each within 5 percent, else custom slot `slot` takes the colour.
int32_t PcsColourIndex(ThreadRgb24 rgb, int32_t slot);

// The same for a CSD or XXX palette colour: the CSD/XXX, PCS and PEC palettes in turn, never
// answering `avoid` (-1 none), else custom slot `slot`.
int32_t CsdColourIndex(ThreadRgb24 rgb, int32_t slot, int32_t avoid);

// Whether SEW thread `number` (1..78) is offered in the standard colour mode.
bool SewThreadAvailable(int32_t number);

// Nearest colour of the target format's palette as the target numbers it (PES and PEC, HUS,
// PCS, SEW), never `skip`; -1 for a target without a palette. SEW in standard mode considers
// only the threads SewThreadAvailable marks.
int32_t NearestThread(ThreadRgb24 rgb, int32_t skip, FileTypeId target, bool sewStandardMode = false);

// Target colour number for colour-list entry k: the first table row with the entry's RGB gives
// its number, or its alternative when the number equals `previous`; else NearestThread.
int32_t MatchThread(const Design* design, int32_t k, int32_t previous, FileTypeId target,
                    const ThreadMatchRow* table, int32_t rows, bool sewStandardMode = false);

// Number of different thread indices 1..227 in the colour list.
int32_t DistinctColours(const DesignInfo* info);

// The display palette's colours: entry i - 1 is ThreadRgb(i) for i in 1..226 with the palette
// flag, black otherwise.
void FillThreadPalette(ThreadRgb24 entries[ThreadPaletteSize]);

// The same colours as a DIB colour table: blue, green, red and a zero byte per entry.
void FillThreadColourTable(uint8_t table[ThreadPaletteSize * 4]);
