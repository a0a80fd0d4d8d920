#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "services/file_tree_text.h"

namespace {

std::string TitleCased(const char* text) {
    char buffer[TreeTextSize];
    strcpy(buffer, text);
    TitleCase(buffer);
    return buffer;
}

TEST(TitleCase, StartsWordsAfterSpacesAndHyphensOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ROSE-RED BORDER.PES", "Rose-Red Border.pes"},
        {"C:\\DESIGNS", "C:\\designs"},
        {"c:\\designs\\roses", "C:\\designs\\roses"},
        {"b.pes", "B.pes"},
        {"3D ROSE", "3d Rose"},           // a digit ends the start of a word
        {"(a:)", "(A:)"},                 // punctuation keeps it
        {"empty (a:)", "Empty (A:)"},
        {"o'NEIL_x", "O'neil_x"},
        {"  two  spaces", "  Two  Spaces"},
        {"\xC9T\xC9 FLEUR", "\xC9t\xE9 Fleur"}, // letters of code page 1252
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleCased(c.in), c.out) << c.in;
}

std::string FilterText(const char* text) {
    ExtensionFilter filter;
    SetExtensionFilter(&filter, text);
    char buffer[TreePathSize];
    ExtensionFilterText(&filter, buffer, sizeof(buffer));
    return buffer;
}

TEST(ExtensionFilter, SetFromTextAndReadBack) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"*.pes", ".pes"},
        {"*.pes;*.pec", ".pes;.pec"},
        {"*.PES, *.dst ;*.exp", ".PES;.dst;.exp"},
        {".hus", ".hus"},
        {"pes", ".pes"},
        {"*.pes;;", ".pes"},
        {"All Supported Types", "All Supported Types"},
        {"all supported types", "All Supported Types"},
        {"*.*", ".*"},
        {"C:\\x.y\\*.csd", ".csd"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterText(c.in), c.out) << c.in;
}

TEST(ExtensionFilter, OverlongTextKeepsWhatFitsAndStaysTerminated) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "*.e" + std::to_string(i) + ";";
    ExtensionFilter filter;
    memset(&filter, 0x55, sizeof(filter));
    SetExtensionFilter(&filter, text.c_str());
    // The list ends with an empty entry inside the buffer.
    size_t at = 0;
    while (filter.entries[at] != 0) at += strlen(filter.entries + at) + 1;
    EXPECT_LT(at, sizeof(filter.entries));
    char buffer[40];
    ExtensionFilterText(&filter, buffer, sizeof(buffer));
    EXPECT_EQ(std::string(buffer).substr(0, 12), ".e0;.e1;.e2;");
    EXPECT_LT(strlen(buffer), sizeof(buffer));
}

TEST(ExtensionFilter, NamePasses) {
    const struct {
        const char* filter;
        const char* name;
        bool passes;
    } cases[] = {
        {"*.pes", "Rose.pes", true},       {"*.pes", "ROSE.PES", true},
        {"*.PES", "rose.pes", true},       {"*.pes", "rose.pec", false},
        {"*.pes", "rose.pess", false},     {"*.pes", "rose", false},
        {"*.pes", "pes", false},           {"*.pes;*.dst", "a.dst", true},
        {"*.*", "anything", true},         {"*.*;*.pes", "x.txt", true},
        {"All Supported Types", "a.hus", true}, {"All Supported Types", "a.ASD", true},
        {"All Supported Types", "a.zip", false}, {"All Supported Types", "noext", false},
        {"*.pes", "folder.pes\\inner", false}, {"*.pes", "sub/dir.x/rose.pes", true},
        {"", "a.pes", false},
    };
    for (const auto& c : cases) {
        ExtensionFilter filter;
        SetExtensionFilter(&filter, c.filter);
        EXPECT_EQ(ExtensionFilterPasses(&filter, c.name), c.passes) << c.filter << " / " << c.name;
    }
}

TEST(DriveDescription, ModesAndKinds) {
    const struct {
        DriveFacts facts;
        const char* mode1;
        const char* mode2;
    } cases[] = {
        {{"C:", DriveFixed, true, false, nullptr, true, "DATA DISK"}, "Data Disk (C:)", "Data Disk"},
        {{"C:", DriveFixed, true, false, nullptr, false, nullptr}, "(C:)", ""},
        {{"C:", DriveFixed, true, false, nullptr, true, ""}, "(C:)", ""},
        {{"A:", DriveRemovable, false, false, nullptr, false, nullptr}, "empty (A:)", "Removable Disk"},
        {{"A:", DriveRemovable, true, false, nullptr, true, "FLOPPY"}, "Floppy (A:)", "Removable Disk"},
        {{"D:", DriveCdRom, false, false, nullptr, false, nullptr}, "empty (D:)", "CD ROM"},
        {{"D:", DriveCdRom, true, false, nullptr, true, "ROSES_2"}, "Roses_2 (D:)", "CD ROM"},
        {{"N:", DriveRemote, true, true, "\\\\SERVER1\\DESIGN FILES", true, "ignored"},
         "Design Files on 'Server1' (N:)", "Design Files on 'Server1'"},
        {{"N:", DriveRemote, true, false, nullptr, true, "NETLABEL"}, "Netlabel (N:)", "Netlabel"},
        {{"N:", DriveRemote, true, true, "\\\\host", true, nullptr}, " on 'Host' (N:)", " on 'Host'"},
    };
    for (const auto& c : cases) {
        char buffer[TreeTextSize];
        FormatDriveDescription(c.facts, 1, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.mode1) << c.facts.drive;
        FormatDriveDescription(c.facts, 2, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.mode2) << c.facts.drive;
    }
    char small[6];
    DriveFacts facts = {"C:", DriveFixed, true, false, nullptr, true, "A LONG LABEL"};
    FormatDriveDescription(facts, 1, small, sizeof(small));
    EXPECT_STREQ(small, "A Lon");
}

TEST(TreePaths, JoinAndFolderPart) {
    char buffer[TreePathSize];
    EXPECT_TRUE(JoinTreePath("C:", "Designs", buffer));
    EXPECT_STREQ(buffer, "C:\\Designs");
    EXPECT_TRUE(JoinTreePath("C:\\Designs", "Rose.pes>Pack.zip", buffer));
    EXPECT_STREQ(buffer, "C:\\Designs\\Rose.pes>Pack.zip");

    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Designs\\Roses\\Red.pes", "C:\\Designs\\Roses\\"},
        {"C:\\Designs\\Roses", "C:\\Designs\\"},
        {"C:\\Designs\\Rose.pes>Pack.zip", "C:\\Designs\\"},
        {"C:\\Designs\\Pack.zip\\Rose.pes", "C:\\Designs\\Pack.zip\\"},
        {"C:", "C:\\"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(FolderPartOfPath(c.path, buffer));
        EXPECT_STREQ(buffer, c.folder);
    }

    // A path buffer holds 259 characters and the zero: exactly full fits, one more does not.
    std::string parent(200, 'p'), text(58, 't');
    EXPECT_TRUE(JoinTreePath(parent.c_str(), text.c_str(), buffer));
    EXPECT_EQ(strlen(buffer), 259u);
    text += 't';
    EXPECT_FALSE(JoinTreePath(parent.c_str(), text.c_str(), buffer));
    EXPECT_STREQ(buffer, "");
    std::string longPath(258, 'x');
    EXPECT_TRUE(FolderPartOfPath(longPath.c_str(), buffer));
    longPath += 'x';
    EXPECT_FALSE(FolderPartOfPath(longPath.c_str(), buffer));
}

TEST(FilesOfType, AllowedExtensionsAndTypedChecks) {
    char allowed[TreePathSize];
    BuildAllowedExtensions("*.PES,*.pec;*.pel,All Supported Types,*.dst", allowed, sizeof(allowed));
    EXPECT_STREQ(allowed, ";.pes;.pec;.pel;.dst;");
    BuildAllowedExtensions("All Supported Types", allowed, sizeof(allowed));
    EXPECT_STREQ(allowed, ";");

    BuildAllowedExtensions("*.pes,*.pec;*.dst", allowed, sizeof(allowed));
    const struct {
        const char* typed;
        bool passes;
        const char* replacement;
    } cases[] = {
        {"*.pes", true, ""},
        {"*.PES; *.dst", true, ""},
        {"*.pec,*.dst", true, ""},
        {"*.hus", false, ""},
        {"*.pes;*.hus", false, ""},
        {"*.pe", false, ""}, // a part of an allowed extension is not allowed
        {"*.*", true, ";.pes;.pec;.dst;"},
        {"*.hus;*.*", true, ";.pes;.pec;.dst;"},
    };
    for (const auto& c : cases) {
        char replacement[TreePathSize];
        EXPECT_EQ(CheckTypedExtensions(c.typed, allowed, replacement), c.passes) << c.typed;
        EXPECT_STREQ(replacement, c.replacement) << c.typed;
    }
    // The replacement list is itself a filter text.
    EXPECT_EQ(FilterText(";.pes;.pec;.dst;"), ".pes;.pec;.dst");
}

TEST(FilesOfType, ZipModeOfChoice) {
    const int expected[] = {2, 1, 2, 3, 2};
    for (int choice = 0; choice <= 4; ++choice) EXPECT_EQ(ZipModeOfChoice(choice), expected[choice]);
}

} // namespace
