// The catalog's file tree: a tree-view control of drive, folders, ZIP files and design files that
// the "Select Files" dialog fills and the library keeps, hidden, as `CatalogTree` afterwards.
// The catalog program reaches it only through the exports below (by ordinal, catsvc.def) and
// numbers its files; all of it runs on the program's user-interface thread.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "services/file_tree_text.h"
#include "storage/zip_callbacks.h"

#ifdef __cplusplus
extern "C" {
#endif

// Remembers the ten ZIP operations; the caller keeps the table alive for the process.
void SetZipCallbacks(const ZipCallbacks* table);
// Runs "Select Files"; the number of files selected, or -1 when the user cancelled. Flags: bit 0
// centres the dialog on the screen, bit 1 checks typed extensions against the choices.
int SelectFilesDialog(HWND owner, const char* startFolder, const char* choices, const char* filterText,
                      int flags);
// Destroys `CatalogTree` and its image lists; afterwards every walk finds no file.
void DiscardFileTree(void);
// Re-reads the selected folders from disk; the new file count. The cursor goes to the start.
int RefreshFileTree(void);
// Cursor walks over the file items in display order; `path` (TreePathSize) may be null.
BOOL FirstTreeFile(char* path);
BOOL NextTreeFile(char* path, BOOL* newFolder);
// Cursor walk over every item below the drive item, parents before children; `text` may be null.
BOOL NextTreeItem(char* text);
// 0: the start position (true); otherwise the file item numbered `number`, false when none is.
BOOL GotoTreeFileNumber(int number);
int GetTreeFileNumber(void);
void SetTreeFileNumber(int number);
HTREEITEM GetTreeCursor(void);
void SetTreeCursor(HTREEITEM item);
BOOL GetTreeFilePath(char* path);
BOOL GetTreeFolderPath(char* path);
BOOL GetTreeItemText(char* text);
BOOL SetTreeItemText(const char* text);
BOOL GetTreeFolderLabel(char* path);
BOOL InsertTreeFile(const char* name);
BOOL GetDefaultFolder(char* path, char* filterText);
// Runs "Table Of Contents": the catalog number of the first file under the chosen item, or 0.
int TableOfContentsDialog(HWND owner);

#ifdef __cplusplus
}
#endif

// Within the library: the tree operations that the dialogs use on the control they fill.

enum TreeImage { ImageOpenFolder = 0, ImageClosedFolder = 1, ImageFile = 2 };
enum TreeState { StateNotSelected = 1, StateSelected = 2, StatePartlySelected = 3 };

// Attaches the two image lists (three item images, four state images) from the library's
// bitmaps; false when they cannot be made, and the tree then has none.
bool AttachTreeImageLists(HWND tree);
void DestroyTreeImageLists(HWND tree);

// The ZIP display mode through the callback table (ZipShowNone when there is none).
int TreeZipMode();
void SetTreeZipMode(int mode);
// The current extension filter.
void SetTreeFilter(const char* text);
void TreeFilterText(char* buffer, size_t size);

// The dialog's running count of selected files and the window that shows it (every seventh
// value is written there while folders are listed); the window may be null.
void SetTreeCountWindow(HWND window);
int& TreeRunningCount();
void ShowTreeCount(HWND window, int count);

// The drive description of a drive ("C:") in mode 1 or 2.
void DriveDescription(const char* drive, int mode, char* buffer, size_t size);

// Inserts a drive item (not selected) and lists it; the new item.
HTREEITEM InsertDriveItem(HWND tree, char letter);
// Lists a folder item's contents unless already listed; true when a ZIP could not be read.
bool ListTreeFolder(HWND tree, HTREEITEM item);
bool IsFolderListed(HWND tree, HTREEITEM item);
void TickTreeItem(HWND tree, HTREEITEM item);
void RebuildTree(HWND tree);
void PruneTree(HWND tree);
int CountSelectedFiles(HWND tree);
HTREEITEM FirstSelectedItem(HWND tree);
bool TreeItemPath(HWND tree, HTREEITEM item, char* path);
bool TreeItemText(HWND tree, HTREEITEM item, char* text);
int TreeItemStateOf(HWND tree, HTREEITEM item);
int TreeItemImageOf(HWND tree, HTREEITEM item);
LPARAM TreeItemValue(HWND tree, HTREEITEM item);
void SetFolderImage(HWND tree, HTREEITEM item, bool open);

// Gives `tree` a font like `dialog`'s that the library keeps to the end of the process: a tree
// that outlives its dialog (the catalog's, moved from dialog to dialog) would otherwise keep the
// handle of a font deleted with the dialog, and draw its names in another font than it measured
// them in, cut short.
void KeepTreeFont(HWND tree, HWND dialog);
// Hands over a confirmed tree: it becomes `CatalogTree` (the old one is destroyed), with that
// file count and the cursor at the start position.
void AdoptCatalogTree(HWND tree, int fileCount);
HWND CatalogTreeWindow();
