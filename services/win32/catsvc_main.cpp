#include "library.h"

namespace {
HINSTANCE libraryInstance = nullptr;
}

HINSTANCE LibraryInstance() { return libraryInstance; }

// Entry point of catsvc.dll: remembers the module handle for the library's resources.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        libraryInstance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
