#include "app/win32/find_commands.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "app/catalog_pages.h"
#include "app/find_rules.h"
#include "app/win32/catalog.h"
#include "app/win32/page_view.h"
#include "storage/zip_folders.h"
#include "design/design.h"
#include "design/frame.h"
#include "design/type_handlers.h"
#include "resources/resource.h"
#include "services/help_topics.h"
#include "services/settings.h"
#include "services/win32/file_tree.h"
#include "services/win32/html_help.h"
#include "tools/win32/batch_status.h"

namespace {

enum : int32_t { FindTextSize = 101 };           // 100 characters and the end
constexpr size_t TextFileLimit = size_t(16) << 20; // a text file larger than this is not searched

enum FindKind { FindNotes, FindName };

// The search request, kept between searches.
struct FindRequest {
    bool fromCurrentPage = true;
    FindKind kind = FindName;
    char notesText[FindTextSize] = "";
    char namePattern[FindTextSize] = "";
    bool haveCurrent = false; // a dialog was confirmed: the kind's text is the current text
    int32_t cellsPerPage = 0, pageCount = 0;
    int32_t startPage = 0, startCell = 0;
};

FindRequest request;

const char* Title(FindKind kind) { return kind == FindNotes ? "Find In Notes" : "Find File Name"; }
char* TextOf(FindKind kind) { return kind == FindNotes ? request.notesText : request.namePattern; }

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        CheckRadioButton(dialog, IDC_FIND_FIRST_PAGE, IDC_FIND_CURRENT_PAGE,
                         request.fromCurrentPage ? IDC_FIND_CURRENT_PAGE : IDC_FIND_FIRST_PAGE);
        SendDlgItemMessageA(dialog, IDC_FIND_TEXT, EM_LIMITTEXT, FindTextSize - 1, 0);
        SetDlgItemTextA(dialog, IDC_FIND_TEXT, TextOf(FindKind(lParam)));
        EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_FIND_TEXT)) > 0);
        return TRUE;
    case WM_COMMAND: {
        FindKind kind = FindKind(GetWindowLongPtrA(dialog, DWLP_USER));
        switch (LOWORD(wParam)) {
        case IDC_FIND_TEXT:
            if (HIWORD(wParam) == EN_CHANGE)
                EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthA(GetDlgItem(dialog, IDC_FIND_TEXT)) > 0);
            return TRUE;
        case IDC_FIND_FIRST_PAGE:
        case IDC_FIND_CURRENT_PAGE: request.fromCurrentPage = LOWORD(wParam) == IDC_FIND_CURRENT_PAGE; return TRUE;
        case IDC_FIND_HELP:
            ShowHelp(dialog, HELP_CONTEXT, kind == FindNotes ? HelpFindInNotes : HelpFindFileName);
            return TRUE;
        case IDOK: {
            char text[FindTextSize] = "";
            GetDlgItemTextA(dialog, IDC_FIND_TEXT, text, FindTextSize);
            if (text[0] == 0) return TRUE;
            lstrcpynA(TextOf(kind), text, FindTextSize);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

// The dialog of `kind`; true when confirmed, the search's start then set.
bool AskRequest(HWND window, FindKind kind) {
    INT_PTR answer = DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(kind == FindNotes ? IDD_FIND_NOTES : IDD_FIND_NAME),
                                     window, FindDialogProc, LPARAM(kind));
    if (answer != IDOK) return false;
    request.kind = kind;
    request.haveCurrent = true;
    request.cellsPerPage = GetCellsPerPage();
    request.pageCount = GetPageCount();
    request.startPage = request.fromCurrentPage ? View.currentPage - 1 : 0;
    if (request.startPage < 0) request.startPage = 0;
    request.startCell = 0;
    return true;
}

// Whether the file's notes hold the text: a TXT file's bytes, a HUS or PCS design's notes.
bool NotesHold(const char* path, const char* text) {
    FileTypeId type = FileTypeOfPath(path);
    if (type == FileTypeTxt) {
        uint8_t* bytes = nullptr;
        size_t count = 0;
        int32_t result = IsVirtualZipPath(path) ? ReadZipEntry(path, &bytes, &count)
                                                : ReadWholeFile(path, TextFileLimit, &bytes, &count);
        bool hit = result == ResultOk && ContainsTextIgnoringCase(reinterpret_cast<const char*>(bytes), count, text);
        free(bytes);
        return hit;
    }
    if (type != FileTypeHus && type != FileTypePcs) return false;
    int32_t result = ResultOk;
    void* object = LoadDesign(type, path, nullptr, &result, 0);
    bool hit = false;
    if (object != nullptr && IsStitchType(type)) {
        const char* notes = static_cast<const Design*>(object)->info.notes;
        hit = ContainsTextIgnoringCase(notes, strnlen(notes, DesignNotesSize), text);
    }
    FreeDesignObject(type, object);
    return hit;
}

int32_t SearchNotes(HWND window) {
    int32_t total = request.cellsPerPage * request.pageCount, found = -1;
    OpenBatchStatus(window, Title(FindNotes), total, 0);
    char path[SettingPathSize];
    for (int32_t page = request.startPage; page < request.pageCount && found < 0; ++page) {
        if (PollBatchStatus() == BatchCancelled) break;
        for (int32_t cell = page == request.startPage ? request.startCell : 0; cell < request.cellsPerPage; ++cell) {
            int32_t index = page * request.cellsPerPage + cell;
            if (!GetCatalogFilePath(index, path)) break; // the rest of the page is empty
            if (NotesHold(path, request.notesText)) {
                found = index;
                break;
            }
            UpdateBatchStatus(index + 1);
        }
    }
    CloseBatchStatus();
    if (found < 0) MessageBoxA(window, "The text was not found", "Find In Notes", MB_OK);
    return found;
}

int32_t SearchNames(HWND window) {
    int32_t number = request.startPage * request.cellsPerPage + request.startCell;
    while (number > 0 && !GotoTreeFileNumber(number)) --number;
    if (number == 0) GotoTreeFileNumber(0);
    OpenBatchStatus(window, Title(FindName), request.pageCount * request.cellsPerPage, 0);
    char text[SettingPathSize];
    int32_t found = -1;
    bool folderHit = false;
    while (found < 0) {
        if (PollBatchStatus() == BatchCancelled) break;
        if (!NextTreeItem(text)) break;
        int32_t file = GetTreeFileNumber();
        // A folder is found as the first file listed under it.
        if (folderHit || MatchesNamePattern(text, request.namePattern)) {
            if (file > 0) {
                found = file - 1;
                break;
            }
            folderHit = true;
            continue;
        }
        if (file > 0) UpdateBatchStatus(file);
    }
    CloseBatchStatus();
    if (found < 0) MessageBoxA(window, "The File or Folder was not found.", "Find Files Or Folders", MB_OK);
    return found;
}

int32_t Search(HWND window) { return request.kind == FindNotes ? SearchNotes(window) : SearchNames(window); }

// Shows the found design on its page, selected.
int32_t Show(HWND window, int32_t index) {
    if (index >= 0) SelectCatalogIndex(window, index);
    return index;
}

} // namespace

int32_t FindInNotes(HWND window) {
    if (!Catalog.open || !AskRequest(window, FindNotes)) return -1;
    return Show(window, Search(window));
}

int32_t FindFileOrFolder(HWND window) {
    if (!Catalog.open || !AskRequest(window, FindName)) return -1;
    return Show(window, Search(window));
}

bool CanFindNext() { return request.haveCurrent && TextOf(request.kind)[0] != 0; }

int32_t FindNext(HWND window) {
    if (!Catalog.open || !CanFindNext()) return -1;
    request.cellsPerPage = GetCellsPerPage();
    request.pageCount = GetPageCount();
    request.startPage = View.currentPage - 1;
    request.startCell = 0;
    if (View.selectedCell >= 0) {
        request.startCell = View.selectedCell + 1;
        if (request.startCell >= request.cellsPerPage) {
            request.startCell = 0;
            request.startPage++;
        }
    }
    return Show(window, Search(window));
}

void FindCommand(HWND window, int command, bool) {
    switch (command) {
    case CMD_FIND_TEXT: FindInNotes(window); return;
    case CMD_FIND_NAME: FindFileOrFolder(window); return;
    case CMD_FIND_NEXT: FindNext(window); return;
    }
}
