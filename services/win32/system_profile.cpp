#include "system_profile.h"

#include <windows.h>

#include <string.h>

namespace {

bool HasLineBreak(const char* text) { return strpbrk(text, "\r\n") != nullptr; }

int SystemRead(const char* file, const char* section, const char* key, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = 0;
    if (file == nullptr || section == nullptr || key == nullptr) return 0;
    return int(GetPrivateProfileStringA(section, key, "", buffer, DWORD(size), file));
}

// The same guards as the portable store: the profile functions would write a line break as it is,
// and a null or empty name would delete a key or a whole section instead of writing one.
int SystemWrite(const char* file, const char* section, const char* key, const char* value) {
    if (file == nullptr || file[0] == 0 || section == nullptr || key == nullptr || value == nullptr) return FALSE;
    const char* keyStart = key;
    while (*keyStart == ' ' || *keyStart == '\t') ++keyStart;
    const char* sectionStart = section;
    while (*sectionStart == ' ' || *sectionStart == '\t') ++sectionStart;
    if (*keyStart == 0 || *keyStart == '[' || strchr(key, '=') != nullptr || *sectionStart == 0 ||
        strchr(section, ']') != nullptr)
        return FALSE;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return FALSE;
    // A read-only settings file stays as it is; not every implementation of the profile functions
    // refuses one (Wine run by root writes it).
    DWORD attributes = GetFileAttributesA(file);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return FALSE;
    return WritePrivateProfileStringA(section, key, value, file) ? TRUE : FALSE;
}

const ProfileStore Store = {"system", SystemRead, SystemWrite};

} // namespace

const ProfileStore* SystemProfileStore() { return &Store; }
