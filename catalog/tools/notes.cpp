#include "tools/notes.h"

#include <stdio.h>
#include <string.h>

#include "storage/zip_folders.h"
#include "design/threads.h"
#include "render/design_text.h"
#include "services/settings.h"
#include "storage/text_case.h"

namespace {

const char* const DesignsTexts[] = {"Selection", "Page", "Catalog"};
const char* const ContentsTexts[] = {"Filename Only", "Sew Summary", "Color Breaks"};
const char* const PlacementTexts[] = {"One Files", "Separate Files"};
const char* const ExistingTexts[] = {"Skip", "Overwrite", "Append"};
const char* const ExistingWords[] = {"skipped", "overwritten", "appended"};
const int32_t ColourNameLength = 50;

// The choice the setting holds (1-based), or `fallback` when it is missing or unknown.
int32_t ChoiceIn(SettingTextRead read, int setting, const char* const* texts, int32_t count, int32_t fallback) {
    char text[SettingValueSize] = "";
    if (!read(setting, text, sizeof text)) return fallback;
    for (int32_t i = 0; i < count; ++i)
        if (SameTextIgnoringCase(text, texts[i])) return i + 1;
    return fallback;
}

const char* TextOf(const char* const* texts, int32_t count, int32_t choice) {
    return texts[choice >= 1 && choice <= count ? choice - 1 : 0];
}

} // namespace

NoteChoices LoadNoteChoices(SettingTextRead read) {
    NoteChoices choices;
    choices.designs = ChoiceIn(read, SettingNoteFilesToConvert, DesignsTexts, 3, choices.designs);
    choices.contents = ChoiceIn(read, SettingNoteFileContents, ContentsTexts, 3, choices.contents);
    choices.placement = ChoiceIn(read, SettingPutNotesIn, PlacementTexts, 2, choices.placement);
    choices.existing = ChoiceIn(read, SettingNoteIfFileExists, ExistingTexts, 3, choices.existing);
    return choices;
}

void SaveNoteChoices(const NoteChoices& choices, SettingTextWrite write) {
    write(SettingNoteFilesToConvert, TextOf(DesignsTexts, 3, choices.designs));
    write(SettingNoteFileContents, TextOf(ContentsTexts, 3, choices.contents));
    write(SettingPutNotesIn, TextOf(PlacementTexts, 2, choices.placement));
    write(SettingNoteIfFileExists, TextOf(ExistingTexts, 3, choices.existing));
}

std::string FormatDesignNote(const Design* design, const NoteChoices& choices, const char* label) {
    const DesignInfo& info = design->info;
    bool details = choices.contents == NoteSewSummary || choices.contents == NoteColourBreaks;
    std::string note = std::string(label) + "\n\n";
    if (details) {
        char summary[SewSummarySize] = "";
        FormatSewSummary(&info, summary, sizeof summary);
        note += std::string(summary) + "\n";
    }
    note += "\n";
    if (!choices.comment.empty()) note += choices.comment + "\n\n";
    size_t notesLength = strnlen(info.notes, DesignNotesSize);
    if (details && notesLength > 0) note += std::string(info.notes, notesLength) + "\n";
    if (choices.contents == NoteColourBreaks) {
        note += "Color Changes\n";
        for (int32_t k = 1; k <= info.colourCount && k <= DesignColourRoom; ++k) {
            char name[ColourNameLength + 1] = "";
            ColourBreakName(name, sizeof name, info.colours[k - 1], FileTypeId(info.fileType));
            char line[ColourNameLength + 16];
            snprintf(line, sizeof line, "%d. %s\n", int(k), name);
            note += line;
        }
        note += "\n";
    }
    return note;
}

std::string NoteDateLine(int month, int day, int year) {
    char line[64];
    snprintf(line, sizeof line, "-------%02d/%02d/%d-------------\n\n", month, day, year);
    return line;
}

bool NotePathOf(const char* designPath, char* notePath) {
    char stored[ZipPathSize];
    return ChangePathExtension(StoredDesignPath(designPath, stored) ? stored : designPath, "txt", notePath);
}

std::string NoteSummary(const NoteCounts& counts, int32_t existing) {
    std::string text;
    char line[160];
    if (counts.created != 0) {
        snprintf(line, sizeof line, "Notes were Created for %d Designs.", int(counts.created));
        text += line;
    }
    if (counts.existing != 0) {
        snprintf(line, sizeof line, "\n\n%d note files already existed and were %s", int(counts.existing),
                 TextOf(ExistingWords, 3, existing));
        text += line;
    }
    if (counts.notRead != 0) {
        snprintf(line, sizeof line, "\n\n%d designs could not be successfully read.", int(counts.notRead));
        text += line;
    }
    if (counts.objectBased != 0) {
        snprintf(line, sizeof line, "\n\n%d designs are object-based and have no stitch data.", int(counts.objectBased));
        text += line;
    }
    if (counts.notSaved != 0) {
        snprintf(line, sizeof line, "\n\n%d note files could not be successfully saved.", int(counts.notSaved));
        text += line;
    }
    // A run that created nothing starts with its first other line.
    size_t start = text.find_first_not_of('\n');
    return start == std::string::npos ? std::string() : text.substr(start);
}
