#include "settings.h"

#include <stdio.h>
#include <string.h>

#include "settings_store.h"
#include "storage/text_case.h"

namespace {

const char SettingsFileName[] = "Wren-Tools.ini";

const char* const YesNo[] = {"YES", "NO", nullptr};
const char* const Orientations[] = {"Portrait", "Landscape", nullptr};
const char* const DisplayOptions[] = {"Filename Only", "Sew Summary", "Color Breaks", nullptr};
const char* const Conversions[] = {"DedizAvavi", "Customizer", "", nullptr};
const char* const WindowStates[] = {"Normal", "Maximized", "Minimized", nullptr};
const char* const Zooms[] = {"25 Percent", "50 Percent", "75 Percent", "100 Percent", "Fit Screen", nullptr};
const char* const PrintQualities[] = {"Best", "Fastest", nullptr};
const char* const Units[] = {"Inches", "Millimeters", nullptr};
const char* const PcsColors[] = {"Best", "Standard", "Best for PCD 2.2", nullptr};
const char* const FilesToConvert[] = {"Selection", "Page", "Catalog", nullptr};
const char* const FilesToDisplay[] = {"Converted", "Original", "Both", nullptr};
const char* const ZipDisplays[] = {"Nothing", "Files", "Folder", nullptr};
const char* const IfFileExists[] = {"Skip", "Overwrite", "Append", nullptr};
const char* const PutNotesIn[] = {"One Files", "Separate Files", nullptr};
const char* const ZipSorts[] = {"Design Name", "Zip Name", nullptr};

struct Setting {
    const char* section;
    const char* key;
    const char* const* choices; // null for a text setting
};

// The numbered settings: each is one key of one section of the settings file. A setting with
// choices stores the text of one of them.
const Setting Settings[SettingCount] = {
    {"PathNames", "Starting Directory", nullptr},
    {"PathNames", "Starting File Type(s)", nullptr},
    {"PageSetup", "Rows", nullptr},
    {"PageSetup", "Columns", nullptr},
    {"PageSetup", "Space Between Rows", nullptr},
    {"PageSetup", "Space Between Columns", nullptr},
    {"PageSetup", "Left Margin", nullptr},
    {"PageSetup", "Right Margin", nullptr},
    {"PageSetup", "Top Margin", nullptr},
    {"PageSetup", "Bottom Margin", nullptr},
    {"PageSetup", "Orientation", Orientations},
    {"PageSetup", "DataDisplayOption", DisplayOptions},
    {"PathNames", "Layout Directory", nullptr},
    {"PathNames", "Deco Wizard Installed", YesNo},
    {"PathNames", "Conversion Program Directory", nullptr},
    {"PathNames", "Conversions", Conversions},
    {"Messages", "Play Sounds", YesNo},
    {"Messages", "Warnings", YesNo},
    {"Messages", "Reminders", YesNo},
    {"Debug", "Debug On", YesNo},
    {"Wren-Catalog", "Window Size", nullptr},
    {"Wren-Catalog", "Window State", WindowStates},
    {"PageSetup", "Zoom", Zooms},
    {"PageSetup", "Print Quality", PrintQualities},
    {"PathNames", "PCD Directory", nullptr},
    {"PageSetup", "Units", Units},
    {"Messages", "Display Design Notifications", YesNo},
    {"PCS", "Colors", PcsColors},
    {"PathNames", "Husq Directory", nullptr},
    {"PathNames", "Include Zipped", YesNo},
    {"Conversion Settings", "Convert To", nullptr},
    {"Conversion Settings", "Files To Convert", FilesToConvert},
    {"Conversion Settings", "Files To Display", FilesToDisplay},
    {"Conversion Settings", "RotateIfNecessary", YesNo},
    {"Conversion Settings", "ScaleIfNecessary", YesNo},
    {"Conversion Settings", "MaxToScale", nullptr},
    {"Conversion Settings", "ConvertIfOversized", YesNo},
    {"PageSetup", "Show Hoop", YesNo},
    {"PageSetup", "Show Border", YesNo},
    {"PES", "SmallHoopOnly", YesNo},
    {"Conversion Settings", "Minimum Hoop Margin", nullptr},
    {"PathNames", "OpenCatalogAtStartup", YesNo},
    {"PathNames", "Display Zip As", ZipDisplays},
    {"Create Notes", "Files To Convert", FilesToConvert},
    {"Create Notes", "If File Exists", IfFileExists},
    {"Create Notes", "Note File Contents", DisplayOptions},
    {"Create Notes", "Put Notes In", PutNotesIn},
    {"PathNames", "Sort Zip Files By", ZipSorts},
    {"CSD", "Old File Format", YesNo},
    {"PCS", "Version 2.2", YesNo},
};

const Setting* SettingOf(int setting) { return setting >= 0 && setting < SettingCount ? &Settings[setting] : nullptr; }

const ProfileStore* currentStore = nullptr;

bool programPathSet = false;
char programPath[SettingPathSize];

const ProfileStore* Store() { return currentStore != nullptr ? currentStore : DefaultProfileStore(); }

bool RunningProgramPath(char* buffer, int size) {
    if (!programPathSet) return DefaultRunningProgramPath(buffer, size);
    if (strlen(programPath) >= size_t(size)) return false;
    strcpy(buffer, programPath);
    return true;
}

// The running program's folder with `name` in place of the program's file name, in a buffer of
// SettingPathSize; the empty text when the program's path is unknown or the result would not fit.
void ProgramFolderFile(const char* name, char* buffer) {
    char path[SettingPathSize];
    buffer[0] = 0;
    if (!RunningProgramPath(path, sizeof path)) return;
    char* fileName = path;
    for (char* at = path; *at != 0; ++at)
        if (*at == '\\' || *at == '/' || *at == ':') fileName = at + 1;
    size_t folderLength = size_t(fileName - path);
    if (folderLength + strlen(name) >= size_t(SettingPathSize)) return;
    memcpy(buffer, path, folderLength);
    strcpy(buffer + folderLength, name);
}

} // namespace

void SetProfileStore(const ProfileStore* store) { currentStore = store; }

void SetRunningProgramPath(const char* path) {
    programPathSet = path != nullptr && strlen(path) < sizeof programPath;
    if (programPathSet) strcpy(programPath, path);
}

int ReadSettingsValue(const char* section, const char* key, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = 0;
    char file[SettingPathSize];
    GetSettingsFilePath(file);
    if (file[0] == 0) return 0;
    int length = Store()->read(file, section, key, buffer, size);
    buffer[size - 1] = 0;
    return length;
}

bool WriteSettingsValue(const char* section, const char* key, const char* value) {
    if (value == nullptr) value = "";
    // A line break would end the entry early and let the rest of the text pose as other entries.
    if (strchr(value, '\n') != nullptr || strchr(value, '\r') != nullptr) return false;
    char file[SettingPathSize];
    GetSettingsFilePath(file);
    if (file[0] == 0) return false;
    return Store()->write(file, section, key, value) != 0;
}

int GetSettingChoice(int setting) {
    const Setting* entry = SettingOf(setting);
    if (entry == nullptr || entry->choices == nullptr) return 0;
    char value[SettingValueSize];
    if (ReadSettingsValue(entry->section, entry->key, value, sizeof value) == 0) return 0;
    for (int i = 0; entry->choices[i] != nullptr; ++i)
        if (SameTextIgnoringCase(value, entry->choices[i])) return i + 1;
    return 0;
}

int IsSettingFirstChoice(int setting) { return GetSettingChoice(setting) == 1; }

void SetSettingChoice(int setting, int choice) {
    const char* text = SettingChoiceText(setting, choice);
    if (text != nullptr) WriteSettingsValue(Settings[setting].section, Settings[setting].key, text);
}

int GetSettingText(int setting, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return false;
    buffer[0] = 0;
    const Setting* entry = SettingOf(setting);
    if (entry == nullptr) return false;
    return ReadSettingsValue(entry->section, entry->key, buffer, size) > 0 && buffer[0] != 0;
}

void SetSettingText(int setting, const char* text) {
    const Setting* entry = SettingOf(setting);
    if (entry != nullptr) WriteSettingsValue(entry->section, entry->key, text);
}

void GetSettingsFilePath(char* buffer) {
    if (buffer != nullptr) ProgramFolderFile(SettingsFileName, buffer);
}

void GetProgramFolderFile(const char* name, char* buffer) {
    if (buffer != nullptr) ProgramFolderFile(name != nullptr ? name : "", buffer);
}

const char* SettingSection(int setting) {
    const Setting* entry = SettingOf(setting);
    return entry != nullptr ? entry->section : nullptr;
}

const char* SettingKey(int setting) {
    const Setting* entry = SettingOf(setting);
    return entry != nullptr ? entry->key : nullptr;
}

int SettingChoiceCount(int setting) {
    const Setting* entry = SettingOf(setting);
    int count = 0;
    if (entry != nullptr && entry->choices != nullptr)
        while (entry->choices[count] != nullptr) ++count;
    return count;
}

const char* SettingChoiceText(int setting, int choice) {
    if (choice < 1 || choice > SettingChoiceCount(setting)) return nullptr;
    return Settings[setting].choices[choice - 1];
}
