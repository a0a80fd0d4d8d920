// The settings store of catsvc.dll: the Windows profile functions, so that the library, the
// catalog program and the outside opener all see the ini file through the same system cache
// (Windows 95 and 98 keep profile files in memory between calls), and the path of the program
// that loaded the library.
#include "system_profile.h"

#include <windows.h>

const ProfileStore* DefaultProfileStore() { return SystemProfileStore(); }

bool DefaultRunningProgramPath(char* buffer, int size) {
    if (buffer == nullptr || size <= 1) return false;
    DWORD length = GetModuleFileNameA(nullptr, buffer, DWORD(size));
    // A path that filled the buffer may have been cut (and left without its terminating zero).
    if (length == 0 || length >= DWORD(size - 1)) {
        buffer[0] = 0;
        return false;
    }
    buffer[length] = 0;
    return true;
}
