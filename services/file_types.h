// File-type numbers shared by the catalog program and the services library, and the
// extension lookup of the services library's file-type table.
#pragma once

#include <stdint.h>

typedef int32_t FileTypeId;

enum : FileTypeId {
    FileTypeNone = 0,
    FileTypeWrn = 1,  // also any bitmap found by its contents
    FileTypePes = 2,
    FileTypePec = 3,
    FileTypeHus = 4,
    FileTypePcs = 5,
    FileTypePcd = 6,
    FileTypePcq = 7,
    FileTypeDst = 8,
    FileTypeExp = 9,
    FileTypePel = 10,
    FileTypeBmp = 11,
    FileTypeSew = 12,
    FileTypeCsd = 13,
    FileTypeTxt = 14,
    FileTypeXxx = 15,
    FileTypeArt = 16,
    FileTypeCount = 17,
};

#ifdef __cplusplus
extern "C" {
#endif

enum {
    FileTypeExtensionSize = 15,
    FileTypeDescriptionSize = 53,
    ProgramPathSize = 260,
    ProgramCount = 12,      // rows 0..11 of the program table
    OpenWithShell = 0,      // open-with: the shell's association, or nothing
    OpenWithCustom = 12,    // open-with: the row's own program path
    ProgramGroupCount = 3,
    ProgramGroupMaxPrograms = 4,
};

// One row of the file-type table. The first columns are fixed; convert-to, open-with and the
// custom program path come from the settings file (LoadFileTypes) and go back to it
// (SaveFileTypes).
struct FileTypeRow {
    int32_t type;
    char extension[FileTypeExtensionSize];     // upper case, without the dot
    char description[FileTypeDescriptionSize]; // empty for a type the user never configures
    int32_t stitchType;       // 1: holds stitches (read, drawn, converted from)
    int32_t conversionTarget; // 1: offered as a type to convert to
    int32_t convertTo;        // type to convert a file to before opening it; 0 none
    int32_t openWith;         // OpenWithShell, a program-table row 1..11, or OpenWithCustom
    char customProgramPath[ProgramPathSize];
};

// One row of the program table: an outside embroidery program the system knows by name.
struct ProgramRow {
    int32_t row;
    const char* shortName;  // key of "Software", value of "OpenWith"
    const char* longName;   // shown to the user
    const char* executable; // expected file name; null for row 0
    char path[ProgramPathSize];
    int32_t quoting;        // 1: a 32-bit Windows program gets the design's path in quotes
};

// The programs the settings dialogs offer for a group of types.
struct ProgramGroup {
    int32_t type;
    char extensions[FileTypeExtensionSize];
    char description[FileTypeDescriptionSize];
    int32_t programCount;
    int32_t programs[ProgramGroupMaxPrograms]; // program-table rows
    int32_t chosen;                            // program-table row; 0 at start
};

// Type number 1..16 of an extension given without its dot, compared without regard to case;
// "ASD" answers 9 (EXP); anything else, a null pointer included, answers 0.
FileTypeId FileTypeOfExtension(const char* extension);
// The extension of a type's row; the empty text outside 1..16.
const char* FileTypeExtension(FileTypeId type);
// True when the type is 1..16; its extension (empty outside) goes into `buffer`, which holds
// FileTypeExtensionSize bytes.
int CopyFileTypeExtension(FileTypeId type, char* buffer);
// The row's flags; 0 outside 1..16.
int IsStitchFileType(FileTypeId type);
int IsConversionTarget(FileTypeId type);

// The row of a type 1..16, which lives as long as the process; null for any other number (-1 is
// "no type").
FileTypeRow* GetFileTypeRow(FileTypeId type);
// The path of the program that opens the row's type: null for the shell's association; a
// program-table path for 1..11 (custom 0, quoting from the program table); the row's custom path
// for 12 (custom 1, quoting 0). Either out-parameter may be null.
const char* GetOpenWithProgram(const FileTypeRow* row, int* custom, int* quoting);

// A row 0..11 of the program table, or null.
ProgramRow* GetProgramRow(int row);
// Program group 0..2 (PES/PEC, PCS/PCD/PCQ, XXX), or null.
ProgramGroup* GetProgramGroup(int group);

// Reads the associations ("ConvertTo", "OpenWith") and program paths ("Software") from the
// settings file into the tables, starting from their start values. Answers true.
int LoadFileTypes(void);
// Writes the associations and program paths back, with settings 12, 13 and 24. Answers false
// when a value could not be written (a read-only settings file, say).
int SaveFileTypes(void);

#ifdef __cplusplus
}
#endif
