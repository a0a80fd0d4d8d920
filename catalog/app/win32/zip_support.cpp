#include "app/win32/zip_support.h"

#include <windows.h>
#include <stdio.h>

#include "storage/zip_folders.h"
#include "services/settings.h"
#include "services/win32/file_tree.h"

namespace {

enum SearchAnswer { NotFound, FoundAsFile, FoundAsFolder };

// What a directory search reports of `path`.
SearchAnswer Search(const char* path) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(path, &data);
    if (search == INVALID_HANDLE_VALUE) return NotFound;
    FindClose(search);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FoundAsFolder : FoundAsFile;
}

// A ZIP processor presents a ZIP file as a folder. The file "WrenZip.zip" beside the program
// answers the question when it is there; otherwise a ZIP file made for the purpose in the
// temporary folder does, under a name of its own so that no other file is ever touched.
bool ZipProcessorPresent() {
    char probe[MAX_PATH] = "";
    GetProgramFolderFile("WrenZip.zip", probe);
    SearchAnswer beside = probe[0] != 0 ? Search(probe) : NotFound;
    if (beside != NotFound) return beside == FoundAsFolder;
    char folder[MAX_PATH];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return false;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%swrentmp-%lu-%u.zip", folder, GetCurrentProcessId(), attempt);
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        CloseHandle(file);
        bool found = Search(path) == FoundAsFolder;
        DeleteFileA(path);
        return found;
    }
    return false;
}

} // namespace

void StartZipSupport() {
    StartZipFolders(ZipProcessorPresent());
    SetZipCallbacks(ZipFolderCallbacks());
}
