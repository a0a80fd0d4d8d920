// The numbered settings through the accessors, on a settings file of the test's own, against
// every store (profile_stores.h).
#include <gtest/gtest.h>

#include <string.h>

#include "profile_stores.h"

namespace {

typedef SettingsFileTest Settings;

std::string Text(int setting, int size = SettingValueSize) {
    std::vector<char> buffer(size_t(size), '#');
    GetSettingText(setting, buffer.data(), size);
    return buffer.data();
}

TEST_P(Settings, FileLivesBesideTheRunningProgram) {
    char path[SettingPathSize];
    GetSettingsFilePath(path);
    EXPECT_EQ(std::string(path), ini);
    GetProgramFolderFile("wren.wav", path);
    EXPECT_EQ(std::string(path), TempPath("wren.wav"));

    const struct {
        const char* program;
        const char* name;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Wren\\Wren-Catalog+.exe", "Wren-Tools.ini", "C:\\Program Files\\Wren\\Wren-Tools.ini"},
        {"C:\\Wren\\WREN.EXE", "BlankSew.bmp", "C:\\Wren\\BlankSew.bmp"},
        {"/opt/wren/wrencat", "wren.wav", "/opt/wren/wren.wav"},
        {"C:Wren.exe", "wren.wav", "C:wren.wav"},
    };
    for (const auto& c : cases) {
        SetRunningProgramPath(c.program);
        GetProgramFolderFile(c.name, path);
        EXPECT_STREQ(path, c.expected) << c.program;
    }
    // A result that would not fit 260 characters is no path at all, not a cut one.
    std::string deep = "C:\\" + std::string(250, 'd') + "\\x.exe";
    SetRunningProgramPath(deep.c_str());
    GetSettingsFilePath(path);
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(GetSettingText(0, path, sizeof path));
    SetSettingText(0, "nowhere");
    GetProgramFolderFile("Wren-Catalog+.hlp", path);
    EXPECT_STREQ(path, "");
}

TEST_P(Settings, MissingFileReadsEveryValueAsMissing) {
    for (int setting = -1; setting <= SettingCount; ++setting) {
        char buffer[SettingValueSize] = "stale";
        EXPECT_FALSE(GetSettingText(setting, buffer, sizeof buffer)) << setting;
        EXPECT_STREQ(buffer, "") << setting;
        EXPECT_EQ(GetSettingChoice(setting), 0) << setting;
        EXPECT_FALSE(IsSettingFirstChoice(setting)) << setting;
    }
    EXPECT_FALSE(FileIsThere(ini));
}

TEST_P(Settings, ChoicesAreStoredAsTheirTexts) {
    SetSettingChoice(42, 2);
    EXPECT_EQ(IniValue("PathNames", "Display Zip As"), "Files");
    EXPECT_EQ(GetSettingChoice(42), 2);

    const struct {
        int setting;
        const char* section;
        const char* key;
        const char* stored;
        int choice;
    } cases[] = {
        {42, "PathNames", "Display Zip As", "folder", 3},
        {42, "PathNames", "Display Zip As", " Nothing ", 1},
        {42, "PathNames", "Display Zip As", "Folders", 0},
        {22, "PageSetup", "Zoom", "FIT SCREEN", 5},
        {27, "PCS", "Colors", "best for pcd 2.2", 3},
        {21, "Wren-Catalog", "Window State", "Minimized", 3},
        {46, "Create Notes", "Put Notes In", "One Files", 1},
        {15, "PathNames", "Conversions", "Customizer", 2},
        {15, "PathNames", "Conversions", "", 0}, // the empty third choice reads as no choice
        {20, "Wren-Catalog", "Window Size", "Normal", 0}, // a text setting has no choices
        {37, "PageSetup", "Show Hoop", "yes", 1},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
        EXPECT_EQ(GetSettingChoice(c.setting), c.choice) << c.setting << " " << c.stored;
        EXPECT_EQ(IsSettingFirstChoice(c.setting), c.choice == 1) << c.setting << " " << c.stored;
    }
}

TEST_P(Settings, ChoiceOutsideTheListWritesNothing) {
    const struct {
        int setting, choice;
    } cases[] = {{42, 0}, {42, 4}, {42, -1}, {0, 1}, {50, 1}, {-1, 1}, {16, 3}};
    for (const auto& c : cases) SetSettingChoice(c.setting, c.choice);
    EXPECT_FALSE(FileIsThere(ini));
    SetSettingText(50, "x");
    SetSettingText(-1, "x");
    SetSettingText(1000, "x");
    EXPECT_FALSE(FileIsThere(ini));

    SetSettingChoice(15, 3); // the third choice of "Conversions" is the empty text
    EXPECT_TRUE(FileIsThere(ini));
    EXPECT_EQ(GetSettingChoice(15), 0);
    char buffer[SettingValueSize];
    EXPECT_FALSE(GetSettingText(15, buffer, sizeof buffer));
}

// Keys that appear in two sections ("Files To Convert") and settings of every section land in
// their own place.
TEST_P(Settings, EachSettingHasItsOwnSectionAndKey) {
    for (int setting = 0; setting < SettingCount; ++setting)
        SetSettingText(setting, ("value " + std::to_string(setting)).c_str());
    const struct {
        int setting;
        const char* section;
        const char* key;
    } cases[] = {
        {0, "PathNames", "Starting Directory"},     {1, "PathNames", "Starting File Type(s)"},
        {9, "PageSetup", "Bottom Margin"},          {11, "PageSetup", "DataDisplayOption"},
        {19, "Debug", "Debug On"},                  {20, "Wren-Catalog", "Window Size"},
        {27, "PCS", "Colors"},                      {31, "Conversion Settings", "Files To Convert"},
        {39, "PES", "SmallHoopOnly"},               {43, "Create Notes", "Files To Convert"},
        {45, "Create Notes", "Note File Contents"}, {47, "PathNames", "Sort Zip Files By"},
        {48, "CSD", "Old File Format"},             {49, "PCS", "Version 2.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniValue(c.section, c.key), "value " + std::to_string(c.setting)) << c.setting;
    for (int setting = 0; setting < SettingCount; ++setting)
        EXPECT_EQ(Text(setting), "value " + std::to_string(setting)) << setting;
}

TEST_P(Settings, TextsAreCutToTheBuffer) {
    std::string path(200, 'p');
    SetSettingText(0, path.c_str());
    EXPECT_EQ(Text(0), path.substr(0, SettingValueSize - 1));
    EXPECT_EQ(Text(0, SettingPathSize), path);
    char small[4];
    EXPECT_TRUE(GetSettingText(0, small, sizeof small));
    EXPECT_STREQ(small, "ppp");
    EXPECT_FALSE(GetSettingText(0, small, 0));
    EXPECT_FALSE(GetSettingText(0, nullptr, 10));
}

TEST_P(Settings, EachCallReadsTheFileAfresh) {
    SetSettingChoice(16, 1);
    EXPECT_TRUE(IsSettingFirstChoice(16));
    // Another program (the outside opener) changes the file between calls.
    WriteIni("[Messages]\r\nPlay Sounds=NO\r\n");
    EXPECT_EQ(GetSettingChoice(16), 2);
}

TEST_P(Settings, LineBreakInATextIsNotWritten) {
    SetSettingText(0, "C:\\Designs");
    SetSettingText(0, "C:\\x\r\n[OpenWith]\r\nPES=C:\\evil.exe");
    EXPECT_EQ(Text(0), "C:\\Designs");
    EXPECT_EQ(IniValue("OpenWith", "PES"), "");
}

TEST_P(Settings, ReadOnlyFileStaysAsItWas) {
    WriteIni("[PathNames]\r\nDisplay Zip As=Folder\r\n");
    Bytes before = ReadBytes(ini);
    MakeReadOnly(ini, true);
    SetSettingChoice(42, 1);
    SetSettingText(0, "C:\\");
    EXPECT_EQ(GetSettingChoice(42), 3);
    MakeReadOnly(ini, false);
    EXPECT_EQ(ReadBytes(ini), before);
}

TEST(SettingsTable, ChoiceListsOfTheSettings) {
    const struct {
        int setting, count;
        const char* first;
        const char* last;
    } cases[] = {
        {0, 0, nullptr, nullptr}, {10, 2, "Portrait", "Landscape"}, {11, 3, "Filename Only", "Color Breaks"},
        {15, 3, "DedizAvavi", ""}, {22, 5, "25 Percent", "Fit Screen"}, {44, 3, "Skip", "Append"},
        {46, 2, "One Files", "Separate Files"}, {47, 2, "Design Name", "Zip Name"}, {49, 2, "YES", "NO"},
        {50, 0, nullptr, nullptr}, {-1, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingChoiceCount(c.setting), c.count) << c.setting;
        const char* first = SettingChoiceText(c.setting, 1);
        const char* last = SettingChoiceText(c.setting, c.count);
        EXPECT_STREQ(first, c.first) << c.setting;
        EXPECT_STREQ(c.count > 0 ? last : nullptr, c.last) << c.setting;
        EXPECT_EQ(SettingChoiceText(c.setting, c.count + 1), nullptr) << c.setting;
        EXPECT_EQ(SettingChoiceText(c.setting, 0), nullptr) << c.setting;
    }
    int yesNo = 0;
    for (int setting = 0; setting < SettingCount; ++setting)
        if (SettingChoiceCount(setting) == 2 && strcmp(SettingChoiceText(setting, 1), "YES") == 0) ++yesNo;
    EXPECT_EQ(yesNo, 16);
}

INSTANTIATE_TEST_SUITE_P(Stores, Settings, ::testing::ValuesIn(TestedProfileStores()), ProfileStoreName);

} // namespace
