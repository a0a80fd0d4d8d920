// The fifty numbered settings of the settings file "Wren-Tools.ini", kept beside the running
// program. Every accessor reads or writes the file straight through; nothing is cached.
// A setting number outside 0..49 reads as missing and is never written.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum { SettingCount = 50, SettingPathSize = 260, SettingValueSize = 100 };

// The settings by number: section and key of each.
enum SettingNumber {
    SettingStartingDirectory = 0,         // PathNames "Starting Directory"
    SettingStartingFileTypes = 1,         // PathNames "Starting File Type(s)"
    SettingRows = 2,                      // PageSetup "Rows"
    SettingColumns = 3,                   // PageSetup "Columns"
    SettingRowSpace = 4,                  // PageSetup "Space Between Rows"
    SettingColumnSpace = 5,               // PageSetup "Space Between Columns"
    SettingLeftMargin = 6,                // PageSetup "Left Margin"
    SettingRightMargin = 7,               // PageSetup "Right Margin"
    SettingTopMargin = 8,                 // PageSetup "Top Margin"
    SettingBottomMargin = 9,              // PageSetup "Bottom Margin"
    SettingOrientation = 10,              // PageSetup "Orientation"
    SettingDataDisplay = 11,              // PageSetup "DataDisplayOption"
    SettingLayoutDirectory = 12,          // PathNames "Layout Directory"
    SettingDecoWizardInstalled = 13,      // PathNames "Deco Wizard Installed"
    SettingConversionProgramDirectory = 14, // PathNames "Conversion Program Directory"
    SettingConversions = 15,              // PathNames "Conversions"
    SettingPlaySounds = 16,               // Messages "Play Sounds"
    SettingWarnings = 17,                 // Messages "Warnings"
    SettingReminders = 18,                // Messages "Reminders"
    SettingDebugOn = 19,                  // Debug "Debug On"
    SettingWindowSize = 20,               // Wren-Catalog "Window Size"
    SettingWindowState = 21,              // Wren-Catalog "Window State"
    SettingZoom = 22,                     // PageSetup "Zoom"
    SettingPrintQuality = 23,             // PageSetup "Print Quality"
    SettingPcdDirectory = 24,             // PathNames "PCD Directory"
    SettingUnits = 25,                    // PageSetup "Units"
    SettingDesignNotifications = 26,      // Messages "Display Design Notifications"
    SettingPcsColours = 27,               // PCS "Colors"
    SettingHusqDirectory = 28,            // PathNames "Husq Directory"
    SettingIncludeZipped = 29,            // PathNames "Include Zipped"
    SettingConvertTo = 30,                // Conversion Settings "Convert To"
    SettingFilesToConvert = 31,           // Conversion Settings "Files To Convert"
    SettingFilesToDisplay = 32,           // Conversion Settings "Files To Display"
    SettingRotateIfNecessary = 33,        // Conversion Settings "RotateIfNecessary"
    SettingScaleIfNecessary = 34,         // Conversion Settings "ScaleIfNecessary"
    SettingMaxToScale = 35,               // Conversion Settings "MaxToScale"
    SettingConvertIfOversized = 36,       // Conversion Settings "ConvertIfOversized"
    SettingShowHoop = 37,                 // PageSetup "Show Hoop"
    SettingShowBorder = 38,               // PageSetup "Show Border"
    SettingSmallHoopOnly = 39,            // PES "SmallHoopOnly"
    SettingMinimumHoopMargin = 40,        // Conversion Settings "Minimum Hoop Margin"
    SettingOpenCatalogAtStartup = 41,     // PathNames "OpenCatalogAtStartup"
    SettingDisplayZipAs = 42,             // PathNames "Display Zip As"
    SettingNoteFilesToConvert = 43,       // Create Notes "Files To Convert"
    SettingNoteIfFileExists = 44,         // Create Notes "If File Exists"
    SettingNoteFileContents = 45,         // Create Notes "Note File Contents"
    SettingPutNotesIn = 46,               // Create Notes "Put Notes In"
    SettingSortZipFilesBy = 47,           // PathNames "Sort Zip Files By"
    SettingCsdOldFileFormat = 48,         // CSD "Old File Format"
    SettingPcsVersion22 = 49,             // PCS "Version 2.2"
};

// Choices shared by many settings: the yes/no settings, and "Colors" of section "PCS", which
// the PCS, SEW and CSD writers read.
enum { ChoiceYes = 1, ChoiceNo = 2 };
enum { ColoursBest = 1, ColoursStandard = 2, ColoursBestForPcd22 = 3 };

// Choice number 1.. of the stored value (compared without regard to case); 0 when the value is
// empty, is none of the choices, or the setting has no choices.
int GetSettingChoice(int setting);
// True when the choice number is 1 (the "YES" of a yes/no setting).
int IsSettingFirstChoice(int setting);
// Writes the text of choice `choice`; a choice outside 1..number of choices writes nothing.
void SetSettingChoice(int setting, int choice);
// True when the stored value is not empty; the value (empty when missing) goes into the buffer.
int GetSettingText(int setting, char* buffer, int size);
void SetSettingText(int setting, const char* text);
// Full path of the settings file (buffer of SettingPathSize).
void GetSettingsFilePath(char* buffer);
// Full path of a file of that name in the running program's folder (buffer of SettingPathSize).
void GetProgramFolderFile(const char* name, char* buffer);

// The settings table, for the dialogs that edit settings: the section and key of a setting (null
// outside 0..49), its number of choices (0 for a text setting) and the text of choice 1.. (null
// outside the choices).
const char* SettingSection(int setting);
const char* SettingKey(int setting);
int SettingChoiceCount(int setting);
const char* SettingChoiceText(int setting, int choice);

#ifdef __cplusplus
}
#endif
