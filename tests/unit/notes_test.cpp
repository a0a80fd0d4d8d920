#include "tools/notes.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

#include "render/design_text.h"
#include "services/settings.h"
#include "test_support.h"

namespace {

std::map<int, std::string> noteSettings;

int ReadNoteSetting(int setting, char* buffer, int size) {
    auto found = noteSettings.find(setting);
    if (found == noteSettings.end() || found->second.empty()) return 0;
    snprintf(buffer, size_t(size), "%s", found->second.c_str());
    return 1;
}

void WriteNoteSetting(int setting, const char* text) { noteSettings[setting] = text; }

TEST(Notes, ChoicesReadAndWrittenInTheirWords) {
    noteSettings = {{SettingNoteFilesToConvert, "catalog"},
                    {SettingNoteFileContents, "Color Breaks"},
                    {SettingPutNotesIn, "One Files"},
                    {SettingNoteIfFileExists, "nonsense"}};
    NoteChoices choices = LoadNoteChoices(ReadNoteSetting);
    EXPECT_EQ(choices.designs, ConvertCatalog);
    EXPECT_EQ(choices.contents, NoteColourBreaks);
    EXPECT_EQ(choices.placement, NotesInOneFile);
    EXPECT_EQ(choices.existing, NoteSkip); // an unknown word keeps the default
    choices.existing = NoteAppend;
    choices.contents = NoteFilenameOnly;
    noteSettings.clear();
    SaveNoteChoices(choices, WriteNoteSetting);
    EXPECT_EQ(noteSettings[SettingNoteFilesToConvert], "Catalog");
    EXPECT_EQ(noteSettings[SettingNoteFileContents], "Filename Only");
    EXPECT_EQ(noteSettings[SettingPutNotesIn], "One Files");
    EXPECT_EQ(noteSettings[SettingNoteIfFileExists], "Append");
}

TEST(Notes, ANoteHoldsWhatItsContentsChoiceAsks) {
    Design* design = ColourBlocks(FileTypePes, 2);
    ASSERT_NE(design, nullptr);
    snprintf(design->info.notes, DesignNotesSize, "Cotton thread");
    char summary[SewSummarySize] = "";
    FormatSewSummary(&design->info, summary, sizeof summary);
    NoteChoices choices;
    choices.comment = "For Ann";

    choices.contents = NoteFilenameOnly;
    EXPECT_EQ(FormatDesignNote(design, choices, "rose.pes"), "rose.pes\n\n\nFor Ann\n\n");
    choices.contents = NoteSewSummary;
    EXPECT_EQ(FormatDesignNote(design, choices, "rose.pes"),
              "rose.pes\n\n" + std::string(summary) + "\n\nFor Ann\n\nCotton thread\n");
    choices.contents = NoteColourBreaks;
    choices.comment.clear();
    std::string note = FormatDesignNote(design, choices, "rose.pes");
    EXPECT_EQ(note.rfind("rose.pes\n\n" + std::string(summary) + "\n\nCotton thread\nColor Changes\n1. ", 0), 0u) << note;
    EXPECT_NE(note.find("\n2. "), std::string::npos);
    EXPECT_EQ(note.find("\n3. "), std::string::npos);
    EXPECT_EQ(note.substr(note.size() - 2), "\n\n");
    FreeDesign(design);
}

TEST(Notes, DateLineNotePathAndSummary) {
    EXPECT_EQ(NoteDateLine(3, 7, 2026), "-------03/07/2026-------------\n\n");
    char path[ZipPathSize];
    ASSERT_TRUE(NotePathOf("C:\\designs\\rose.pes", path));
    EXPECT_STREQ(path, "C:\\designs\\rose.txt");
    char other[ZipPathSize];
    ASSERT_TRUE(NumberedName(path, 2, other));
    EXPECT_STREQ(other, "C:\\designs\\rose-2.txt");
    ASSERT_TRUE(NumberedName("C:\\my.designs\\rose", 3, other)); // a dot in a folder is no extension
    EXPECT_STREQ(other, "C:\\my.designs\\rose-3");
    NoteCounts counts;
    counts.created = 3;
    counts.existing = 2;
    counts.notSaved = 1;
    EXPECT_EQ(NoteSummary(counts, NoteAppend), "Notes were Created for 3 Designs.\n\n2 note files already existed and "
                                               "were appended\n\n1 note files could not be successfully saved.");
    EXPECT_EQ(NoteSummary(NoteCounts{}, NoteSkip), "");
    // A second run that only finds its notes there starts with that line, not with empty lines.
    counts = NoteCounts{};
    counts.existing = 3;
    EXPECT_EQ(NoteSummary(counts, NoteSkip), "3 note files already existed and were skipped");
}

} // namespace
