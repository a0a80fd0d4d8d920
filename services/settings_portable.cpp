// The settings store of the portable build: the ini logic of ini_profile.h, and the running
// program's path from the system where it tells (Linux); elsewhere tests set the path.
#include "settings_store.h"

#include "ini_profile.h"

#ifdef __linux__
#include <unistd.h>
#endif

namespace {
const ProfileStore PortableStore = {"portable", IniReadText, IniWriteText};
}

const ProfileStore* PortableProfileStore() { return &PortableStore; }

const ProfileStore* DefaultProfileStore() { return &PortableStore; }

bool DefaultRunningProgramPath(char* buffer, int size) {
#ifdef __linux__
    if (size <= 1) return false;
    ssize_t length = readlink("/proc/self/exe", buffer, size_t(size - 1));
    if (length <= 0 || length >= size - 1) return false;
    buffer[length] = 0;
    return true;
#else
    (void)buffer;
    (void)size;
    return false;
#endif
}
