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
    char stored[MAX_PATH];
    if (!StoredPathSpelling(to, stored, sizeof stored)) return false;
    return MoveFileExA(from, stored, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool StoredPathSpelling(const char* path, char* out, size_t size) {
    size_t length = strlen(path);
    if (length + 1 > size) return false;
    memmove(out, path, length + 1);
    // Past the root ("C:\", "\\server\share\"), each name in turn.
    size_t at = 0;
    if (length >= 2 && out[1] == ':') at = 2;
    if (length >= 2 && out[0] == '\\' && out[1] == '\\') {
        int separators = 0;
        for (at = 2; at < length && separators < 2; ++at)
            if (out[at] == '\\' || out[at] == '/') ++separators;
        if (separators < 2) return true;
    }
    while (at < length) {
        while (at < length && (out[at] == '\\' || out[at] == '/')) ++at;
        size_t end = at;
        while (end < length && out[end] != '\\' && out[end] != '/') ++end;
        if (end == at) break;
        char saved = out[end];
        out[end] = 0;
        WIN32_FIND_DATAA found;
        bool wild = strpbrk(out + at, "*?") != nullptr;
        HANDLE search = wild ? INVALID_HANDLE_VALUE : FindFirstFileA(out, &found);
        if (search == INVALID_HANDLE_VALUE) {
            out[end] = saved;
            return true; // the rest is not there: it stays as given
        }
        FindClose(search);
        // Only a difference of case is taken: a short name asked for stays short.
        if (strlen(found.cFileName) == end - at && lstrcmpiA(found.cFileName, out + at) == 0)
            memcpy(out + at, found.cFileName, end - at);
        out[end] = saved;
        at = end;
    }
    return true;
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
