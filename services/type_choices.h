// What the settings dialogs decide, apart from the windows that show it: the choice being edited
// in the "To Open %s Files:" dialog, the all-types row of "Edit All", and the options of the
// Settings dialog's "Options" tab as the settings file keeps them.
#pragma once

#include "file_types.h"

// Type number of the row that stands for every stitch type.
enum { AllTypesRow = -1 };

// Fills `all` from the stitch-type rows: the first one's effective target (its convert-to, or its
// own type), open-with and custom path when every stitch type agrees; convert-to 0, open-with 0
// and no path when any of them differs.
void FillAllTypesRow(FileTypeRow* all);
// Gives every stitch-type row the all-types row's open-with and custom path, and its convert-to
// (none for the row of that very type).
void ApplyAllTypesRow(const FileTypeRow* all);

// A program choice 0..12 for the row: open-with := choice; the shell's association (0) clears
// the custom path.
void ChooseOpenWith(FileTypeRow* row, int choice);
// The type to convert to, chosen by extension. Converting to another type proposes the program
// that opens that type (with its custom path). Answers false (and changes nothing) for an unknown
// extension or the type already chosen.
bool ChooseConvertTo(FileTypeRow* row, const char* extension);
// Unticking "Convert %s Files To Type:": no conversion, and the shell's association.
void DropConvertTo(FileTypeRow* row);

enum TypeChoiceCheck {
    TypeChoiceReady = 0,       // OK may store the choice
    TypeChoiceNeedsTarget = 1, // the all-types row converts to nothing: refused
    TypeChoiceEmptyPath = 2,   // a program without a path: the user is asked
};
// What OK finds with this choice and this path text.
TypeChoiceCheck CheckTypeChoice(const FileTypeRow* row, const char* path);
// Stores the choice as OK does: a conversion to the row's own type becomes none; a program with a
// path keeps the path (in the custom path for "Other", else in the program row, which every type
// opening with that program shares); a program without one (the user said so) becomes the
// shell's association, which has no custom path.
void StoreTypeChoice(FileTypeRow* row, const char* path);

// The file name of a path, after its last backslash, slash or colon.
const char* ProgramFileName(const char* path);
// The name of a program's path without its folder and extension, into `name` of `size` bytes.
void ProgramNameOfPath(const char* path, char* name, int size);
// Whether the chosen file is the expected executable: same name and extension, any case.
bool IsExpectedProgram(const char* expected, const char* chosenPath);

// The "Options" tab of the Settings dialog.
struct SettingsOptions {
    bool millimetres;     // "mm" rather than "Inches"
    bool playJingle;
    bool showWarnings;    // "Display File Warnings"
    bool standardColours; // "Use Standard Colors" rather than "Use Best Colors"
    bool pcDesigner22;
    bool smallHoopOnly;   // "Use Small Hoop Only" rather than "Use Small or Large Hoop"
    bool huskygram;       // "Viking Huskygram": the old CSD file format
};
// The options as the settings file has them (a missing value reads as its setting's default).
void ReadSettingsOptions(SettingsOptions* options);
// Writes every option back.
void WriteSettingsOptions(const SettingsOptions* options);
