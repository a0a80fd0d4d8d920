#include "file_types.h"

#include <string.h>

#include "settings.h"
#include "settings_store.h"
#include "storage/text_case.h"

namespace {

// Texts are in the Windows ANSI code page: "\xAE" is the registered sign.
const FileTypeRow StartRows[FileTypeCount] = {
    {0, "", "", 0, 0, 0, 0, ""},
    {1, "WRN", "", 0, 0, 0, 0, ""},
    {2, "PES", "PES - Brother/Baby Lock/Bernina", 1, 1, 0, 0, ""},
    {3, "PEC", "PEC - Brother/Baby Lock/Bernina", 1, 0, 0, 0, ""},
    {4, "HUS", "HUS - Viking Husqvarna", 1, 1, 0, 0, ""},
    {5, "PCS", "PCS - Pfaff", 1, 1, 0, 0, ""},
    {6, "PCD", "PCD - Pfaff", 1, 0, 0, 0, ""},
    {7, "PCQ", "PCQ - Pfaff", 1, 0, 0, 0, ""},
    {8, "DST", "DST - Tajima", 1, 1, 0, 0, ""},
    {9, "EXP", "EXP - DOS Expanded", 1, 1, 0, 0, ""},
    {10, "PEL", "PEL - Brother/Baby Lock/Bernina", 0, 0, 0, 0, ""},
    {11, "BMP", "BMP - Windows Bitmap", 0, 0, 0, 0, ""},
    {12, "SEW", "SEW - Janome New Home", 1, 1, 0, 0, ""},
    {13, "CSD", "CSD - Poem/Singer EU", 1, 1, 0, 0, ""},
    {14, "TXT", "TXT - Window Text File", 0, 0, 0, 0, ""},
    {15, "XXX", "XXX - Singer PSW/Compucon", 1, 1, 0, 0, ""},
    {16, "ART", "ART - BERNINA\xAE artista", 0, 0, 0, 0, ""},
};

const ProgramRow StartPrograms[ProgramCount] = {
    {0, "Explorer-association Or None", "Explorer-association Or None", nullptr, "", 0},
    {1, "PE-Design", "PE-Design By Brother\xAE", "embedit.exe", "", 1},
    {2, "Palette", "Palette by Baby Lock\xAE", "paledit.exe", "", 1},
    {3, "Deco-Wizard", "Deco-Wizard by Bernina\xAE", "decedit.exe", "", 1},
    {4, "PC-Designer", "PC-Designer by Pfaff", "pcd_win.exe", "", 1},
    {5, "Customizing", "Customizing by Husqvarna", "custom.exe", "", 0},
    {6, "Customizing Pro", "Customizing Pro by Husqvarna", "CustomPro.exe", "", 0},
    {7, "Customizing Pro (System 5)", "Customizing Pro (System 5) by Husqvarna", "CustomPro.exe", "", 1},
    {8, "EasyScan", "EasyScan by Janome New Home", "easyscan.exe", "", 1},
    {9, "EnVisionScan", "EnVisionScan by Elna", "enVisionScan.exe", "", 1},
    {10, "Artista", "Artista by Bernina\xAE", "be.exe", "", 1},
    {11, "Professional Sew-Ware", "Professional Sew-Ware by Singer\xAE", "psw.exe", "", 1},
};

const ProgramGroup StartGroups[ProgramGroupCount] = {
    {FileTypePes, "PES,PEC", "PES,PEC - Brother/Baby Lock/Bernina", 4, {0, 1, 2, 3}, 0},
    {FileTypePcs, "PCS,PCD,PCQ", "PCS,PCD,PCQ - Pfaff", 2, {0, 4}, 0},
    {FileTypeXxx, "XXX", "XXX - Singer PSW", 2, {0, 11}, 0},
};

// The tables of the process, as the settings file and the settings dialogs leave them.
FileTypeRow rows[FileTypeCount] = {};
ProgramRow programs[ProgramCount] = {};
ProgramGroup groups[ProgramGroupCount] = {};
bool tablesReady = false;

void ResetTables() {
    memcpy(rows, StartRows, sizeof rows);
    memcpy(programs, StartPrograms, sizeof programs);
    memcpy(groups, StartGroups, sizeof groups);
    tablesReady = true;
}

void EnsureTables() {
    if (!tablesReady) ResetTables();
}

const int PesGroup = 0, PcsGroup = 1;
const int PcDesignerRow = 4;
const int DecoWizardRow = 3;

bool IsTypeNumber(FileTypeId type) { return type >= 1 && type < FileTypeCount; }
bool IsProgramNumber(int32_t row) { return row >= 1 && row < ProgramCount; }

// The program-table row 1..11 whose short name is `name`, or 0.
int32_t ProgramNamed(const char* name) {
    for (int32_t row = 1; row < ProgramCount; ++row)
        if (SameTextIgnoringCase(name, programs[row].shortName)) return row;
    return 0;
}

bool WriteSetting(int setting, const char* text) {
    return WriteSettingsValue(SettingSection(setting), SettingKey(setting), text);
}

} // namespace

FileTypeId FileTypeOfExtension(const char* extension) {
    if (extension == nullptr || extension[0] == 0) return FileTypeNone;
    for (FileTypeId type = 1; type < FileTypeCount; ++type)
        if (SameTextIgnoringCase(extension, StartRows[type].extension)) return type;
    if (SameTextIgnoringCase(extension, "ASD")) return FileTypeExp;
    return FileTypeNone;
}

const char* FileTypeExtension(FileTypeId type) { return IsTypeNumber(type) ? StartRows[type].extension : ""; }

int CopyFileTypeExtension(FileTypeId type, char* buffer) {
    if (buffer == nullptr) return false;
    strcpy(buffer, FileTypeExtension(type));
    return IsTypeNumber(type);
}

int IsStitchFileType(FileTypeId type) { return IsTypeNumber(type) ? StartRows[type].stitchType : 0; }

int IsConversionTarget(FileTypeId type) { return IsTypeNumber(type) ? StartRows[type].conversionTarget : 0; }

FileTypeRow* GetFileTypeRow(FileTypeId type) {
    if (!IsTypeNumber(type)) return nullptr;
    EnsureTables();
    return &rows[type];
}

const char* GetOpenWithProgram(const FileTypeRow* row, int* custom, int* quoting) {
    if (custom != nullptr) *custom = 0;
    if (quoting != nullptr) *quoting = 0;
    if (row == nullptr) return nullptr;
    EnsureTables();
    if (IsProgramNumber(row->openWith)) {
        if (quoting != nullptr) *quoting = programs[row->openWith].quoting;
        return programs[row->openWith].path;
    }
    if (row->openWith == OpenWithCustom) {
        if (custom != nullptr) *custom = 1;
        return row->customProgramPath;
    }
    return nullptr;
}

ProgramRow* GetProgramRow(int row) {
    if (row < 0 || row >= ProgramCount) return nullptr;
    EnsureTables();
    return &programs[row];
}

ProgramGroup* GetProgramGroup(int group) {
    if (group < 0 || group >= ProgramGroupCount) return nullptr;
    EnsureTables();
    return &groups[group];
}

int LoadFileTypes(void) {
    // From the start values, so that a second load shows the file and not earlier edits.
    ResetTables();
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        FileTypeRow& row = rows[type];
        if (row.description[0] == 0) continue;
        char value[SettingValueSize];
        if (row.stitchType && ReadSettingsValue("ConvertTo", row.extension, value, sizeof value) > 0)
            row.convertTo = FileTypeOfExtension(value);
        if (ReadSettingsValue("OpenWith", row.extension, value, sizeof value) > 0) {
            row.openWith = ProgramNamed(value);
            if (row.openWith == 0) {
                // Not a program of the table: the value is the path of the user's own program.
                row.openWith = OpenWithCustom;
                ReadSettingsValue("OpenWith", row.extension, row.customProgramPath, sizeof row.customProgramPath);
            }
        }
    }
    for (int32_t program = 1; program < ProgramCount; ++program)
        ReadSettingsValue("Software", programs[program].shortName, programs[program].path,
                          sizeof programs[program].path);

    // The PES group's program: the PES association, else the program installed where the
    // "Layout Directory" says.
    int32_t pesOpenWith = rows[FileTypePes].openWith;
    if (pesOpenWith >= 1 && pesOpenWith <= DecoWizardRow) {
        groups[PesGroup].chosen = pesOpenWith;
    } else {
        char layout[SettingPathSize];
        if (GetSettingText(SettingLayoutDirectory, layout, sizeof layout))
            for (int32_t program = 1; program <= DecoWizardRow; ++program)
                if (SameTextIgnoringCase(programs[program].path, layout)) {
                    groups[PesGroup].chosen = program;
                    break;
                }
    }
    char pcdDirectory[SettingPathSize];
    if (rows[FileTypePcs].openWith == PcDesignerRow || GetSettingText(SettingPcdDirectory, pcdDirectory, sizeof pcdDirectory))
        groups[PcsGroup].chosen = PcDesignerRow;
    return true;
}

int SaveFileTypes(void) {
    EnsureTables();
    bool written = true;
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        FileTypeRow& row = rows[type];
        if (row.description[0] == 0) continue;
        if (row.stitchType) {
            // A conversion to the type itself is no conversion.
            if (row.convertTo == type || !IsTypeNumber(row.convertTo)) row.convertTo = 0;
            written &= WriteSettingsValue("ConvertTo", row.extension, FileTypeExtension(row.convertTo));
        }
        const char* openWith = "";
        if (IsProgramNumber(row.openWith))
            openWith = programs[row.openWith].shortName;
        else if (row.openWith == OpenWithCustom)
            openWith = row.customProgramPath;
        written &= WriteSettingsValue("OpenWith", row.extension, openWith);
    }
    for (int32_t program = 1; program < ProgramCount; ++program)
        written &= WriteSettingsValue("Software", programs[program].shortName, programs[program].path);

    // Settings 12, 13 and 24 tell other programs where the PES and PCS programs are.
    int32_t pesChoice = groups[PesGroup].chosen;
    bool pesProgram = pesChoice >= 1 && pesChoice <= DecoWizardRow;
    written &= WriteSetting(12, pesProgram ? programs[pesChoice].path : "");
    written &= WriteSetting(13, SettingChoiceText(13, pesChoice == DecoWizardRow ? 1 : 2));
    written &= WriteSetting(24, groups[PcsGroup].chosen == PcDesignerRow ? programs[PcDesignerRow].path : "");
    return written;
}
