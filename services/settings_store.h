// Where the settings live: the store that reads and writes keys of the ini file, and the path of
// the running program that places the file. Each build supplies its own (settings_portable.cpp
// natively, win32/settings_win32.cpp in catsvc.dll); tests may put another in their place.
#pragma once

// Reads a key of a section of an ini file into a buffer of `size` bytes (the empty text when
// missing); answers the value's length. Writes a key; answers false when nothing was written.
typedef int (*ProfileReadEntry)(const char* file, const char* section, const char* key, char* buffer, int size);
typedef int (*ProfileWriteEntry)(const char* file, const char* section, const char* key, const char* value);

struct ProfileStore {
    const char* name;
    ProfileReadEntry read;
    ProfileWriteEntry write;
};

// The store of this build, and the portable ini logic of ini_profile.h as a store.
const ProfileStore* DefaultProfileStore();
const ProfileStore* PortableProfileStore();
// Puts a store in place of the build's own (null puts the build's own back).
void SetProfileStore(const ProfileStore* store);

// The running program's full file path, from the system; false when it is not known.
bool DefaultRunningProgramPath(char* buffer, int size);
// Puts a program path in place of the running program's (null puts the real one back), so tests
// can place the settings file in a folder of their own.
void SetRunningProgramPath(const char* path);

// A key of the settings file through the current store. Reading answers the value's length (0 and
// the empty text when missing or when there is no settings file path); writing answers false
// when nothing was written.
int ReadSettingsValue(const char* section, const char* key, char* buffer, int size);
bool WriteSettingsValue(const char* section, const char* key, const char* value);
