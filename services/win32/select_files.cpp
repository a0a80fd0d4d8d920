// The "Select Files" dialog: drives box, "Zip Display" box, the tree with its red boxes, the
// "Files of Type" filter and the running count. On OK the tree is pruned and kept as the catalog.
#include <windows.h>

#include <commctrl.h>

#include <string.h>

#include "services/help_topics.h"
#include "services/win32/html_help.h"
#include "services/settings.h"
#include "services/win32/file_tree.h"
#include "services/win32/library.h"
#include "services/win32/select_files.h"

namespace {

enum { FlagCentre = 1, FlagCheckExtensions = 2 };
const UINT WM_ENDEXTENSIONERROR = WM_APP + 1;

const char ExtensionErrorText[] = "Please enter one or more of the extensions on the pulldown list,\n"
                                  "separated by semicolons or commas.";
const char UnreadableZipText[] = "Cannot read contents of this ZIP file.\n\nEither the ZIP is empty, or it is "
                                 "a ZIP style that cannot be read by Wren-Catalog.";
const char ZipProcessorText[] =
    "Apparently you have a .zip processor such as ZipMagic installed, which makes it impossible and "
    "unneccessary for Wren-Catalog to process your .zip files.  If you do wish to have Wren-Catalog "
    "process your .zip files instead, disable your .zip processor and then restart Wren-Catalog.";

// The dialog's parameter record and what it keeps while it is open.
struct SelectFilesData {
    HWND owner;
    const char* startFolder;
    const char* choices;
    const char* filterText;
    int flags;
    char allowed[TreePathSize];
    char applied[AppliedFilterLimit + 1];
    bool typeBoxFocused;
    bool inExtensionError;
    HWND tree;
};

SelectFilesData* data = nullptr;

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void ShowCount(HWND dialog, int count) { ShowTreeCount(Item(dialog, IDC_SELECT_COUNT), count); }

void ShowExactCount(HWND dialog) {
    TreeRunningCount() = CountSelectedFiles(data->tree);
    ShowCount(dialog, TreeRunningCount());
}

char CurrentDriveLetter() {
    char folder[MAX_PATH] = "";
    DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
    return length >= 2 && length < sizeof(folder) && folder[1] == ':' ? folder[0] : 'C';
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Every drive of the system as "[-c-] description"; selects `letter` when it is there.
bool FillDrives(HWND dialog, char letter) {
    HWND box = Item(dialog, IDC_SELECT_DRIVES);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    DWORD drives = GetLogicalDrives();
    bool found = false;
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i))) continue;
        char drive[3] = {char('A' + i), ':', 0}, description[TreeTextSize], text[TreeTextSize + 8];
        DriveDescription(drive, 2, description, sizeof(description));
        wsprintfA(text, "[-%c-] %s", 'a' + i, description);
        LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at < 0) continue;
        SendMessageA(box, CB_SETITEMDATA, WPARAM(at), LPARAM('A' + i));
        if (Upper(letter) == 'A' + i) {
            SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
            found = true;
        }
    }
    return found;
}

char ChosenDrive(HWND dialog) {
    HWND box = Item(dialog, IDC_SELECT_DRIVES);
    LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
    return at >= 0 ? char(SendMessageA(box, CB_GETITEMDATA, WPARAM(at), 0)) : 0;
}

HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const char* name) {
    char text[TreeTextSize];
    for (HTREEITEM child = TreeView_GetChild(tree, parent); child != nullptr;
         child = TreeView_GetNextSibling(tree, child))
        if (TreeItemText(tree, child, text) && lstrcmpiA(text, name) == 0) return child;
    return nullptr;
}

void Expand(HWND tree, HTREEITEM item) {
    ListTreeFolder(tree, item);
    if (TreeView_GetChild(tree, item) == nullptr) return;
    TreeView_Expand(tree, item, TVE_EXPAND);
    SetFolderImage(tree, item, true);
}

// A new drive item, listed and expanded; then, with a start folder, each of its components in
// turn as far as the tree has them. The deepest item reached becomes the caret.
void OpenTreeAt(HWND dialog, char letter, const char* startFolder) {
    HWND tree = data->tree;
    TreeView_DeleteAllItems(tree);
    TreeRunningCount() = 0;
    HTREEITEM item = InsertDriveItem(tree, letter);
    if (item == nullptr) return;
    Expand(tree, item);
    if (startFolder != nullptr && startFolder[0] != 0 && startFolder[1] == ':') {
        char path[TreePathSize];
        lstrcpynA(path, startFolder + 2, sizeof(path));
        for (char* part = strtok(path, "\\/"); part != nullptr; part = strtok(nullptr, "\\/")) {
            HTREEITEM child = ChildNamed(tree, item, part);
            if (child == nullptr) break;
            item = child;
            Expand(tree, item);
        }
    }
    TreeView_SelectItem(tree, item);
    TreeView_EnsureVisible(tree, item);
    ShowCount(dialog, 0);
}

HWND TypeBox(HWND dialog) { return Item(dialog, IDC_SELECT_FILE_TYPES); }

// True when a text is exactly one of the "Files of Type" entries.
bool IsChoice(HWND dialog, const char* text) {
    return SendMessageA(TypeBox(dialog), CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)) >= 0;
}

// Applies the "Files of Type" text: the chosen entry (`chosen`) or the typed text. A new filter
// clears every tick and rebuilds the tree.
void ApplyFilter(HWND dialog, bool chosen) {
    if (data->inExtensionError) return;
    HWND box = TypeBox(dialog);
    char text[TreePathSize] = "";
    LRESULT at = chosen ? SendMessageA(box, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (at >= 0 && SendMessageA(box, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof(text)))
        SendMessageA(box, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    else
        GetWindowTextA(box, text, sizeof(text));
    if (text[0] == 0) {
        SetWindowTextA(box, data->applied);
        return;
    }
    if ((data->flags & FlagCheckExtensions) && strcmp(text, data->applied) != 0 && !IsChoice(dialog, text)) {
        char replacement[TreePathSize];
        if (!CheckTypedExtensions(text, data->allowed, replacement)) {
            data->inExtensionError = true;
            MessageBoxA(dialog, ExtensionErrorText, "File Extension Error", MB_OK | MB_ICONSTOP);
            // The guard stays up until the focus is back in the box.
            PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
            PostMessageA(dialog, WM_ENDEXTENSIONERROR, 0, 0);
            return;
        }
        if (replacement[0] != 0) {
            lstrcpynA(text, replacement, sizeof(text));
            SetWindowTextA(box, text);
        }
    }
    if (strcmp(text, data->applied) == 0) return;
    lstrcpynA(data->applied, text, sizeof(data->applied));
    SetTreeFilter(text);
    RebuildTree(data->tree);
    ShowExactCount(dialog);
}

void FillZipModes(HWND dialog) {
    HWND box = Item(dialog, IDC_SELECT_ZIP_MODE);
    const char* const modes[] = {"None", "As Files", "As Folders"};
    for (const char* mode : modes) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
    SetTreeZipMode(ZipModeOfChoice(GetSettingChoice(SettingDisplayZipAs)));
    SendMessageA(box, CB_SETCURSEL, WPARAM(TreeZipMode() - 1), 0);
}

void ChangeZipMode(HWND dialog) {
    HWND box = Item(dialog, IDC_SELECT_ZIP_MODE);
    int mode = int(SendMessageA(box, CB_GETCURSEL, 0, 0)) + 1;
    SetTreeZipMode(mode);
    if (TreeZipMode() == mode) {
        RebuildTree(data->tree);
        ShowExactCount(dialog);
    } else {
        MessageBoxA(dialog, ZipProcessorText, "Select Files", MB_OK | MB_ICONINFORMATION);
        SendMessageA(box, CB_SETCURSEL, 0, 0);
    }
}

void FillFileTypes(HWND dialog) {
    HWND box = TypeBox(dialog);
    const char* choices = data->choices != nullptr ? data->choices : "";
    BuildAllowedExtensions(choices, data->allowed, sizeof(data->allowed));
    char copy[FilterTextLimit + 1];
    lstrcpynA(copy, choices, sizeof(copy));
    for (char* entry = strtok(copy, ","); entry != nullptr; entry = strtok(nullptr, ","))
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    char first[TreePathSize] = "";
    const char* shown = data->filterText != nullptr ? data->filterText : "";
    if (shown[0] == 0 && SendMessageA(box, CB_GETLBTEXTLEN, 0, 0) < LRESULT(sizeof(first))) {
        SendMessageA(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
        shown = first;
    }
    LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(shown));
    if (at >= 0) SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
    else SetWindowTextA(box, shown);
    lstrcpynA(data->applied, shown, sizeof(data->applied));
}

void CentreOnScreen(HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void InitDialog(HWND dialog) {
    data->tree = Item(dialog, IDC_SELECT_TREE);
    SetTreeCountWindow(Item(dialog, IDC_SELECT_COUNT));
    if (data->flags & FlagCentre) CentreOnScreen(dialog);

    const char* start = data->startFolder != nullptr ? data->startFolder : "";
    bool haveStart = start[0] != 0 && start[1] == ':';
    char letter = haveStart ? Upper(start[0]) : CurrentDriveLetter();
    if (!FillDrives(dialog, letter)) {
        letter = CurrentDriveLetter();
        FillDrives(dialog, letter);
        start = "";
    }
    FillFileTypes(dialog);
    FillZipModes(dialog);
    ShowCount(dialog, 0);
    TreeRunningCount() = 0;
    SetFocus(data->tree);

    // Without its images the tree could not show a single red box: it stays empty.
    if (!AttachTreeImageLists(data->tree)) return;
    SetTreeFilter(data->applied);
    OpenTreeAt(dialog, letter, start);
}

// A click whose hit test falls on an item's state image ticks the item.
void OnTreeClick(HWND dialog) {
    DWORD position = GetMessagePos();
    TVHITTESTINFO hit = {};
    hit.pt.x = static_cast<short>(LOWORD(position));
    hit.pt.y = static_cast<short>(HIWORD(position));
    ScreenToClient(data->tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(data->tree, &hit);
    if (item == nullptr || !(hit.flags & TVHT_ONITEMSTATEICON)) return;
    TickTreeItem(data->tree, item);
    ShowExactCount(dialog);
}

void OnExpanding(HWND dialog, const NMTREEVIEWA* change) {
    if (!(change->action & TVE_EXPAND)) return;
    HTREEITEM item = change->itemNew.hItem;
    if (IsFolderListed(data->tree, item)) return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool unreadable = ListTreeFolder(data->tree, item);
    SetCursor(old);
    ShowExactCount(dialog);
    if (unreadable && TreeZipMode() != ZipShowAsFiles)
        MessageBoxA(dialog, UnreadableZipText, "Select Files", MB_OK | MB_ICONINFORMATION);
}

void ShowNothingSelected(HWND dialog) {
    HTREEITEM root = TreeView_GetRoot(data->tree);
    int id = root != nullptr && TreeItemStateOf(data->tree, root) == StatePartlySelected ? IDS_SELECT_EMPTY_FOLDERS
                                                                                           : IDS_SELECT_NOTHING;
    char text[512] = "";
    LoadStringA(LibraryInstance(), UINT(id), text, sizeof(text));
    MessageBoxA(dialog, text, "Select Files", MB_OK | MB_ICONSTOP);
}

void OnOk(HWND dialog) {
    HWND box = TypeBox(dialog);
    if (data->typeBoxFocused) {
        ApplyFilter(dialog, false);
        SendMessageA(box, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return;
    }
    int count = CountSelectedFiles(data->tree);
    if (count == 0) {
        ShowNothingSelected(dialog);
        return;
    }
    HWND tree = data->tree;
    SetSettingChoice(SettingDisplayZipAs, int(SendMessageA(Item(dialog, IDC_SELECT_ZIP_MODE), CB_GETCURSEL, 0, 0)) + 1);
    char path[TreePathSize];
    if (TreeItemPath(tree, FirstSelectedItem(tree), path)) SetSettingText(SettingStartingDirectory, path);
    char filter[TreeTextSize];
    TreeFilterText(filter, sizeof(filter));
    SetSettingText(SettingStartingFileTypes, filter);
    ShowWindow(tree, SW_HIDE);
    KeepTreeFont(tree, dialog);
    SetParent(tree, data->owner);
    PruneTree(tree);
    AdoptCatalogTree(tree, CountSelectedFiles(tree));
    EndDialog(dialog, count);
}

INT_PTR CALLBACK SelectFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        data = reinterpret_cast<SelectFilesData*>(lParam);
        InitDialog(dialog);
        return FALSE; // the focus went to the tree
    case WM_ENDEXTENSIONERROR:
        data->inExtensionError = false;
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_SELECT_TREE) break;
        if (header->code == NM_CLICK) {
            OnTreeClick(dialog);
        } else if (header->code == TVN_ITEMEXPANDINGA || header->code == TVN_ITEMEXPANDINGW) {
            OnExpanding(dialog, reinterpret_cast<const NMTREEVIEWA*>(lParam));
        } else if (header->code == TVN_ITEMEXPANDEDA || header->code == TVN_ITEMEXPANDEDW) {
            const NMTREEVIEWA* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
            SetFolderImage(data->tree, change->itemNew.hItem, (change->action & TVE_EXPAND) != 0);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDC_SELECT_DRIVES:
            if (code == CBN_SELCHANGE) {
                OpenTreeAt(dialog, ChosenDrive(dialog), nullptr);
            } else if (code == CBN_DROPDOWN) {
                FillDrives(dialog, ChosenDrive(dialog));
            }
            return TRUE;
        case IDC_SELECT_ZIP_MODE:
            if (code == CBN_SELCHANGE) ChangeZipMode(dialog);
            return TRUE;
        case IDC_SELECT_FILE_TYPES:
            if (code == CBN_SETFOCUS) {
                data->typeBoxFocused = true;
            } else if (code == CBN_KILLFOCUS) {
                // Leaving the box for another control applies the filter; the focus leaving the
                // dialog altogether (another window activated) does not.
                data->typeBoxFocused = false;
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(dialog, focus)) ApplyFilter(dialog, false);
            } else if (code == CBN_SELCHANGE) {
                ApplyFilter(dialog, true);
            }
            return TRUE;
        case IDC_SELECT_HELP: ShowHelp(dialog, HELP_CONTEXT, HelpSelectFiles); return TRUE;
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            DestroyTreeImageLists(data->tree);
            EndDialog(dialog, -1);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

} // namespace

int SelectFilesDialog(HWND owner, const char* startFolder, const char* choices, const char* filterText, int flags) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    SelectFilesData record = {};
    record.owner = owner;
    record.startFolder = startFolder;
    record.choices = choices;
    record.filterText = filterText;
    record.flags = flags;
    SelectFilesData* outer = data;
    INT_PTR result = DialogBoxParamA(LibraryInstance(), SELECT_FILES_DIALOG, owner, SelectFilesProc,
                                     reinterpret_cast<LPARAM>(&record));
    data = outer;
    SetTreeCountWindow(nullptr);
    return result > 0 ? int(result) : -1;
}
