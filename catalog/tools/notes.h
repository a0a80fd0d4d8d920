// The note files' portable half: the choices of the "Create Note Files" wizard and their place in
// the settings file, the text of one design's note, the date line of a note file, the name of a
// design's own note file, and the batch's counters with their summary.
#pragma once

#include <stdint.h>

#include <string>

#include "design/design.h"
#include "tools/convert.h"

enum NoteContents : int32_t { NoteFilenameOnly = 1, NoteSewSummary = 2, NoteColourBreaks = 3 };
enum NotePlacement : int32_t { NotesInOneFile = 1, NotesInSeparateFiles = 2 };
enum NoteExisting : int32_t { NoteSkip = 1, NoteOverwrite = 2, NoteAppend = 3 };

struct NoteChoices {
    int32_t designs = ConvertPage;       // FilesToConvert: selection, page or catalog
    int32_t contents = NoteSewSummary;   // NoteContents
    int32_t placement = NotesInSeparateFiles; // NotePlacement
    int32_t existing = NoteSkip;         // NoteExisting
    std::string comment;                 // up to 80 characters, never saved
};

enum : int32_t { NoteCommentSize = 81 };

// The choices as the settings file holds them ("Create Notes"), over the defaults above.
NoteChoices LoadNoteChoices(SettingTextRead read);
void SaveNoteChoices(const NoteChoices& choices, SettingTextWrite write);

// One design's note under `label` (its file name): the label, the sew summary, the comment, the
// design's own notes and its colour list, as the contents choice asks.
std::string FormatDesignNote(const Design* design, const NoteChoices& choices, const char* label);

// The line that starts each run's part of a one-file note: "-------12/05/2026-------------\n\n".
std::string NoteDateLine(int month, int day, int year);

// A design's own note file: its path (plain, or a ZIP entry's virtual path) with the extension
// "txt". False when it does not fit.
bool NotePathOf(const char* designPath, char* notePath);

struct NoteCounts {
    int32_t processed = 0, created = 0, existing = 0, notRead = 0, objectBased = 0, notSaved = 0;
};

// The end-of-batch summary, its lines only for counts that are not 0.
std::string NoteSummary(const NoteCounts& counts, int32_t existing);
