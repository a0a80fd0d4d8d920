// The three PES tools of the Tools menu, one file at a time: Fit Hoop sets the hoop a PES file
// claims to the smallest of the two PES hoops its design fits, Fix Card Data rebuilds missing or
// damaged card data from the stitch objects, and Version 2 To Version 1 rewrites version-2 files
// as version 1. Each worker takes one path (a plain file or an entry inside a ZIP file), writes
// only through WriteDesign to that same path (a plain file may have its hoop byte patched) and
// answers a result that the command counts; the summary is made from those counts.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum PesTool : int32_t {
    PesToolFitHoop = 0,
    PesToolFixCardData = 1,
    PesToolVersion2To1 = 2,
    PesToolCount = 3,
};

// Fit Hoop results.
enum : int32_t {
    FitHoopAlreadyFits = 1,    // the file claims the hoop its design needs and has card data
    FitHoopTooLarge = 2,       // no hoop the design fits (with small-only: not the small one)
    FitHoopAdjusted = 3,       // hoop byte patched, or the file written again
    FitHoopNotRead = 5,        // not "#PES0001", an object other than stitch objects, or unreadable
    FitHoopNotWritten = 6,     // the file could not be patched or written
    FitHoopTooManyColours = 7, // more colour blocks than a PES file holds
};

// Fix Card Data results.
enum : int32_t {
    FixCardDataSound = 0, // the card data reads without fault: nothing done
    FixCardDataFixed = 1, // written again with card data made from the stitch objects
    FixCardDataTooManyColours = 2,
    FixCardDataTooLarge = 3, // wider than 1300 or higher than 1800: no PES hoop holds it
    FixCardDataNotRead = 4,
    FixCardDataNotWritten = 6,
};

// Version 2 To Version 1 results.
enum : int32_t {
    Version2To1Converted = 3,
    Version2To1NotRead = 5,
    Version2To1NotWritten = 6,
    Version2To1TooManyColours = 7,
    Version2To1AlreadyVersion1 = 8,
};

enum : int32_t {
    // Any tool: the file holds no stitches to write it from (Version 2 To Version 1: its card data
    // has none; the others: its stitch objects have none). It is left as it is.
    PesToolNoStitches = 9,
    // The per-design step: the file (for a ZIP entry, its ZIP file) is read-only; not processed.
    PesToolReadOnly = 10,
    PesToolResultRoom = 11,
    // The per-design step: not a PES file; passed over and counted nowhere.
    PesToolNotPes = -1,
};

// One command's counters: how many files gave each result (PesToolReadOnly included).
struct PesToolCounts {
    int32_t count[PesToolResultRoom];
};

// The tools' workers. A file is never written unless the result says it was; a write replaces
// the file only once the new one is complete.
// Fit Hoop measures the design loaded from its stitch objects; `smallHoopOnly` ("Deco Wizard
// Installed") leaves it only the 100 x 100 mm hoop.
int32_t FitPesHoop(const char* path, bool smallHoopOnly);
// Fix Card Data turns the object view off, as the catalog then shows the card data it wrote.
int32_t FixPesCardData(const char* path);
// Version 2 To Version 1 writes the card data's stitches as a version-1 file; card data for the
// 180 x 130 mm hoop keeps its hoop code and the way round it is stored.
int32_t ConvertPesToVersion1(const char* path);

// The per-design step of the commands: PesToolNotPes for a file that is not PES, PesToolReadOnly
// for a read-only one (never opened for writing), else the worker's result. Every result but
// PesToolNotPes is counted in `counts` when it is given.
int32_t RunPesTool(PesTool tool, const char* path, bool smallHoopOnly, PesToolCounts* counts);

// The caption of a tool's batch and summary message box ("PES Fit Hoop", ...).
const char* PesToolTitle(PesTool tool);

// Room for any summary text.
enum : size_t { PesToolSummarySize = 768 };

// The summary a command shows after its batch, from its counters; into `text` (`size` bytes,
// cut short when too small).
void PesToolSummary(PesTool tool, const PesToolCounts& counts, char* text, size_t size);
