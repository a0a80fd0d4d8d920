// The catalog: the files the user chose in "Select Files", held by the services library's tree and
// numbered here into pages of cells. Nothing else of the catalog is kept by the program. Beside it
// the view of it that the windows, dialogs and commands share: the page shown, its layout, zoom and
// selected cell.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "print/view_state.h"

struct CatalogState {
    bool open = false;        // after a confirmed "New Catalog", until "Clear Catalog"
    int32_t fileCount = 0;    // as the dialog or the refresh counted them
    int32_t cellsPerPage = 8; // of the last numbering
    int32_t pageCount = 0;    // of the last numbering
};

extern CatalogState Catalog;

// What the main window shows; one record for the process.
extern ViewState View;

// Cells per page of the view's current layout: rows x columns (1 in Actual Size).
int32_t CellsPerPageOf(const ViewState& view);

// "Select Files" and, when confirmed, a new catalog numbered for `view`; false when cancelled
// (nothing changes then). The first call of the run opens at the folder and filter of the last run.
bool NewCatalog(HWND owner, const ViewState& view);
// Lists the chosen folders again and numbers the files; false when no catalog is open.
bool RefreshCatalog();
// Closes the catalog; its tree stays until a new catalog replaces it.
void ClearCatalog();
// Numbers the files for `cellsPerPage`, following zero-based `follow` (or -1); answers its new
// index, or -1.
int32_t NumberCatalog(int32_t cellsPerPage, int32_t follow);
// Discards the tree at shutdown.
void DiscardCatalog();

// Look-ups by zero-based index; false when the index has no file.
bool GetCatalogFilePath(int32_t index, char* path);
bool GetCatalogFolderPath(int32_t index, char* path);
bool GetCatalogFolderLabel(int32_t index, char* path);
bool GetCatalogItemText(int32_t index, char* text);
bool RenameCatalogItem(int32_t index, const char* text);
bool AddCatalogFile(int32_t index, const char* name);
// The selected cell's index, or that of the current page's first cell.
int32_t SelectedCatalogIndex();
// The selected cell's catalog index when the cell holds a file, else -1.
int32_t SelectedFileIndex();
// A batch's range choice when its wizard opens: the selection (1) when `selected` is a file's
// index, the page (2) for a saved selection without one, else the saved choice.
int32_t PresetRangeChoice(int32_t saved, int32_t selected);
// The zero-based catalog indices a batch's range choice (1 the selected entry `selected`, 2 the
// current page, 3 the whole catalog) takes, from `first` to `last`.
void CatalogRangeOf(int32_t choice, int32_t selected, int32_t* first, int32_t* last);
// The text of a catalog item for `path`, a file in the folder of entry `index`: the path after that
// folder (for a ZIP entry shown as a file, the entry's whole shown name). False when empty.
bool CatalogItemTextFor(int32_t index, const char* path, char* text);
inline int32_t GetPageCount() { return Catalog.pageCount; }
inline int32_t GetCellsPerPage() { return Catalog.cellsPerPage; }

// The "Table Of Contents" dialog; `page` gets the page of the chosen folder or file.
bool GoToTableOfContents(HWND owner, int32_t* page);
