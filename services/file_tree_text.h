// The text rules of the catalog's file tree: title-casing of item texts, the extension filter,
// drive descriptions, path composition and the "Files of Type" checks. Portable: texts are ANSI
// strings of the Windows code page (1252), buffers are fixed-size and always zero-ended.
#pragma once

#include <stddef.h>

enum {
    TreePathSize = 260,      // a path buffer
    TreeTextSize = 256,      // an item text buffer
    FilterSize = 252,        // the stored extension filter
    FilterTextLimit = 250,   // characters of a filter text or of the choices that are taken
    AppliedFilterLimit = 100 // characters of the dialog's applied filter text
};

// The filter text that admits every file whose extension the file-type table knows.
extern const char AllSupportedTypes[];

// Upper-cases the first letter of every word and lower-cases the rest, in place: a space or a
// hyphen starts a word, a letter, digit or backslash ends the start, other characters keep it.
// "ROSE-RED BORDER.PES" becomes "Rose-Red Border.pes", "C:\DESIGNS" becomes "C:\designs".
void TitleCase(char* text);

// The extension filter: either the text "All Supported Types" or a list of extensions (each with
// its dot), each ended by a zero byte, the list ended by an empty entry.
struct ExtensionFilter {
    char entries[FilterSize];
};

// Sets the filter from a text: "All Supported Types" as it is, else the text (at most 250
// characters) split at semicolons and commas, each piece reduced to its extension ("*.pes" gives
// ".pes"; a piece without a dot counts as the extension itself). Pieces that do not fit are dropped.
void SetExtensionFilter(ExtensionFilter* filter, const char* text);
// The filter as text: "All Supported Types", or the entries joined by semicolons (cut to size).
void ExtensionFilterText(const ExtensionFilter* filter, char* buffer, size_t size);
// True when a file name (or an entry name with folders) passes: every file when the first entry
// is ".*", a type the file-type table knows for "All Supported Types", else an extension equal to
// one of the entries without regard to case.
bool ExtensionFilterPasses(const ExtensionFilter* filter, const char* name);

// The facts about one drive that its description is made from.
enum DriveKind { DriveFixed, DriveRemovable, DriveCdRom, DriveRemote, DriveOther };
struct DriveFacts {
    char drive[3];            // letter and colon, such as "C:"
    DriveKind kind;
    bool diskPresent;         // removable and CD drives: a disk is in the drive
    bool networkFound;        // remote drives: found among the connected network resources
    const char* remoteName;   // its remote name, such as \\server\share
    bool labelRead;           // the volume label could be read
    const char* label;
};
// The drive description in mode 1 (the tree's drive item) or mode 2 (the drives box):
// "Removable Disk", "CD ROM", "empty (A:)", "Share on 'Server'", "Data (C:)", "(C:)" or "Data".
void FormatDriveDescription(const DriveFacts& facts, int mode, char* buffer, size_t size);

// Joins a parent path, a backslash and an item text; false (buffer empty) when the result would
// not fit in a path buffer of TreePathSize.
bool JoinTreePath(const char* parent, const char* text, char* buffer);
// The drive and folder part of a full path, ending with a backslash ("C:\Designs\Rose.pes" gives
// "C:\Designs\"; a bare drive "C:" gives "C:\"). False when it does not fit.
bool FolderPartOfPath(const char* path, char* buffer);

// The "Files of Type" choices: every extension they name, lower-cased, in one text that begins
// and ends with a semicolon (";.pes;.pec;"). At most 250 characters of the choices are taken.
void BuildAllowedExtensions(const char* choices, char* buffer, size_t size);
// Checks a typed filter text against the allowed extensions. Answers true when every piece's
// extension is allowed; a piece ".*" passes and replaces the text by the allowed list (returned in
// `replacement`, else it is left empty). Buffers are of TreePathSize.
bool CheckTypedExtensions(const char* text, const char* allowed, char* replacement);

// The ZIP display mode of a "Display Zip As" choice number: 1 "None", 2 "As Files", 3 "As Folders";
// a missing or unknown value gives 2.
int ZipModeOfChoice(int choice);
