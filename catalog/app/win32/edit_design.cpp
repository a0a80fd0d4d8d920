#include "app/win32/edit_design.h"

#include <shellapi.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/catalog_pages.h"
#include "app/open_rules.h"
#include "app/win32/catalog.h"
#include "app/win32/menu_state.h"
#include "app/win32/page_view.h"
#include "storage/zip_folders.h"
#include "design/frame.h"
#include "design/type_handlers.h"
#include "resources/resource.h"
#include "services/file_types.h"
#include "services/settings.h"
#include "services/win32/settings_dialogs.h"
#include "tools/convert.h"
#include "tools/win32/convert_wizard.h"

namespace {

const char BlankSewPicture[] = "BlankSew.bmp";
const char ArtistaTitle[] = "BERNINA artista";
const int ArtistaProgramRow = 10;
const int ArtistaTitleCompared = 15;

// The one watch of the process.
struct Watch {
    int32_t cell = -1;            // on the page current when it started
    std::string catalogPath;      // the design as the catalog names it
    std::string workFile;         // the converted or extracted copy handed over, or empty
    std::string watchedFile;      // the work file, else the catalog path; empty: no watch
    FILETIME lastWrite = {};
    bool changed = false;         // a save was brought back
    bool storedInZip = false;     // saves of the work file go to an existing ZIP entry
    bool busy = false;            // a tick is being handled
    HWND window = nullptr;
};

Watch watch;

std::string LoadText(UINT id) {
    char text[1024] = "";
    LoadStringA(ProgramInstance(), id, text, sizeof text);
    return text;
}

// "Edit rose.pes": the caption of the command's messages, naming the design it acts on.
std::string EditCaption(const char* path) {
    char name[DesignNameSize] = "";
    CopyShownFileName(path, name);
    return std::string("Edit ") + name;
}

// The file's last-write time, read without opening the file: a handle of ours, however brief,
// could make the user's program fail to save it.
bool LastWriteTime(const std::string& path, FILETIME* time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *time = data.ftLastWriteTime;
    return true;
}

// The catalog path of `cell` on the current page; false when the cell holds no file.
bool CellPath(int32_t cell, char* path) {
    if (cell < 0) return false;
    return GetCatalogFilePath(IndexOfCell(View.currentPage, cell, GetCellsPerPage()), path);
}

// A top-level window whose title begins with "BERNINA artista".
BOOL CALLBACK FindArtista(HWND window, LPARAM found) {
    char title[100] = "";
    GetWindowTextA(window, title, sizeof title);
    if (strncmp(title, ArtistaTitle, ArtistaTitleCompared) == 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool ArtistaRunning() {
    bool found = false;
    EnumWindows(FindArtista, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string ReplaceExtension(const std::string& path, const char* extension) {
    size_t slash = path.find_last_of("\\/"), dot = path.rfind('.');
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return base + "." + extension;
}

std::vector<char> FileBytes(const std::string& path, bool* ok) {
    std::vector<char> bytes;
    *ok = false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size) && size.QuadPart <= (16 << 20)) {
        bytes.resize(size_t(size.QuadPart));
        DWORD read = 0;
        *ok = bytes.empty() || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    return bytes;
}

// A SEW design wants a picture of the same name beside it: the blank one from the program's
// folder, never over a file that is there.
void PutBlankSewPicture(const char* fileToOpen) {
    char blank[MAX_PATH] = "";
    GetProgramFolderFile(BlankSewPicture, blank);
    std::string picture = ReplaceExtension(fileToOpen, "bmp");
    if (GetFileAttributesA(picture.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    CopyFileA(blank, picture.c_str(), TRUE);
}

// The picture beside a SEW design goes when it still is the blank one, byte for byte.
void RemoveBlankSewPicture(const std::string& design) {
    std::string picture = ReplaceExtension(design, "bmp");
    char blank[MAX_PATH] = "";
    GetProgramFolderFile(BlankSewPicture, blank);
    bool pictureRead = false, blankRead = false;
    std::vector<char> a = FileBytes(picture, &pictureRead), b = FileBytes(blank, &blankRead);
    if (pictureRead && blankRead && a == b) DeleteFileA(picture.c_str());
}

bool StartWatch(HWND window, int32_t cell, const char* catalogPath, const std::string& workFile, bool storedInZip) {
    StopWatching(window);
    watch.catalogPath = catalogPath;
    std::string watched = workFile.empty() ? std::string(catalogPath) : workFile;
    FILETIME time;
    if (!LastWriteTime(watched, &time)) {
        watch.catalogPath.clear();
        return false;
    }
    watch.workFile = workFile;
    watch.watchedFile = watched;
    watch.lastWrite = time;
    watch.cell = cell;
    watch.changed = watch.busy = false;
    watch.storedInZip = storedInZip;
    watch.window = window;
    SetTimer(window, WatchTimerId, WatchPeriodMs, nullptr);
    return true;
}

// `path` made free for a new work file: a file of that name may be the user's, so "-2", "-3", ...
// go before the extension until the name is not taken. False when none is free.
bool FreeWorkPath(char* path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return true;
    std::string original = path;
    for (int32_t number = 2; number < 1000; ++number) {
        char candidate[ZipPathSize];
        if (!NumberedName(original.c_str(), number, candidate)) return false;
        if (GetFileAttributesA(candidate) == INVALID_FILE_ATTRIBUTES) {
            memcpy(path, candidate, strlen(candidate) + 1);
            return true;
        }
    }
    return false;
}

// A 32-bit (or later) Windows program, as the shell reports its executable type.
bool IsWindowsProgram(const char* program) {
    DWORD_PTR kind = SHGetFileInfoA(program, 0, nullptr, 0, SHGFI_EXETYPE);
    return LOWORD(kind) == 0x4550 /* "PE" */ && HIWORD(kind) != 0;
}

// Starts `program` on `fileToOpen`, through the opener when the program needs it.
void StartProgram(HWND window, const FileTypeRow* row, FileTypeId openType, const char* fileToOpen) {
    int custom = 0, quoting = 0;
    const char* configured = GetOpenWithProgram(row, &custom, &quoting);
    std::string program = configured != nullptr ? configured : "";
    if (NeedsOpener(openType, program.c_str())) {
        char opener[MAX_PATH] = "";
        GetProgramFolderFile(OpenerFileName, opener);
        program = opener;
        quoting = 1;
    }
    std::string argument;
    if (IsWindowsProgram(program.c_str())) {
        argument = WindowsProgramArgument(fileToOpen, quoting != 0);
    } else {
        char shortPath[MAX_PATH] = "";
        DWORD length = GetShortPathNameA(fileToOpen, shortPath, sizeof shortPath);
        argument = length > 0 && length < sizeof shortPath ? shortPath : fileToOpen;
    }
    std::string command = ProgramCommandLine(program.c_str(), argument.c_str());
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return;
    }
    char text[1024];
    snprintf(text, sizeof text,
             "There was a problem running program %s. If the pathname is wrong, choose \"File Settings\" to set the "
             "correct program name to edit this file.",
             program.c_str());
    MessageBoxA(window, text, nullptr, MB_OK);
}

// One attempt of Edit File; true when it should start again (the user set an association).
bool EditOnce(HWND window, int32_t cell) {
    StopWatching(window);
    char path[ZipPathSize] = "";
    if (!CellPath(cell, path)) return false;
    std::string caption = EditCaption(path);
    FileTypeId type = FileTypeOfPath(path);
    FileTypeRow* row = GetFileTypeRow(type);
    if (row != nullptr && row->openWith == ArtistaProgramRow && ArtistaRunning()) {
        MessageBoxA(window, LoadText(IDS_ARTISTA_RUNNING).c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
        return false;
    }
    int32_t convertTo = row != nullptr ? row->convertTo : 0;
    FileTypeId openType = convertTo >= 1 ? convertTo : type;
    bool inZip = IsVirtualZipPath(path);
    std::string workFile, fileToOpen = path;
    if (convertTo == 0 || convertTo == type) {
        if (inZip) {
            char work[ZipPathSize] = "";
            if (!ZipEntryWorkPath(path, nullptr, work) || !FreeWorkPath(work)) return false;
            if (!ExtractZipEntry(path, work)) {
                MessageBoxA(window, "Unable to extract design from zip file.  You may be low on disk space.",
                            caption.c_str(), MB_OK | MB_ICONSTOP);
                return false;
            }
            workFile = fileToOpen = work;
        }
    } else {
        char output[ZipPathSize] = "";
        int32_t result = ConvertOneDesign(window, path, type, openType, output);
        if (result != ResultOk) {
            // The conversion has spoken for a refusal and for a write the user gave up on.
            if (result != ResultUnused32 && result != ResultWriteFailed)
                MessageBoxA(window, ResultMessage(result), caption.c_str(), MB_OK | MB_ICONSTOP);
            return false;
        }
        workFile = fileToOpen = output;
    }
    std::string folder = fileToOpen.substr(0, fileToOpen.find_last_of("\\/") + 1);
    StartWatch(window, cell, path, workFile, inZip && (convertTo == 0 || convertTo == type));
    if (openType == FileTypeSew) PutBlankSewPicture(fileToOpen.c_str());

    if (row != nullptr && row->openWith >= 1 && row->openWith <= OpenWithCustom) {
        StartProgram(window, row, openType, fileToOpen.c_str());
        return false;
    }
    HINSTANCE opened = ShellExecuteA(window, "open", fileToOpen.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(),
                                     SW_SHOWNORMAL);
    if (INT_PTR(opened) != SE_ERR_NOASSOC) return false;
    if (row == nullptr) {
        MessageBoxA(window, LoadText(IDS_NO_ASSOCIATION).c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
        return false;
    }
    int answer = MessageBoxA(window, LoadText(IDS_ADJUST_ASSOCIATION).c_str(), caption.c_str(),
                             MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES) return false;
    FileTypeRow edited = *row;
    if (!EditFileTypeAction(window, &edited)) return false;
    *row = edited;
    SaveFileTypes();
    return true;
}

// A saved work file of a plain design becomes the catalog's design: its entry names the work file.
void AdoptWorkFile(int32_t index) {
    char text[DesignNameSize] = "";
    if (CatalogItemTextFor(index, watch.workFile.c_str(), text)) RenameCatalogItem(index, text);
    char path[ZipPathSize] = "";
    watch.catalogPath = GetCatalogFilePath(index, path) ? path : watch.workFile;
    watch.workFile.clear(); // no longer a temporary file: it is kept
}

// A saved, converted work file of a ZIP entry goes into the ZIP as a new entry.
bool StoreAsNewEntry(int32_t index) {
    OutputName name;
    FileTypeId type = FileTypeOfPath(watch.workFile.c_str());
    if (!MakeOutputName(watch.catalogPath.c_str(), type, true, false, false, &name)) return false;
    if (!AddFileAsZipEntry(name.path, watch.workFile.c_str())) return false;
    char text[DesignNameSize] = "";
    if (CatalogItemTextFor(index, name.path, text)) RenameCatalogItem(index, text);
    char path[ZipPathSize] = "";
    watch.catalogPath = GetCatalogFilePath(index, path) ? path : name.path;
    watch.storedInZip = true;
    return true;
}

} // namespace

bool Watching() { return !watch.watchedFile.empty(); }

// A save the timer has not seen yet is not lost when the watch ends: it goes into the ZIP file
// (or the work file is kept when that fails), and a converted copy of a plain design is kept.
// True when the work file must stay.
bool KeepLastSave() {
    FILETIME time;
    if (watch.workFile.empty() || !LastWriteTime(watch.workFile, &time) || CompareFileTime(&time, &watch.lastWrite) <= 0)
        return false;
    if (!IsVirtualZipPath(watch.catalogPath.c_str())) return true;
    if (watch.storedInZip) return !ReplaceZipEntryFromFile(watch.catalogPath.c_str(), watch.workFile.c_str());
    OutputName name;
    FileTypeId type = FileTypeOfPath(watch.workFile.c_str());
    return !MakeOutputName(watch.catalogPath.c_str(), type, true, false, false, &name) ||
           !AddFileAsZipEntry(name.path, watch.workFile.c_str());
}

void StopWatching(HWND window) {
    KillTimer(window != nullptr ? window : watch.window, WatchTimerId);
    bool inZip = IsVirtualZipPath(watch.catalogPath.c_str());
    bool keep = KeepLastSave();
    if (!keep && !watch.workFile.empty() && (inZip || (!watch.changed && watch.watchedFile == watch.workFile)))
        DeleteFileA(watch.workFile.c_str());
    if (!watch.watchedFile.empty() && FileTypeOfPath(watch.watchedFile.c_str()) == FileTypeSew)
        RemoveBlankSewPicture(watch.watchedFile);
    watch.cell = -1;
    watch.changed = watch.busy = watch.storedInZip = false;
    watch.watchedFile.clear();
    watch.workFile.clear();
    watch.catalogPath.clear();
}

void CheckWatchedFile(HWND window) {
    if (watch.busy || !Watching()) return;
    watch.busy = true;
    char path[ZipPathSize] = "";
    FILETIME time;
    if (!CellPath(watch.cell, path) || lstrcmpiA(path, watch.catalogPath.c_str()) != 0 ||
        !LastWriteTime(watch.watchedFile, &time)) {
        StopWatching(window);
        return;
    }
    if (CompareFileTime(&time, &watch.lastWrite) > 0) {
        int32_t index = IndexOfCell(View.currentPage, watch.cell, GetCellsPerPage());
        bool inZip = IsVirtualZipPath(watch.catalogPath.c_str());
        if (!inZip && !watch.workFile.empty()) {
            AdoptWorkFile(index);
        } else if (inZip && !watch.storedInZip) {
            if (!StoreAsNewEntry(index)) {
                StopWatching(window);
                return;
            }
        } else if (inZip) {
            if (!ReplaceZipEntryFromFile(watch.catalogPath.c_str(), watch.workFile.c_str())) {
                StopWatching(window);
                return;
            }
        }
        watch.lastWrite = time;
        watch.changed = true;
        RecomposePage(false);
    }
    watch.busy = false;
}

void EditSelectedDesign(HWND window) { EditDesignInCell(window, View.selectedCell); }

void EditDesignInCell(HWND window, int32_t cell) {
    while (EditOnce(window, cell)) {
    }
}

void DeleteSelectedDesign(HWND window) {
    char path[ZipPathSize] = "";
    if (!CellPath(View.selectedCell, path)) return;
    char text[ZipPathSize + 256];
    snprintf(text, sizeof text, LoadText(IDS_DELETE_QUESTION).c_str(), path);
    if (MessageBoxA(window, text, "Delete File?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    if (!DeleteDesignFile(path, true)) {
        snprintf(text, sizeof text, LoadText(IDS_DELETE_FAILED).c_str(), path);
        MessageBoxA(window, text, "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    RecomposePage(false);
}

void EditFileCommand(HWND window, int, bool) { EditSelectedDesign(window); }
void DeleteFileCommand(HWND window, int, bool) { DeleteSelectedDesign(window); }
