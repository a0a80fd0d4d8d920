#include "type_choices.h"

#include <string.h>

#include "settings.h"
#include "storage/text_case.h"

namespace {

FileTypeId EffectiveTarget(const FileTypeRow* row) { return row->convertTo != 0 ? row->convertTo : row->type; }

void CopyText(char* target, const char* text, size_t size) {
    size_t length = strlen(text);
    if (length >= size) length = size - 1;
    memmove(target, text, length);
    target[length] = 0;
}

void WriteYesNo(int setting, bool yes) { SetSettingChoice(setting, yes ? ChoiceYes : ChoiceNo); }

} // namespace

void FillAllTypesRow(FileTypeRow* all) {
    memset(all, 0, sizeof *all);
    all->type = AllTypesRow;
    strcpy(all->extension, "ALL");
    all->stitchType = 1;
    bool first = true;
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        const FileTypeRow* row = GetFileTypeRow(type);
        if (row == nullptr || !row->stitchType) continue;
        if (first) {
            all->convertTo = EffectiveTarget(row);
            all->openWith = row->openWith;
            CopyText(all->customProgramPath, row->customProgramPath, sizeof all->customProgramPath);
            first = false;
            continue;
        }
        bool differs = EffectiveTarget(row) != all->convertTo || row->openWith != all->openWith ||
                       (row->openWith == OpenWithCustom && strcmp(row->customProgramPath, all->customProgramPath) != 0);
        if (differs) {
            all->convertTo = 0;
            all->openWith = OpenWithShell;
            all->customProgramPath[0] = 0;
            return;
        }
    }
}

void ApplyAllTypesRow(const FileTypeRow* all) {
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        FileTypeRow* row = GetFileTypeRow(type);
        if (row == nullptr || !row->stitchType) continue;
        row->openWith = all->openWith;
        CopyText(row->customProgramPath, all->customProgramPath, sizeof row->customProgramPath);
        row->convertTo = all->convertTo == type ? 0 : all->convertTo;
    }
}

void ChooseOpenWith(FileTypeRow* row, int choice) {
    if (choice < OpenWithShell || choice > OpenWithCustom) return;
    row->openWith = choice;
    if (choice == OpenWithShell) row->customProgramPath[0] = 0;
}

bool ChooseConvertTo(FileTypeRow* row, const char* extension) {
    FileTypeId type = FileTypeOfExtension(extension);
    if (type == FileTypeNone || type == row->convertTo) return false;
    row->convertTo = type;
    const FileTypeRow* target = GetFileTypeRow(type);
    ChooseOpenWith(row, target != nullptr ? target->openWith : OpenWithShell);
    if (target != nullptr && target->openWith == OpenWithCustom)
        CopyText(row->customProgramPath, target->customProgramPath, sizeof row->customProgramPath);
    return true;
}

void DropConvertTo(FileTypeRow* row) {
    row->convertTo = 0;
    ChooseOpenWith(row, OpenWithShell);
}

TypeChoiceCheck CheckTypeChoice(const FileTypeRow* row, const char* path) {
    if (row->type == AllTypesRow && row->convertTo == 0) return TypeChoiceNeedsTarget;
    if (row->openWith != OpenWithShell && (path == nullptr || path[0] == 0)) return TypeChoiceEmptyPath;
    return TypeChoiceReady;
}

void StoreTypeChoice(FileTypeRow* row, const char* path) {
    if (row->convertTo == row->type) row->convertTo = 0;
    bool havePath = path != nullptr && path[0] != 0;
    if (row->openWith != OpenWithShell && !havePath) row->openWith = OpenWithShell;
    if (row->openWith == OpenWithCustom) {
        CopyText(row->customProgramPath, path, sizeof row->customProgramPath);
    } else if (row->openWith != OpenWithShell) {
        ProgramRow* program = GetProgramRow(row->openWith);
        if (program != nullptr) CopyText(program->path, path, sizeof program->path);
    } else {
        row->customProgramPath[0] = 0;
    }
}

const char* ProgramFileName(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != 0; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') name = c + 1;
    return name;
}

void ProgramNameOfPath(const char* path, char* name, int size) {
    if (size <= 0) return;
    CopyText(name, ProgramFileName(path), size_t(size));
    char* dot = strrchr(name, '.');
    if (dot != nullptr) *dot = 0;
}

bool IsExpectedProgram(const char* expected, const char* chosenPath) {
    return expected == nullptr || SameTextIgnoringCase(expected, ProgramFileName(chosenPath));
}

void ReadSettingsOptions(SettingsOptions* options) {
    options->millimetres = GetSettingChoice(SettingUnits) == 2;
    options->playJingle = GetSettingChoice(SettingPlaySounds) == ChoiceYes;
    options->showWarnings = GetSettingChoice(SettingDesignNotifications) != ChoiceNo;
    int colours = GetSettingChoice(SettingPcsColours);
    options->standardColours = colours == ColoursStandard;
    options->pcDesigner22 = colours == ColoursBestForPcd22 || GetSettingChoice(SettingPcsVersion22) == ChoiceYes;
    options->smallHoopOnly = GetSettingChoice(SettingSmallHoopOnly) == ChoiceYes;
    options->huskygram = GetSettingChoice(SettingCsdOldFileFormat) == ChoiceYes;
}

void WriteSettingsOptions(const SettingsOptions* options) {
    WriteYesNo(SettingPlaySounds, options->playJingle);
    WriteYesNo(SettingDesignNotifications, options->showWarnings);
    SetSettingChoice(SettingUnits, options->millimetres ? 2 : 1);
    SetSettingChoice(SettingPcsColours, options->standardColours ? ColoursStandard : ColoursBest);
    WriteYesNo(SettingPcsVersion22, options->pcDesigner22);
    WriteYesNo(SettingSmallHoopOnly, options->smallHoopOnly);
    WriteYesNo(SettingCsdOldFileFormat, options->huskygram);
}
