// The fifty numbered settings of the settings file "Wren-Tools.ini", kept beside the running
// program. Every accessor reads or writes the file straight through; nothing is cached.
// A setting number outside 0..49 reads as missing and is never written.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum { SettingCount = 50, SettingPathSize = 260, SettingValueSize = 100 };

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
