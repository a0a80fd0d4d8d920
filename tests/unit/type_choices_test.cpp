// The choices behind the settings dialogs: the all-types row of "Edit All", the per-type choice as
// the dialog's controls change it and OK stores it, program names, and the Options tab's settings.
#include <gtest/gtest.h>

#include <string.h>

#include "profile_stores.h"
#include "services/type_choices.h"

namespace {

// The tables as a missing settings file leaves them, before and after each test.
class TypeChoices : public ::testing::Test {
  protected:
    void SetUp() override {
        program = TempPath("Wren-Catalog+.exe");
        SetRunningProgramPath(program.c_str());
        LoadFileTypes();
    }
    void TearDown() override {
        LoadFileTypes();
        SetRunningProgramPath(nullptr);
    }
    // Every stitch type converting to `target` (none for its own type) and opening with `openWith`.
    static void SetStitchTypes(FileTypeId target, int openWith, const char* path = "") {
        for (FileTypeId type = 1; type < FileTypeCount; ++type) {
            FileTypeRow* row = GetFileTypeRow(type);
            if (!row->stitchType) continue;
            row->convertTo = type == target ? 0 : target;
            row->openWith = openWith;
            strcpy(row->customProgramPath, path);
        }
    }
    std::string program;
};

FileTypeRow RowOf(FileTypeId type) { return *GetFileTypeRow(type); }

TEST_F(TypeChoices, AllTypesRowIsTheCommonChoiceOrNone) {
    const struct {
        const char* what;
        FileTypeId target;
        int openWith;
        const char* path;
        void (*change)();      // one stitch type made to differ, or nothing
        FileTypeId convertTo;  // expected in the all-types row
        int expectedOpenWith;
        const char* expectedPath;
    } cases[] = {
        {"all to PES with PE-Design", FileTypePes, 1, "", nullptr, FileTypePes, 1, ""},
        {"all to DST with one program", FileTypeDst, OpenWithCustom, "C:\\a.exe", nullptr, FileTypeDst,
         OpenWithCustom, "C:\\a.exe"},
        {"one other target", FileTypePes, 1, "", [] { GetFileTypeRow(FileTypeXxx)->convertTo = FileTypeDst; }, 0, 0, ""},
        {"one other program", FileTypePes, 1, "", [] { GetFileTypeRow(FileTypeHus)->openWith = 2; }, 0, 0, ""},
        {"one other custom path, by case only", FileTypePes, OpenWithCustom, "C:\\a.exe",
         [] { strcpy(GetFileTypeRow(FileTypeCsd)->customProgramPath, "c:\\A.exe"); }, 0, 0, ""},
        {"the first type differs", FileTypePes, 1, "", [] { GetFileTypeRow(FileTypePes)->convertTo = FileTypeHus; }, 0, 0,
         ""},
        // Another custom path does not matter while the types open with a program of the table.
        {"custom paths of unused choices", FileTypeSew, 3, "", [] { strcpy(GetFileTypeRow(FileTypeDst)->customProgramPath, "x"); },
         FileTypeSew, 3, ""},
    };
    for (const auto& c : cases) {
        LoadFileTypes();
        SetStitchTypes(c.target, c.openWith, c.path);
        if (c.change != nullptr) c.change();
        FileTypeRow all;
        memset(&all, 0x55, sizeof all);
        FillAllTypesRow(&all);
        EXPECT_EQ(all.type, AllTypesRow) << c.what;
        EXPECT_STREQ(all.extension, "ALL") << c.what;
        EXPECT_EQ(all.stitchType, 1) << c.what;
        EXPECT_EQ(all.convertTo, c.convertTo) << c.what;
        EXPECT_EQ(all.openWith, c.expectedOpenWith) << c.what;
        EXPECT_STREQ(all.customProgramPath, c.expectedPath) << c.what;
    }
    // As the file leaves them every type converts to itself: no common target.
    LoadFileTypes();
    FileTypeRow all;
    FillAllTypesRow(&all);
    EXPECT_EQ(all.convertTo, 0);
}

TEST_F(TypeChoices, AllTypesRowGoesToEveryStitchType) {
    GetFileTypeRow(FileTypeBmp)->openWith = 5;
    FileTypeRow all;
    FillAllTypesRow(&all);
    all.convertTo = FileTypePes;
    all.openWith = OpenWithCustom;
    strcpy(all.customProgramPath, "C:\\Sew\\sew.exe");
    ApplyAllTypesRow(&all);
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        const FileTypeRow* row = GetFileTypeRow(type);
        if (!IsStitchFileType(type)) {
            EXPECT_EQ(row->convertTo, 0) << type;
            EXPECT_EQ(row->openWith, type == FileTypeBmp ? 5 : 0) << type;
            continue;
        }
        EXPECT_EQ(row->convertTo, type == FileTypePes ? 0 : FileTypePes) << type;
        EXPECT_EQ(row->openWith, OpenWithCustom) << type;
        EXPECT_STREQ(row->customProgramPath, "C:\\Sew\\sew.exe") << type;
    }
}

TEST_F(TypeChoices, ConvertingProposesTheTargetsProgram) {
    FileTypeRow* dst = GetFileTypeRow(FileTypeDst);
    dst->openWith = OpenWithCustom;
    strcpy(dst->customProgramPath, "C:\\Tools\\Dst.exe");
    GetFileTypeRow(FileTypeHus)->openWith = 5;

    FileTypeRow pes = RowOf(FileTypePes);
    pes.openWith = 1;
    EXPECT_TRUE(ChooseConvertTo(&pes, "dst"));
    EXPECT_EQ(pes.convertTo, FileTypeDst);
    EXPECT_EQ(pes.openWith, OpenWithCustom);
    EXPECT_STREQ(pes.customProgramPath, "C:\\Tools\\Dst.exe");

    EXPECT_TRUE(ChooseConvertTo(&pes, "HUS"));
    EXPECT_EQ(pes.openWith, 5);
    pes.openWith = 2;
    EXPECT_FALSE(ChooseConvertTo(&pes, "HUS")) << "the type already chosen";
    EXPECT_FALSE(ChooseConvertTo(&pes, "")) << "an empty list text";
    EXPECT_FALSE(ChooseConvertTo(&pes, "ZIP"));
    EXPECT_EQ(pes.convertTo, FileTypeHus);
    EXPECT_EQ(pes.openWith, 2);

    DropConvertTo(&pes);
    EXPECT_EQ(pes.convertTo, 0);
    EXPECT_EQ(pes.openWith, OpenWithShell);
    EXPECT_STREQ(pes.customProgramPath, "");
}

TEST_F(TypeChoices, OkStoresTheChoice) {
    const struct {
        const char* what;
        FileTypeId type;
        FileTypeId convertTo;
        int openWith;
        const char* path;
        TypeChoiceCheck check;
        FileTypeId storedConvertTo;
        int storedOpenWith;
        const char* storedCustomPath;
        const char* pswPath; // program row 11 afterwards
    } cases[] = {
        {"all types without a target", AllTypesRow, 0, 0, "", TypeChoiceNeedsTarget, 0, 0, "", ""},
        {"all types with a target", AllTypesRow, FileTypePes, 0, "", TypeChoiceReady, FileTypePes, 0, "", ""},
        {"a program of the table", FileTypeXxx, 0, 11, "D:\\PSW\\psw.exe", TypeChoiceReady, 0, 11, "old",
         "D:\\PSW\\psw.exe"},
        {"a program without a path", FileTypeXxx, 0, 11, "", TypeChoiceEmptyPath, 0, OpenWithShell, "", ""},
        {"another program", FileTypeDst, 0, OpenWithCustom, "E:\\dst.exe", TypeChoiceReady, 0, OpenWithCustom,
         "E:\\dst.exe", ""},
        {"the shell's association", FileTypeDst, 0, OpenWithShell, "C:\\windows\\notepad.exe", TypeChoiceReady, 0,
         OpenWithShell, "", ""},
        {"a conversion to itself", FileTypePcs, FileTypePcs, OpenWithShell, "", TypeChoiceReady, 0, OpenWithShell, "",
         ""},
    };
    for (const auto& c : cases) {
        LoadFileTypes();
        FileTypeRow row = {};
        if (c.type == AllTypesRow) FillAllTypesRow(&row);
        else row = RowOf(c.type);
        row.convertTo = c.convertTo;
        row.openWith = c.openWith;
        strcpy(row.customProgramPath, "old");
        EXPECT_EQ(CheckTypeChoice(&row, c.path), c.check) << c.what;
        if (c.check == TypeChoiceNeedsTarget) continue;
        // After "Confirm Exit" the dialog stores the choice with the empty path.
        StoreTypeChoice(&row, c.path);
        EXPECT_EQ(row.convertTo, c.storedConvertTo) << c.what;
        EXPECT_EQ(row.openWith, c.storedOpenWith) << c.what;
        EXPECT_STREQ(row.customProgramPath, c.storedCustomPath) << c.what;
        EXPECT_STREQ(GetProgramRow(11)->path, c.pswPath) << c.what;
    }
}

TEST(ProgramNames, FileNamesOfPaths) {
    const struct {
        const char* expected;
        const char* chosen;
        bool accepted;
        const char* name;
    } cases[] = {
        {"psw.exe", "C:\\Singer\\PSW.EXE", true, "PSW"},
        {"psw.exe", "C:\\Singer\\psw2.exe", false, "psw2"},
        {"psw.exe", "C:\\psw.exe\\other.exe", false, "other"},
        {"CustomPro.exe", "D:customPRO.exe", true, "customPRO"},
        {"be.exe", "C:\\my.programs\\be", false, "be"},
        {nullptr, "C:\\anything.com", true, "anything"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsExpectedProgram(c.expected, c.chosen), c.accepted) << c.chosen;
        char name[ProgramPathSize];
        ProgramNameOfPath(c.chosen, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.chosen;
    }
}

typedef SettingsFileTest Options;

TEST_P(Options, ReadFromTheSettings) {
    const struct {
        const char* ini;
        SettingsOptions options;
    } cases[] = {
        {"", {false, false, true, false, false, false, false}},
        {"[PageSetup]\nUnits=millimeters\n[Messages]\nPlay Sounds=YES\nDisplay Design Notifications=NO\n"
         "[PCS]\nColors=Standard\n[PES]\nSmallHoopOnly=yes\n[CSD]\nOld File Format=YES\n",
         {true, true, false, true, false, true, true}},
        {"[PCS]\nColors=Best for PCD 2.2\n[Messages]\nDisplay Design Notifications=maybe\n",
         {false, false, true, false, true, false, false}},
        {"[PCS]\nColors=Best\nVersion 2.2=YES\n[PageSetup]\nUnits=Inches\n",
         {false, false, true, false, true, false, false}},
    };
    for (const auto& c : cases) {
        WriteIni(c.ini);
        SettingsOptions options;
        memset(&options, 0x55, sizeof options);
        ReadSettingsOptions(&options);
        EXPECT_EQ(options.millimetres, c.options.millimetres) << c.ini;
        EXPECT_EQ(options.playJingle, c.options.playJingle) << c.ini;
        EXPECT_EQ(options.showWarnings, c.options.showWarnings) << c.ini;
        EXPECT_EQ(options.standardColours, c.options.standardColours) << c.ini;
        EXPECT_EQ(options.pcDesigner22, c.options.pcDesigner22) << c.ini;
        EXPECT_EQ(options.smallHoopOnly, c.options.smallHoopOnly) << c.ini;
        EXPECT_EQ(options.huskygram, c.options.huskygram) << c.ini;
    }
}

TEST_P(Options, WrittenAsTheirChoices) {
    const struct {
        bool on;
        const char *units, *yes, *colours;
    } cases[] = {{true, "Millimeters", "YES", "Standard"}, {false, "Inches", "NO", "Best"}};
    for (const auto& c : cases) {
        WriteIni("[PCS]\nColors=Best for PCD 2.2\n");
        SettingsOptions options = {c.on, c.on, c.on, c.on, c.on, c.on, c.on};
        WriteSettingsOptions(&options);
        EXPECT_EQ(IniValue("PageSetup", "Units"), c.units);
        EXPECT_EQ(IniValue("PCS", "Colors"), c.colours);
        const char* const yesNo[][2] = {{"Messages", "Play Sounds"}, {"Messages", "Display Design Notifications"},
                                        {"PCS", "Version 2.2"},      {"PES", "SmallHoopOnly"},
                                        {"CSD", "Old File Format"}};
        for (const auto& key : yesNo) EXPECT_EQ(IniValue(key[0], key[1]), c.yes) << key[1];
        SettingsOptions back;
        ReadSettingsOptions(&back);
        EXPECT_EQ(back.pcDesigner22, c.on) << "read back";
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, Options, ::testing::ValuesIn(TestedProfileStores()), ProfileStoreName);

} // namespace
