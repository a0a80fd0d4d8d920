// The convert wizard's portable half: its choices and their place in the settings file, the names
// of converted files (and of the parts of a split design), the test for a file identical to an
// earlier conversion, and the batch's counters with their summary.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/design.h"
#include "services/zip_callbacks.h"
#include "tools/hoops.h"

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
// when `intoZip`, else beside the ZIP file. A taken name gets "-2", "-3", ... until one is free;
// for a split design a name is taken when any of its parts exists. False when no name fits.
bool MakeOutputName(const char* source, FileTypeId target, bool intoZip, bool split, bool resized, OutputName* out);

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
};

// The summary of a batch (caption "Converting Files"): its lines for the non-zero counts.
void ConversionSummary(const ConversionCounts& counts, bool convertIfOversized, char* text, size_t size);
