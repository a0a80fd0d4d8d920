// The convert wizard's portable half: its choices and their place in the settings file, the names
// of converted files (and of the parts of a split design), the test for a file identical to an
// earlier conversion, and the batch's counters with their summary.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "design/design.h"
#include "design/frame.h"
#include "storage/zip_callbacks.h"
#include "design/hoops.h"
#include "tools/split.h"

// Which designs a batch takes, and which files the catalog shows afterwards.
enum FilesToConvert : int32_t { ConvertSelection = 1, ConvertPage = 2, ConvertCatalog = 3 };
enum FilesToDisplay : int32_t { DisplayConverted = 1, DisplayOriginal = 2, DisplayBoth = 3 };

struct ConversionChoices {
    FileTypeId target;       // 0 until one is chosen
    int32_t filesToConvert;  // FilesToConvert
    int32_t deleteSources;   // never saved; off at every start
    int32_t filesToDisplay;  // FilesToDisplay
    int32_t split;           // split designs beyond the target's limits
    FitSettings fit;
};

// The settings file as the choices see it: a numbered setting's text (false when missing or
// empty), and the writing of one.
typedef int (*SettingTextRead)(int setting, char* buffer, int size);
typedef void (*SettingTextWrite)(int setting, const char* text);

// The choices as the settings file holds them, over the defaults: "MaxToScale" is held to 0..50,
// a negative "Minimum Hoop Margin" reads as 0, and an empty value leaves its field as it was.
ConversionChoices LoadConversionChoices(SettingTextRead read);
// Saves every choice but deleting the sources (and splitting, which has a section of its own).
void SaveConversionChoices(const ConversionChoices& choices, SettingTextWrite write);

// The name of a converted file.
struct OutputName {
    char path[ZipPathSize];         // where to write (for a split design, the name its parts are made from)
    char baseName[ZipNameSize];     // the base name, with "#" when resized, never with "-2", "-3", ...
    char lastExisting[ZipPathSize]; // the last taken name tried on the way; empty when the first was free
};

// Names the output of converting `source` to `target`, beside the source; inside its ZIP file
// when `intoZip`, else beside the ZIP file. A `target` of FileTypeNone keeps the source's own
// extension (extracting a file from its ZIP file). A taken name gets "-2", "-3", ... until one is free;
// for a split design a name is taken when any of its parts exists. False when no name fits.
bool MakeOutputName(const char* source, FileTypeId target, bool intoZip, bool split, bool resized, OutputName* out);

// `path` (plain, or a ZIP entry's virtual path) with "-`number`" after the base name of its file
// or entry: the names MakeOutputName tries when one is taken. False when it does not fit.
bool NumberedName(const char* path, int32_t number, char* out);

// Part k (1..9) of a split design's output: "-a" ... "-i" after the base name.
enum : int32_t { MaxSplitParts = 9 };
bool MakePartName(const char* path, int32_t part, char* out);

// True when both files (plain files or ZIP entries) can be read and hold the same bytes.
bool FilesIdentical(const char* a, const char* b);
// The same for the parts of two split outputs, part by part: a part missing from both ends the
// comparison, a part missing from one is a difference.
bool PartsIdentical(const char* a, const char* b);

struct ConversionCounts {
    int32_t processed, converted, notRead, objectBased, notSaved, duplicates, notFitting, rotated, scaled;
    // The designs not saved because a split would need too many parts, a line each ("\nName: ...").
    std::string refusedSplits;
    int32_t refusedSplitCount;
};

// The summary of a batch (caption "Converting Files"): its lines for the non-zero counts, and
// under the not-saved line, the designs a split refused and the parts they would need.
void ConversionSummary(const ConversionCounts& counts, bool convertIfOversized, char* text, size_t size);

// One design of a conversion batch, from reading to the kept output.
struct ConversionJob {
    FileTypeId target;
    FitSettings fit;
    const SplitCriteria* split; // null when designs are not split
    bool intoZip;               // a source inside a ZIP file gets its output inside it too
    bool verify;                // read each output back; a source may be deleted only then
    // Asked when a write fails with "Error writing file": true writes again, false ends the batch.
    bool (*retryWrite)(void* data);
    void* data;
};

enum ConvertOutcome : int32_t {
    ConvertPassedOver = 0, // not a type to convert from, or the target's own type: not counted
    ConvertNotRead = 1,
    ConvertObjectBased = 2, // loaded, but holds no stitches
    ConvertTooBig = 3,      // fits no hoop of the target and oversized designs are not converted
    ConvertNotSaved = 4,    // not written (a write failed, no name was free, or the split was refused)
    ConvertDuplicate = 5,   // identical to the output of an earlier conversion: the new files deleted
    ConvertDone = 6,        // written and kept
    ConvertStopped = 7,     // a write failed and the user chose to end the batch: nothing kept
};

struct ConvertedDesign {
    int32_t outcome;              // ConvertOutcome
    int32_t fit;                  // FitResult of the design
    int32_t partCount;            // parts written, 0 for a design written whole
    int32_t partsNeeded;          // a split refused for too many parts: the parts it would need
    char name[DesignNameSize];    // the design's file name, for the summary
    bool verified;                // every output was read back as a design
    char output[ZipPathSize];     // the file written; for parts, the name they are made from
};

// Reads `source`, fits it into the target's hoops, splits it when asked, names and writes the
// output, and deletes the output again when it repeats the last earlier conversion. A split that
// fails part-way leaves none of its parts behind.
int32_t ConvertDesignFile(const char* source, const ConversionJob& job, ConvertedDesign* design);

// Adds the outcome of one design to the counters (all but `processed`).
void CountConversion(const ConvertedDesign& design, ConversionCounts* counts);

// The k-th file of a kept output: the output itself for a design written whole (k = 1), the
// part name for parts. False beyond the files written.
bool ConvertedFilePath(const ConvertedDesign& design, int32_t k, char* path);

// Deletes the source of a kept and read-back conversion (a ZIP entry by rewriting its ZIP file);
// never when the output failed, was a duplicate, was not read back or has the source's path.
bool DeleteConvertedSource(const char* source, const ConvertedDesign& design);

// Extraction of a design from its ZIP file into a plain file beside the ZIP file.
enum ExtractOutcome : int32_t {
    ExtractPassedOver = 0, // not inside a ZIP file
    ExtractNotSaved = 1,   // no free name
    ExtractDuplicate = 2,  // identical to an earlier extraction: the new file deleted
    ExtractDone = 3,
    ExtractStopped = 4, // extracting failed and the user chose to end the batch
};

struct ExtractedFile {
    int32_t outcome;  // ExtractOutcome
    bool verified;    // the file holds the entry's bytes, read back
    char output[ZipPathSize];
};

// Asked when extracting `entry` fails: true tries again, false ends the batch.
typedef bool (*ExtractRetry)(const char* entry, void* data);

// Extracts `entry` under its own name beside its ZIP file ("-2", "-3", ... when taken); with
// `verify` the new file is compared with the entry.
int32_t ExtractDesignFile(const char* entry, bool verify, ExtractRetry retry, void* data, ExtractedFile* file);

// Deletes the entry of a kept and read-back extraction from its ZIP file.
bool DeleteExtractedSource(const char* entry, const ExtractedFile& file);

struct ExtractionCounts {
    int32_t processed, extracted, notSaved, duplicates;
};

void CountExtraction(const ExtractedFile& file, ExtractionCounts* counts);

// The summary of an extraction batch (caption "Extracting Zip Files").
void ExtractionSummary(const ExtractionCounts& counts, char* text, size_t size);
