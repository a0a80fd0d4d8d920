// The "Table Of Contents" dialog: the catalog's tree, moved over the dialog's frame, from which
// the user picks a folder or file to go to.
#include <windows.h>

#include <commctrl.h>

#include "services/win32/file_tree.h"
#include "services/win32/library.h"
#include "services/win32/select_files.h"

namespace {

struct TocData {
    HWND owner;
    HWND tree;
    int number;
};

// Hands the tree back to the owner, hidden, before the dialog goes.
void GiveTreeBack(TocData* toc) {
    if (toc->tree == nullptr) return;
    ShowWindow(toc->tree, SW_HIDE);
    SetParent(toc->tree, toc->owner);
    toc->tree = nullptr;
}

// The catalog number of the first file under an item: down through first children.
int FirstNumberUnder(HWND tree, HTREEITEM item) {
    if (item == nullptr) return 0;
    for (HTREEITEM child = TreeView_GetChild(tree, item); child != nullptr; child = TreeView_GetChild(tree, item))
        item = child;
    return int(TreeItemValue(tree, item));
}

INT_PTR CALLBACK TableOfContentsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    TocData* toc = reinterpret_cast<TocData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        toc = reinterpret_cast<TocData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(toc));
        RECT frame;
        GetWindowRect(GetDlgItem(dialog, IDC_TOC_FRAME), &frame);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
        SetParent(toc->tree, dialog);
        KeepTreeFont(toc->tree, dialog);
        MoveWindow(toc->tree, frame.left + 2, frame.top + 2, frame.right - frame.left - 4,
                   frame.bottom - frame.top - 4, FALSE);
        SetWindowPos(toc->tree, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        if (TreeView_GetSelection(toc->tree) == nullptr) TreeView_SelectItem(toc->tree, TreeView_GetRoot(toc->tree));
        SetFocus(toc->tree);
        return FALSE;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (toc != nullptr && header->hwndFrom == toc->tree &&
            (header->code == TVN_ITEMEXPANDEDA || header->code == TVN_ITEMEXPANDEDW)) {
            const NMTREEVIEWA* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
            SetFolderImage(toc->tree, change->itemNew.hItem, (change->action & TVE_EXPAND) != 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (toc == nullptr) break;
        if (LOWORD(wParam) == IDC_TOC_GO_TO) {
            toc->number = FirstNumberUnder(toc->tree, TreeView_GetSelection(toc->tree));
            GiveTreeBack(toc);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            GiveTreeBack(toc);
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        if (toc != nullptr) GiveTreeBack(toc);
        break;
    }
    return FALSE;
}

} // namespace

int TableOfContentsDialog(HWND owner) {
    HWND tree = CatalogTreeWindow();
    if (tree == nullptr) return 0;
    TocData toc = {owner, tree, 0};
    INT_PTR result = DialogBoxParamA(LibraryInstance(), TABLE_OF_CONTENTS_DIALOG, owner, TableOfContentsProc,
                                     reinterpret_cast<LPARAM>(&toc));
    if (toc.tree != nullptr) GiveTreeBack(&toc);
    return result == IDOK ? toc.number : 0;
}
