#include "platform_win32.h"

#include "storage/platform.h"

#include <fcntl.h>
#include <io.h>
#include <string.h>
#include <sys/stat.h>

namespace {
HMODULE resourceModule = nullptr;
}

void SetResourceModule(HMODULE module) { resourceModule = module; }

HMODULE ResourceModule() { return resourceModule != nullptr ? resourceModule : GetModuleHandleA(nullptr); }

bool FindProgramResource(int32_t number, const uint8_t** start, size_t* size) {
    HMODULE module = ResourceModule();
    // The sample design's resource type is the string "RT_RCDATA", not the predefined RCDATA type.
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(number), "RT_RCDATA");
    if (info == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, info);
    DWORD bytes = SizeofResource(module, info);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || bytes == 0) return false;
    *start = static_cast<const uint8_t*>(data);
    *size = bytes;
    return true;
}

bool ReplaceFileWith(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

FILE* CreateNewFile(const char* path) {
    int descriptor = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr) _close(descriptor);
    return file;
}

bool SyncFile(FILE* file) { return fflush(file) == 0 && _commit(_fileno(file)) == 0; }

bool TemporaryFolder(char* out, size_t size) {
    DWORD length = GetTempPathA(DWORD(size), out);
    return length > 0 && length < size;
}

// Through the system's own tables for the OEM and ANSI code pages.
void ArchiveNameToAnsi(const char* stored, bool utf8, char* out, size_t size) {
    if (size == 0) return;
    out[0] = 0;
    if (!utf8) {
        size_t length = strnlen(stored, size - 1);
        OemToCharBuffA(stored, out, DWORD(length));
        out[length] = 0;
        return;
    }
    int wide = MultiByteToWideChar(CP_UTF8, 0, stored, -1, nullptr, 0);
    if (wide <= 0) return;
    WCHAR* text = static_cast<WCHAR*>(HeapAlloc(GetProcessHeap(), 0, size_t(wide) * sizeof(WCHAR)));
    if (text == nullptr) return;
    MultiByteToWideChar(CP_UTF8, 0, stored, -1, text, wide);
    int made = WideCharToMultiByte(CP_ACP, 0, text, -1, out, int(size), nullptr, nullptr);
    if (made <= 0) out[0] = 0;
    HeapFree(GetProcessHeap(), 0, text);
}

void AnsiToArchiveName(const char* ansi, char* out, size_t size) {
    if (size == 0) return;
    size_t length = strnlen(ansi, size - 1);
    CharToOemBuffA(ansi, out, DWORD(length));
    out[length] = 0;
}
