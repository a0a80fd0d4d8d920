#include "app/win32/version_check.h"

#include <windows.h>

#include <stdint.h>

#include <vector>

#include "app/view_rules.h"
#include "resources/resource.h"

namespace {

// The library's file version as four 16-bit numbers; all 0 when it is not loaded or has no
// version block.
void LibraryVersion(uint16_t version[4]) {
    version[0] = version[1] = version[2] = version[3] = 0;
    HMODULE library = GetModuleHandleA("catsvc.dll");
    char path[MAX_PATH];
    if (library == nullptr || GetModuleFileNameA(library, path, sizeof(path)) == 0) return;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return;
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path, 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return;
    version[0] = HIWORD(fixed->dwFileVersionMS);
    version[1] = LOWORD(fixed->dwFileVersionMS);
    version[2] = HIWORD(fixed->dwFileVersionLS);
    version[3] = LOWORD(fixed->dwFileVersionLS);
}

} // namespace

bool CheckLibraryVersion() {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_LIBRARY_VERSION), "BVERSION");
    HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const uint8_t* need = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (need == nullptr || SizeofResource(nullptr, found) < 4) return false;
    uint16_t have[4];
    LibraryVersion(have);
    return VersionAtLeast(have, need);
}
