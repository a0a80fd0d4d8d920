#include "app/win32/catalog.h"

#include <string.h>

#include "app/catalog_pages.h"
#include "design/frame.h"
#include "design/design.h"
#include "services/settings.h"
#include "services/win32/file_tree.h"

CatalogState Catalog;
ViewState View;

namespace {

enum { FilterTextSize = 250 };

// The first "New Catalog" of the run opens where the last run left off.
bool firstNewCatalog = true;

int FirstFile(char* path) { return FirstTreeFile(path); }
int NextFile(char* path, int* newFolder) {
    BOOL flag = FALSE;
    BOOL more = NextTreeFile(path, &flag);
    *newFolder = flag;
    return more;
}
int GotoNumber(int number) { return GotoTreeFileNumber(number); }
void* Cursor() { return GetTreeCursor(); }
void PutCursor(void* item) { SetTreeCursor(static_cast<HTREEITEM>(item)); }
int CursorNumber() { return GetTreeFileNumber(); }

const CatalogTreeCalls TreeCalls = {FirstFile, NextFile, SetTreeFileNumber, CursorNumber, GotoNumber, Cursor, PutCursor};

bool GotoIndex(int32_t index) { return index >= 0 && GotoTreeFileNumber(index + 1); }

} // namespace

int32_t CellsPerPageOf(const ViewState& view) {
    const PageLayout& layout = CurrentLayout(view);
    int32_t cells = layout.rows * layout.columns;
    return cells >= 1 ? cells : 1;
}

int32_t NumberCatalog(int32_t cellsPerPage, int32_t follow) {
    Catalog.cellsPerPage = cellsPerPage >= 1 ? cellsPerPage : 1;
    return NumberCatalogFiles(TreeCalls, Catalog.cellsPerPage, follow, &Catalog.pageCount);
}

bool NewCatalog(HWND owner, const ViewState& view) {
    char folder[SettingPathSize] = "", filter[256] = "";
    if (firstNewCatalog) {
        GetSettingText(SettingStartingDirectory, folder, sizeof(folder));
        GetSettingText(SettingStartingFileTypes, filter, FilterTextSize + 1);
    }
    if (folder[0] == 0 && !GetDefaultFolder(folder, filter)) {
        GetCurrentDirectoryA(sizeof(folder), folder);
        filter[0] = 0;
    }
    int count = SelectFilesDialog(owner, folder, CatalogFileChoices, filter, 0);
    if (count < 0) return false;
    Catalog.fileCount = count;
    NumberCatalog(CellsPerPageOf(view), -1);
    firstNewCatalog = false;
    Catalog.open = true;
    return true;
}

bool RefreshCatalog() {
    if (!Catalog.open) return false;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    Catalog.fileCount = RefreshFileTree();
    NumberCatalog(Catalog.cellsPerPage, -1);
    SetCursor(old);
    return true;
}

void ClearCatalog() { Catalog.open = false; }

void DiscardCatalog() { DiscardFileTree(); }

bool GetCatalogFilePath(int32_t index, char* path) { return GotoIndex(index) && GetTreeFilePath(path); }
bool GetCatalogFolderPath(int32_t index, char* path) { return GotoIndex(index) && GetTreeFolderPath(path); }
bool GetCatalogFolderLabel(int32_t index, char* path) { return GotoIndex(index) && GetTreeFolderLabel(path); }
bool GetCatalogItemText(int32_t index, char* text) { return GotoIndex(index) && GetTreeItemText(text); }
bool RenameCatalogItem(int32_t index, const char* text) { return GotoIndex(index) && SetTreeItemText(text); }
bool AddCatalogFile(int32_t index, const char* name) { return GotoIndex(index) && InsertTreeFile(name); }

int32_t SelectedCatalogIndex() {
    return IndexOfCell(View.currentPage, View.selectedCell >= 0 ? View.selectedCell : 0, GetCellsPerPage());
}

int32_t SelectedFileIndex() {
    if (View.selectedCell < 0) return -1;
    int32_t index = SelectedCatalogIndex();
    char path[SettingPathSize];
    return GetCatalogFilePath(index, path) ? index : -1;
}

int32_t PresetRangeChoice(int32_t saved, int32_t selected) {
    if (selected >= 0) return 1;
    return saved == 1 ? 2 : saved;
}

void CatalogRangeOf(int32_t choice, int32_t selected, int32_t* first, int32_t* last) {
    int32_t cells = GetCellsPerPage();
    switch (choice) {
    case 1: *first = *last = selected; break;
    case 2:
        *first = IndexOfCell(View.currentPage, 0, cells);
        *last = *first + cells - 1;
        break;
    default:
        *first = 0;
        *last = GetPageCount() * cells - 1;
        break;
    }
}

bool CatalogItemTextFor(int32_t index, const char* path, char* text) {
    char folder[SettingPathSize];
    const char* rest = PathFileName(path);
    if (GetCatalogFolderPath(index, folder)) {
        size_t length = strlen(folder);
        if (length > 0 && folder[length - 1] != '\\' && folder[length - 1] != '/') folder[length++] = '\\', folder[length] = 0;
        if (strlen(path) > length && _strnicmp(path, folder, length) == 0) rest = path + length;
    }
    lstrcpynA(text, rest, DesignNameSize);
    return text[0] != 0;
}

bool GoToTableOfContents(HWND owner, int32_t* page) {
    int number = TableOfContentsDialog(owner);
    if (number <= 0) return false;
    *page = PageOfNumber(number, Catalog.cellsPerPage);
    return true;
}
