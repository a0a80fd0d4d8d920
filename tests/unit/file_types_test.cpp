#include <gtest/gtest.h>

#include <string.h>

#include "profile_stores.h"
#include "services/file_types.h"

namespace {

TEST(FileTypeOfExtension, MatchesTheTableIgnoringCase) {
    const struct {
        const char* extension;
        FileTypeId type;
    } cases[] = {
        {"Pes", 2}, {"PEC", 3}, {"hus", 4}, {"pcs", 5}, {"PCD", 6}, {"pcq", 7}, {"dst", 8}, {"exp", 9},
        {"ASD", 9}, {"asd", 9}, {"pel", 10}, {"bmp", 11}, {"sew", 12}, {"csd", 13}, {"txt", 14},
        {"xxx", 15}, {"ART", 16}, {"wrn", 1}, {"zip", 0}, {"", 0}, {"pe", 0}, {"pess", 0}, {".pes", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FileTypeOfExtension(c.extension), c.type) << c.extension;
    EXPECT_EQ(FileTypeOfExtension(nullptr), 0);
}

TEST(FileTypeTable, RowsOfEveryType) {
    const struct {
        const char* extension;
        const char* description;
        int stitch, target;
    } rows[] = {
        {"WRN", "", 0, 0},
        {"PES", "PES - Brother/Baby Lock/Bernina", 1, 1},
        {"PEC", "PEC - Brother/Baby Lock/Bernina", 1, 0},
        {"HUS", "HUS - Viking Husqvarna", 1, 1},
        {"PCS", "PCS - Pfaff", 1, 1},
        {"PCD", "PCD - Pfaff", 1, 0},
        {"PCQ", "PCQ - Pfaff", 1, 0},
        {"DST", "DST - Tajima", 1, 1},
        {"EXP", "EXP - DOS Expanded", 1, 1},
        {"PEL", "PEL - Brother/Baby Lock/Bernina", 0, 0},
        {"BMP", "BMP - Windows Bitmap", 0, 0},
        {"SEW", "SEW - Janome New Home", 1, 1},
        {"CSD", "CSD - Poem/Singer EU", 1, 1},
        {"TXT", "TXT - Window Text File", 0, 0},
        {"XXX", "XXX - Singer PSW/Compucon", 1, 1},
        {"ART", "ART - BERNINA\xAE artista", 0, 0},
    };
    for (FileTypeId type = 1; type <= 16; ++type) {
        const auto& expected = rows[type - 1];
        const FileTypeRow* row = GetFileTypeRow(type);
        ASSERT_NE(row, nullptr) << type;
        EXPECT_EQ(row->type, type);
        EXPECT_STREQ(row->extension, expected.extension);
        EXPECT_STREQ(row->description, expected.description) << type;
        EXPECT_EQ(row->stitchType, expected.stitch) << type;
        EXPECT_EQ(row->conversionTarget, expected.target) << type;
        EXPECT_STREQ(FileTypeExtension(type), expected.extension);
        char buffer[FileTypeExtensionSize] = "stale";
        EXPECT_TRUE(CopyFileTypeExtension(type, buffer));
        EXPECT_STREQ(buffer, expected.extension);
        EXPECT_EQ(IsStitchFileType(type), expected.stitch) << type;
        EXPECT_EQ(IsConversionTarget(type), expected.target) << type;
        EXPECT_EQ(FileTypeOfExtension(expected.extension), type);
    }
    for (FileTypeId type : {-1, 0, 17, 1000}) {
        EXPECT_EQ(GetFileTypeRow(type), nullptr) << type;
        EXPECT_STREQ(FileTypeExtension(type), "") << type;
        char buffer[FileTypeExtensionSize] = "stale";
        EXPECT_FALSE(CopyFileTypeExtension(type, buffer)) << type;
        EXPECT_STREQ(buffer, "") << type;
        EXPECT_EQ(IsStitchFileType(type), 0) << type;
        EXPECT_EQ(IsConversionTarget(type), 0) << type;
    }
    // The row layout the widths give: 4 + 15 + 53 + 4 * 4 + 260 bytes.
    EXPECT_EQ(sizeof(FileTypeRow), 348u);
}

TEST(ProgramTable, RowsAndGroups) {
    const struct {
        const char* shortName;
        const char* longName;
        const char* executable;
        int quoting;
    } programs[] = {
        {"Explorer-association Or None", "Explorer-association Or None", nullptr, 0},
        {"PE-Design", "PE-Design By Brother\xAE", "embedit.exe", 1},
        {"Palette", "Palette by Baby Lock\xAE", "paledit.exe", 1},
        {"Deco-Wizard", "Deco-Wizard by Bernina\xAE", "decedit.exe", 1},
        {"PC-Designer", "PC-Designer by Pfaff", "pcd_win.exe", 1},
        {"Customizing", "Customizing by Husqvarna", "custom.exe", 0},
        {"Customizing Pro", "Customizing Pro by Husqvarna", "CustomPro.exe", 0},
        {"Customizing Pro (System 5)", "Customizing Pro (System 5) by Husqvarna", "CustomPro.exe", 1},
        {"EasyScan", "EasyScan by Janome New Home", "easyscan.exe", 1},
        {"EnVisionScan", "EnVisionScan by Elna", "enVisionScan.exe", 1},
        {"Artista", "Artista by Bernina\xAE", "be.exe", 1},
        {"Professional Sew-Ware", "Professional Sew-Ware by Singer\xAE", "psw.exe", 1},
    };
    for (int row = 0; row < ProgramCount; ++row) {
        const ProgramRow* program = GetProgramRow(row);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->row, row);
        EXPECT_STREQ(program->shortName, programs[row].shortName);
        EXPECT_STREQ(program->longName, programs[row].longName);
        EXPECT_STREQ(program->executable, programs[row].executable);
        EXPECT_EQ(program->quoting, programs[row].quoting) << row;
    }
    EXPECT_EQ(GetProgramRow(-1), nullptr);
    EXPECT_EQ(GetProgramRow(12), nullptr);

    const struct {
        int type;
        const char* extensions;
        const char* description;
        std::vector<int> programs;
    } groups[] = {
        {2, "PES,PEC", "PES,PEC - Brother/Baby Lock/Bernina", {0, 1, 2, 3}},
        {5, "PCS,PCD,PCQ", "PCS,PCD,PCQ - Pfaff", {0, 4}},
        {15, "XXX", "XXX - Singer PSW", {0, 11}},
    };
    for (int g = 0; g < ProgramGroupCount; ++g) {
        const ProgramGroup* group = GetProgramGroup(g);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->type, groups[g].type);
        EXPECT_STREQ(group->extensions, groups[g].extensions);
        EXPECT_STREQ(group->description, groups[g].description);
        EXPECT_EQ(std::vector<int>(group->programs, group->programs + group->programCount), groups[g].programs);
        EXPECT_EQ(group->chosen, 0);
    }
    EXPECT_EQ(GetProgramGroup(3), nullptr);
}

typedef SettingsFileTest Associations;

const char* const Example =
    "[OpenWith]\r\n"
    "PES=pe-design\r\n"
    "DST=C:\\Tools\\Dst.exe\r\n"
    "PCS=PC-Designer\r\n"
    "HUS=\r\n"
    "WRN=C:\\never.exe\r\n"
    "[ConvertTo]\r\n"
    "PCS=PCS\r\n"
    "PEC=pes\r\n"
    "BMP=PES\r\n"
    "SEW=zip\r\n"
    "[Software]\r\n"
    "PE-Design=C:\\PE\\embedit.exe\r\n"
    "PC-Designer=C:\\Pfaff\\pcd_win.exe\r\n"
    "Customizing=C:\\Husq\\custom.exe\r\n";

TEST_P(Associations, LoadReadsAssociationsAndProgramPaths) {
    WriteIni(Example);
    EXPECT_TRUE(LoadFileTypes());
    const struct {
        FileTypeId type;
        int openWith, convertTo;
        const char* program;
        int custom, quoting;
    } cases[] = {
        {FileTypePes, 1, 0, "C:\\PE\\embedit.exe", 0, 1},
        {FileTypeDst, OpenWithCustom, 0, "C:\\Tools\\Dst.exe", 1, 0},
        {FileTypePcs, 4, FileTypePcs, "C:\\Pfaff\\pcd_win.exe", 0, 1},
        {FileTypePec, 0, FileTypePes, nullptr, 0, 0},
        {FileTypeHus, 0, 0, nullptr, 0, 0},
        {FileTypeBmp, 0, 0, nullptr, 0, 0}, // not a stitch type: no conversion
        {FileTypeSew, 0, 0, nullptr, 0, 0}, // an unknown extension converts to nothing
        {FileTypeWrn, 0, 0, nullptr, 0, 0}, // no description: never configured
    };
    for (const auto& c : cases) {
        const FileTypeRow* row = GetFileTypeRow(c.type);
        EXPECT_EQ(row->openWith, c.openWith) << c.type;
        EXPECT_EQ(row->convertTo, c.convertTo) << c.type;
        int custom = -1, quoting = -1;
        const char* program = GetOpenWithProgram(row, &custom, &quoting);
        EXPECT_STREQ(program, c.program) << c.type;
        EXPECT_EQ(custom, c.custom) << c.type;
        EXPECT_EQ(quoting, c.quoting) << c.type;
    }
    EXPECT_STREQ(GetProgramRow(5)->path, "C:\\Husq\\custom.exe");
    EXPECT_STREQ(GetProgramRow(2)->path, "");
    EXPECT_EQ(GetProgramGroup(0)->chosen, 1);
    EXPECT_EQ(GetProgramGroup(1)->chosen, 4);
    EXPECT_EQ(GetProgramGroup(2)->chosen, 0);
    EXPECT_EQ(GetOpenWithProgram(nullptr, nullptr, nullptr), nullptr);
}

TEST_P(Associations, SaveWritesThemBack) {
    WriteIni(Example);
    LoadFileTypes();
    GetFileTypeRow(FileTypeXxx)->convertTo = FileTypeDst;
    GetFileTypeRow(FileTypeXxx)->openWith = 11;
    strcpy(GetProgramRow(11)->path, "D:\\PSW\\psw.exe");
    EXPECT_TRUE(SaveFileTypes());

    EXPECT_EQ(IniValue("OpenWith", "PES"), "PE-Design");
    EXPECT_EQ(IniValue("OpenWith", "DST"), "C:\\Tools\\Dst.exe");
    EXPECT_EQ(IniValue("OpenWith", "HUS"), "");
    EXPECT_EQ(IniValue("OpenWith", "XXX"), "Professional Sew-Ware");
    EXPECT_EQ(IniValue("OpenWith", "WRN"), "C:\\never.exe"); // a row without description is left alone
    // A conversion to the type itself is stored as none, and cleared in memory.
    EXPECT_EQ(IniValue("ConvertTo", "PCS", 100), "");
    EXPECT_EQ(GetFileTypeRow(FileTypePcs)->convertTo, 0);
    EXPECT_EQ(IniValue("ConvertTo", "PEC"), "PES");
    EXPECT_EQ(IniValue("ConvertTo", "XXX"), "DST");
    EXPECT_EQ(IniValue("ConvertTo", "BMP"), "PES"); // not a stitch type: not written
    EXPECT_EQ(IniValue("Software", "Professional Sew-Ware"), "D:\\PSW\\psw.exe");
    EXPECT_EQ(IniValue("Software", "Customizing"), "C:\\Husq\\custom.exe");
    // Settings 12, 13 and 24 follow the PES and PCS groups.
    EXPECT_EQ(IniValue("PathNames", "Layout Directory"), "C:\\PE\\embedit.exe");
    EXPECT_EQ(IniValue("PathNames", "Deco Wizard Installed"), "NO");
    EXPECT_EQ(IniValue("PathNames", "PCD Directory"), "C:\\Pfaff\\pcd_win.exe");

    // What was saved loads as it was.
    LoadFileTypes();
    EXPECT_EQ(GetFileTypeRow(FileTypeXxx)->convertTo, FileTypeDst);
    EXPECT_EQ(GetFileTypeRow(FileTypeXxx)->openWith, 11);
    EXPECT_STREQ(GetFileTypeRow(FileTypeDst)->customProgramPath, "C:\\Tools\\Dst.exe");
}

TEST_P(Associations, GroupProgramsFromTheLayoutAndPcdDirectories) {
    WriteIni("[PathNames]\r\nLayout Directory=c:\\deco\\DECEDIT.EXE\r\nPCD Directory=C:\\Pfaff\r\n"
             "[Software]\r\nPalette=C:\\deco\\decedit.exe\r\nDeco-Wizard=C:\\Deco\\decedit.exe\r\n");
    LoadFileTypes();
    // The first of rows 1 to 3 whose path is the layout directory's, without regard to case.
    EXPECT_EQ(GetProgramGroup(0)->chosen, 2);
    EXPECT_EQ(GetProgramGroup(1)->chosen, 4);
    GetProgramGroup(0)->chosen = 3;
    GetProgramGroup(1)->chosen = 0;
    EXPECT_TRUE(SaveFileTypes());
    EXPECT_EQ(IniValue("PathNames", "Layout Directory"), "C:\\Deco\\decedit.exe");
    EXPECT_EQ(IniValue("PathNames", "Deco Wizard Installed"), "YES");
    EXPECT_EQ(IniValue("PathNames", "PCD Directory"), "");
}

TEST_P(Associations, CustomProgramPathReadsUpTo260Characters) {
    std::string path = "C:\\" + std::string(200, 'p') + "\\x.exe";
    WriteIni("[OpenWith]\r\nCSD=" + path + "\r\n");
    LoadFileTypes();
    EXPECT_EQ(GetFileTypeRow(FileTypeCsd)->openWith, OpenWithCustom);
    EXPECT_EQ(std::string(GetFileTypeRow(FileTypeCsd)->customProgramPath), path);
}

TEST_P(Associations, LoadStartsFromTheStartValues) {
    WriteIni(Example);
    LoadFileTypes();
    GetFileTypeRow(FileTypeHus)->openWith = 5;
    GetFileTypeRow(FileTypeHus)->convertTo = FileTypeDst;
    GetProgramGroup(2)->chosen = 11;
    remove(ini.c_str());
    LoadFileTypes();
    for (FileTypeId type = 1; type <= 16; ++type) {
        EXPECT_EQ(GetFileTypeRow(type)->openWith, 0) << type;
        EXPECT_EQ(GetFileTypeRow(type)->convertTo, 0) << type;
        EXPECT_STREQ(GetFileTypeRow(type)->customProgramPath, "") << type;
    }
    for (int row = 0; row < ProgramCount; ++row) EXPECT_STREQ(GetProgramRow(row)->path, "") << row;
    for (int g = 0; g < ProgramGroupCount; ++g) EXPECT_EQ(GetProgramGroup(g)->chosen, 0) << g;
}

TEST_P(Associations, SaveIntoReadOnlyFileFails) {
    WriteIni(Example);
    LoadFileTypes();
    GetFileTypeRow(FileTypeDst)->openWith = 0;
    Bytes before = ReadBytes(ini);
    MakeReadOnly(ini, true);
    EXPECT_FALSE(SaveFileTypes());
    MakeReadOnly(ini, false);
    EXPECT_EQ(ReadBytes(ini), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, Associations, ::testing::ValuesIn(TestedProfileStores()), ProfileStoreName);

} // namespace
