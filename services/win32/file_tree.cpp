#include "file_tree.h"

#include <winnetwk.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/win32/library.h"

namespace {

// The library's state for the process: the kept tree, its file count, the cursor (null: the
// start position), the look-up position of GotoTreeFileNumber, the filter and the ZIP table.
HWND catalogTree = nullptr;
int fileCount = 0;
HTREEITEM cursor = nullptr;
HTREEITEM lookup = nullptr;
const ZipCallbacks* zip = nullptr;
HWND countWindow = nullptr;
int runningCount = 0;

ExtensionFilter& Filter() {
    static ExtensionFilter filter = [] {
        ExtensionFilter initial;
        SetExtensionFilter(&initial, ".pes");
        return initial;
    }();
    return filter;
}

HTREEITEM Root(HWND tree) { return TreeView_GetRoot(tree); }
HTREEITEM ChildOf(HWND tree, HTREEITEM item) { return TreeView_GetChild(tree, item); }
HTREEITEM NextOf(HWND tree, HTREEITEM item) { return TreeView_GetNextSibling(tree, item); }
HTREEITEM ParentOf(HWND tree, HTREEITEM item) { return TreeView_GetParent(tree, item); }

bool GetItem(HWND tree, TVITEMA* item) {
    return SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

void SetItem(HWND tree, TVITEMA* item) { SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)); }

void SetItemState(HWND tree, HTREEITEM item, int state) {
    TVITEMA data = {};
    data.mask = TVIF_STATE;
    data.hItem = item;
    data.state = INDEXTOSTATEIMAGEMASK(state);
    data.stateMask = TVIS_STATEIMAGEMASK;
    SetItem(tree, &data);
}

int ChildrenMark(HWND tree, HTREEITEM item) {
    TVITEMA data = {};
    data.mask = TVIF_CHILDREN;
    data.hItem = item;
    return GetItem(tree, &data) ? data.cChildren : 0;
}

void SetChildrenMark(HWND tree, HTREEITEM item, int mark) {
    TVITEMA data = {};
    data.mask = TVIF_CHILDREN;
    data.hItem = item;
    data.cChildren = mark;
    SetItem(tree, &data);
}

bool IsFileItem(HWND tree, HTREEITEM item) { return TreeItemImageOf(tree, item) == ImageFile; }

// Inserts an item; its text is title-cased first.
HTREEITEM InsertItem(HWND tree, HTREEITEM parent, HTREEITEM after, const char* text, int image, int state,
                     int children, LPARAM value) {
    char copy[TreeTextSize];
    lstrcpynA(copy, text, sizeof(copy));
    TitleCase(copy);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = copy;
    insert.item.iImage = image;
    insert.item.iSelectedImage = image;
    insert.item.state = INDEXTOSTATEIMAGEMASK(state);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.cChildren = children;
    insert.item.lParam = value;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

void DeleteChildren(HWND tree, HTREEITEM item) {
    for (HTREEITEM child = ChildOf(tree, item); child != nullptr; child = ChildOf(tree, item))
        TreeView_DeleteItem(tree, child);
}

// File searches never bring up the system's "no disk" boxes.
struct QuietErrors {
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    ~QuietErrors() { SetErrorMode(old); }
};

bool IsDotName(const char* name) { return name[0] == '.'; }

bool ZipShown() { return zip != nullptr && TreeZipMode() != ZipShowNone; }

// True when a folder on disk holds something that would be listed: a sub-folder whose name does
// not start with a dot, a ZIP file while ZIP display is on, or a file that passes the filter.
bool FolderHasListable(const char* path) {
    char pattern[TreePathSize];
    if (!JoinTreePath(path, "*", pattern)) return false;
    QuietErrors quiet;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found = !IsDotName(data.cFileName);
        else if (ZipShown() && zip->isZipFile(data.cFileName)) found = true;
        else found = ExtensionFilterPasses(&Filter(), data.cFileName);
    } while (!found && FindNextFileA(find, &data));
    FindClose(find);
    return found;
}

struct Entry {
    std::string text; // title-cased, as the item will show it
    int children;     // folders: the has-children mark
};

// The name a directory entry of `folder` is listed by (TreeTextSize bytes): its own name when the
// ANSI code page holds every character of it, else its short (8.3) name, which the system offers
// for such names on most volumes, so that the file can still be opened. With neither, the ANSI
// form with its question marks: the catalog then shows the file as one that cannot be opened.
void ListedName(const char* folder, const WIN32_FIND_DATAW& data, char* name) {
    BOOL lost = FALSE;
    bool utf8 = GetACP() == CP_UTF8; // every name fits, and the flags below are refused
    int length = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, data.cFileName, -1, name,
                                     TreeTextSize, nullptr, utf8 ? nullptr : &lost);
    if (length > 0 && !lost) return;
    if (length <= 0) name[0] = 0;
    wchar_t wideFolder[TreePathSize], full[TreePathSize * 2], shortPath[TreePathSize * 2];
    std::wstring shortName;
    if (MultiByteToWideChar(CP_ACP, 0, folder, -1, wideFolder, TreePathSize) > 0) {
        std::wstring path = std::wstring(wideFolder);
        if (!path.empty() && path.back() != L'\\') path += L'\\';
        path += data.cFileName;
        if (path.size() < sizeof full / sizeof full[0]) {
            wcscpy(full, path.c_str());
            DWORD made = GetShortPathNameW(full, shortPath, sizeof shortPath / sizeof shortPath[0]);
            if (made > 0 && made < sizeof shortPath / sizeof shortPath[0]) {
                const wchar_t* last = wcsrchr(shortPath, L'\\');
                shortName = last != nullptr ? last + 1 : shortPath;
            }
        }
    }
    // The short name the system gives the path, else the one the directory search gave.
    for (const std::wstring& candidate : {shortName, std::wstring(data.cAlternateFileName)}) {
        if (candidate.empty()) continue;
        char converted[TreeTextSize];
        lost = FALSE;
        if (WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, candidate.c_str(), -1, converted,
                                sizeof converted, nullptr, utf8 ? nullptr : &lost) > 0 &&
            !lost) {
            lstrcpynA(name, converted, TreeTextSize);
            return;
        }
    }
}

Entry MakeEntry(const char* text, int children) {
    char copy[TreeTextSize];
    lstrcpynA(copy, text, sizeof(copy));
    TitleCase(copy);
    return Entry{copy, children};
}

// Siblings in the order the control's sorted insertion gives them (lstrcmpi of their texts).
bool ComesBefore(const Entry& a, const Entry& b) { return lstrcmpiA(a.text.c_str(), b.text.c_str()) < 0; }

// Lists a ZIP's entries that pass the filter: plain entry names, or (with `zipName`, mode "As
// Files") the texts that operation 6 makes. False when the ZIP could not be read.
bool CollectZipEntries(const char* zipPath, const char* zipName, std::vector<Entry>& files) {
    char name[ZipNameSize] = "";
    void* listing = zip->firstEntry(zipPath, name);
    if (listing == nullptr) return false;
    do {
        name[ZipNameSize - 1] = 0;
        if (!ExtensionFilterPasses(&Filter(), name)) continue;
        if (zipName == nullptr) {
            files.push_back(MakeEntry(name, 0));
        } else {
            char text[ZipPathSize] = "";
            if (zip->makeVirtualPath(text, zipName, name) && text[0] != 0) {
                text[ZipPathSize - 1] = 0;
                files.push_back(MakeEntry(text, 0));
            }
        }
    } while (zip->nextEntry(listing, name));
    zip->endListing(listing);
    return true;
}

void CountNewSelectedFile() {
    ++runningCount;
    if (countWindow != nullptr && runningCount % 7 == 0) {
        ShowTreeCount(countWindow, runningCount);
        UpdateWindow(countWindow);
    }
}

// Lists a folder item's contents (or a ZIP's, for a ZIP item) into the tree: files ahead of
// folders, each group in name order; the new items take the folder's selection state and new
// selected files are counted. True when a ZIP could not be read.
bool ListFolderContents(HWND tree, HTREEITEM item, bool filesOnly) {
    char path[TreePathSize];
    int state = TreeItemStateOf(tree, item) == StateSelected ? StateSelected : StateNotSelected;
    std::vector<Entry> files, folders;
    bool unreadable = false;
    if (!TreeItemPath(tree, item, path)) {
        // Too long to be searched: nothing below it can be listed.
    } else if (ZipShown() && zip->isZipFile(path)) {
        unreadable = !CollectZipEntries(path, nullptr, files);
    } else {
        char pattern[TreePathSize];
        wchar_t widePattern[TreePathSize];
        QuietErrors quiet;
        WIN32_FIND_DATAW data;
        HANDLE find = JoinTreePath(path, "*", pattern) &&
                              MultiByteToWideChar(CP_ACP, 0, pattern, -1, widePattern, TreePathSize) > 0
                          ? FindFirstFileW(widePattern, &data)
                          : INVALID_HANDLE_VALUE;
        if (find != INVALID_HANDLE_VALUE) {
            int mode = TreeZipMode();
            do {
                char name[TreeTextSize], full[TreePathSize];
                ListedName(path, data, name);
                // A name whose full path would not fit in a path buffer could never be opened.
                if (name[0] == 0 || !JoinTreePath(path, name, full)) continue;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    if (IsDotName(name) || filesOnly) continue;
                    folders.push_back(MakeEntry(name, FolderHasListable(full) ? 1 : 0));
                } else if (zip != nullptr && mode != ZipShowNone && zip->isZipFile(name)) {
                    // "As Files": the entries join this folder's files; a ZIP that can't be read
                    // is passed over silently. "As Folders": a folder item of its own.
                    if (mode == ZipShowAsFiles) CollectZipEntries(full, name, files);
                    else folders.push_back(MakeEntry(name, 1));
                } else if (ExtensionFilterPasses(&Filter(), name)) {
                    files.push_back(MakeEntry(name, 0));
                }
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }

    std::sort(files.begin(), files.end(), ComesBefore);
    std::sort(folders.begin(), folders.end(), ComesBefore);
    // Files go first, in name order, ahead of any folder items already there.
    HTREEITEM after = TVI_FIRST;
    for (const Entry& file : files) {
        HTREEITEM added = InsertItem(tree, item, after, file.text.c_str(), ImageFile, state, 0, 0);
        if (added == nullptr) continue;
        after = added;
        if (state == StateSelected) CountNewSelectedFile();
    }
    // Folders merge, in name order, into the folder items that are already there.
    HTREEITEM existing = after == TVI_FIRST ? ChildOf(tree, item) : NextOf(tree, after);
    char text[TreeTextSize];
    for (const Entry& folder : folders) {
        while (existing != nullptr && TreeItemText(tree, existing, text) &&
               lstrcmpiA(text, folder.text.c_str()) <= 0) {
            after = existing;
            existing = NextOf(tree, existing);
        }
        HTREEITEM added =
            InsertItem(tree, item, after, folder.text.c_str(), ImageClosedFolder, state, folder.children, 0);
        if (added != nullptr) after = added;
    }
    if (ChildOf(tree, item) == nullptr) SetChildrenMark(tree, item, 0);
    return unreadable;
}

// Lists the item and every folder below it that has not been listed yet.
void ListSubtree(HWND tree, HTREEITEM item) {
    std::vector<HTREEITEM> pending{item};
    while (!pending.empty()) {
        HTREEITEM at = pending.back();
        pending.pop_back();
        if (IsFileItem(tree, at)) continue;
        if (!IsFolderListed(tree, at)) ListFolderContents(tree, at, false);
        for (HTREEITEM child = ChildOf(tree, at); child != nullptr; child = NextOf(tree, child))
            if (!IsFileItem(tree, child)) pending.push_back(child);
    }
}

// Gives the item and all its descendants a state, keeping the running count.
void SetSubtreeState(HWND tree, HTREEITEM item, int state) {
    std::vector<HTREEITEM> pending{item};
    while (!pending.empty()) {
        HTREEITEM at = pending.back();
        pending.pop_back();
        if (IsFileItem(tree, at)) {
            int old = TreeItemStateOf(tree, at);
            if (old != StateSelected && state == StateSelected) ++runningCount;
            else if (old == StateSelected && state != StateSelected && runningCount > 0) --runningCount;
        }
        SetItemState(tree, at, state);
        for (HTREEITEM child = ChildOf(tree, at); child != nullptr; child = NextOf(tree, child))
            pending.push_back(child);
    }
}

// Each ancestor: selected or not selected when all its children share that state, else partly
// selected, and partly selected all the way up once one is.
void UpdateAncestors(HWND tree, HTREEITEM item) {
    bool partly = false;
    for (HTREEITEM parent = ParentOf(tree, item); parent != nullptr; parent = ParentOf(tree, parent)) {
        int state = StatePartlySelected;
        if (!partly) {
            HTREEITEM child = ChildOf(tree, parent);
            state = child != nullptr ? TreeItemStateOf(tree, child) : StateNotSelected;
            for (; child != nullptr; child = NextOf(tree, child))
                if (TreeItemStateOf(tree, child) != state) state = StatePartlySelected;
            partly = state == StatePartlySelected;
        }
        SetItemState(tree, parent, state);
    }
}

bool IsZipItem(HWND tree, HTREEITEM item) {
    char text[TreeTextSize];
    return zip != nullptr && !IsFileItem(tree, item) && ParentOf(tree, item) != nullptr &&
           TreeItemText(tree, item, text) && zip->isZipFile(text);
}

void RebuildFolder(HWND tree, HTREEITEM item) {
    SetItemState(tree, item, StateNotSelected);
    HTREEITEM next = nullptr;
    for (HTREEITEM child = ChildOf(tree, item); child != nullptr; child = next) {
        next = NextOf(tree, child);
        if (IsFileItem(tree, child) || IsZipItem(tree, child)) {
            TreeView_DeleteItem(tree, child);
        } else if (TreeView_GetItemState(tree, child, TVIS_EXPANDED) & TVIS_EXPANDED) {
            RebuildFolder(tree, child);
            if (ChildOf(tree, child) == nullptr) {
                TreeView_Expand(tree, child, TVE_COLLAPSE);
                SetFolderImage(tree, child, false);
                SetChildrenMark(tree, child, 0);
            }
        } else {
            SetItemState(tree, child, StateNotSelected);
            TreeView_Expand(tree, child, TVE_COLLAPSE | TVE_COLLAPSERESET);
            DeleteChildren(tree, child);
            char path[TreePathSize];
            bool listable = TreeItemPath(tree, child, path) &&
                            ((ZipShown() && zip->isZipFile(path)) || FolderHasListable(path));
            SetChildrenMark(tree, child, listable ? 1 : 0);
        }
    }
    ListFolderContents(tree, item, true);
}

// Keeps an item when it is selected or partly selected and, for folders, something below it is
// kept; answers whether it was kept.
bool PruneItem(HWND tree, HTREEITEM item) {
    int state = TreeItemStateOf(tree, item);
    if (state != StateSelected && state != StatePartlySelected) {
        TreeView_DeleteItem(tree, item);
        return false;
    }
    if (IsFileItem(tree, item)) return true;
    bool kept = false;
    HTREEITEM next = nullptr;
    for (HTREEITEM child = ChildOf(tree, item); child != nullptr; child = next) {
        next = NextOf(tree, child);
        if (PruneItem(tree, child)) kept = true;
    }
    if (!kept) TreeView_DeleteItem(tree, item);
    return kept;
}

bool FileStillExists(const char* path) {
    if (zip != nullptr && zip->isVirtualPath(path)) return zip->entryExists(path) != 0;
    QuietErrors quiet;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
}

void RefreshItem(HWND tree, HTREEITEM item) {
    int state = TreeItemStateOf(tree, item);
    if (state == StateSelected) {
        if (IsFileItem(tree, item)) {
            char path[TreePathSize];
            if (!TreeItemPath(tree, item, path) || !FileStillExists(path)) TreeView_DeleteItem(tree, item);
        } else {
            DeleteChildren(tree, item);
            SetChildrenMark(tree, item, 1);
            ListSubtree(tree, item);
        }
    } else if (state == StatePartlySelected) {
        HTREEITEM next = nullptr;
        for (HTREEITEM child = ChildOf(tree, item); child != nullptr; child = next) {
            next = NextOf(tree, child);
            RefreshItem(tree, child);
        }
    }
}

// The next file item after `from` (null: the start position) in display order; `moved` is set
// when the step goes down into a child or up to a parent.
HTREEITEM NextFileItem(HWND tree, HTREEITEM from, bool* moved) {
    HTREEITEM item = from;
    for (;;) {
        HTREEITEM candidate;
        if (item == nullptr) {
            candidate = Root(tree);
        } else {
            candidate = NextOf(tree, item);
            if (candidate == nullptr) {
                item = ParentOf(tree, item);
                if (item == nullptr) return nullptr;
                *moved = true;
                continue;
            }
        }
        if (candidate == nullptr) return nullptr;
        for (HTREEITEM child = ChildOf(tree, candidate); child != nullptr; child = ChildOf(tree, candidate)) {
            candidate = child;
            *moved = true;
        }
        if (IsFileItem(tree, candidate)) return candidate;
        item = candidate;
    }
}

HTREEITEM FirstFileItem(HWND tree) {
    bool moved = false;
    return NextFileItem(tree, nullptr, &moved);
}

bool CursorReady() { return catalogTree != nullptr && cursor != nullptr; }


bool LoadStrip(HIMAGELIST list, const char* name, int wanted) {
    HBITMAP strip = static_cast<HBITMAP>(LoadImageA(LibraryInstance(), name, IMAGE_BITMAP, 0, 0, 0));
    if (strip == nullptr) return false;
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return ImageList_GetImageCount(list) >= wanted;
}

// Asks the connected network disk resources for the one at a drive; its remote name.
bool NetworkRemoteName(const char* drive, char* remote, size_t size) {
    HANDLE enumeration = nullptr;
    if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &enumeration) != NO_ERROR) return false;
    std::vector<BYTE> buffer(1600);
    bool found = false;
    for (;;) {
        DWORD count = DWORD(-1), bytes = DWORD(buffer.size());
        DWORD result = WNetEnumResourceA(enumeration, &count, buffer.data(), &bytes);
        if (result == ERROR_MORE_DATA && bytes > buffer.size()) {
            buffer.resize(bytes);
            continue;
        }
        if (result != NO_ERROR) break;
        const NETRESOURCEA* resources = reinterpret_cast<const NETRESOURCEA*>(buffer.data());
        for (DWORD i = 0; i < count && !found; ++i) {
            if (resources[i].lpLocalName != nullptr && resources[i].lpRemoteName != nullptr &&
                lstrcmpiA(resources[i].lpLocalName, drive) == 0) {
                lstrcpynA(remote, resources[i].lpRemoteName, int(size));
                found = true;
            }
        }
        if (found) break;
    }
    WNetCloseEnum(enumeration);
    return found;
}

} // namespace

// Operations used by the dialogs.

bool AttachTreeImageLists(HWND tree) {
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
    HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    bool ok = images != nullptr && states != nullptr && LoadStrip(images, "TREEIMAGES", 3) &&
              LoadStrip(states, "TREESTATES", 4);
    if (!ok) {
        if (images != nullptr) ImageList_Destroy(images);
        if (states != nullptr) ImageList_Destroy(states);
        return false;
    }
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    TreeView_SetImageList(tree, states, TVSIL_STATE);
    return true;
}

void DestroyTreeImageLists(HWND tree) {
    HIMAGELIST images = TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL);
    HIMAGELIST states = TreeView_SetImageList(tree, nullptr, TVSIL_STATE);
    if (images != nullptr) ImageList_Destroy(images);
    if (states != nullptr) ImageList_Destroy(states);
}

int TreeZipMode() {
    if (zip == nullptr) return ZipShowNone;
    int mode = zip->getDisplayMode();
    return mode >= ZipShowNone && mode <= ZipShowAsFolders ? mode : ZipShowNone;
}

void SetTreeZipMode(int mode) {
    if (zip != nullptr) zip->setDisplayMode(mode);
}

void SetTreeFilter(const char* text) { SetExtensionFilter(&Filter(), text); }

void TreeFilterText(char* buffer, size_t size) { ExtensionFilterText(&Filter(), buffer, size); }

void SetTreeCountWindow(HWND window) { countWindow = window; }

int& TreeRunningCount() { return runningCount; }

void ShowTreeCount(HWND window, int count) {
    char text[20];
    wsprintfA(text, "%d  ", count);
    SetWindowTextA(window, text);
}

void DriveDescription(const char* drive, int mode, char* buffer, size_t size) {
    char root[4] = {drive[0], ':', '\\', 0};
    DriveFacts facts = {};
    facts.drive[0] = drive[0];
    facts.drive[1] = ':';
    switch (GetDriveTypeA(root)) {
    case DRIVE_FIXED: facts.kind = DriveFixed; break;
    case DRIVE_REMOVABLE: facts.kind = DriveRemovable; break;
    case DRIVE_CDROM: facts.kind = DriveCdRom; break;
    case DRIVE_REMOTE: facts.kind = DriveRemote; break;
    default: facts.kind = DriveOther; break;
    }
    QuietErrors quiet;
    bool removable = facts.kind == DriveRemovable || facts.kind == DriveCdRom;
    if (removable && mode == 2) {
        FormatDriveDescription(facts, mode, buffer, size);
        return;
    }
    if (removable) {
        char dot[5] = {drive[0], ':', '\\', '.', 0};
        facts.diskPresent = GetFileAttributesA(dot) != INVALID_FILE_ATTRIBUTES;
        if (!facts.diskPresent) {
            FormatDriveDescription(facts, mode, buffer, size);
            return;
        }
    }
    char remote[TreePathSize] = "";
    if (facts.kind == DriveRemote) facts.networkFound = NetworkRemoteName(facts.drive, remote, sizeof(remote));
    facts.remoteName = remote;
    char label[MAX_PATH + 1] = "";
    if (!facts.networkFound)
        facts.labelRead = GetVolumeInformationA(root, label, sizeof(label), nullptr, nullptr, nullptr, nullptr, 0);
    facts.label = label;
    FormatDriveDescription(facts, mode, buffer, size);
}

HTREEITEM InsertDriveItem(HWND tree, char letter) {
    char drive[3] = {letter, ':', 0}, text[TreeTextSize];
    DriveDescription(drive, 1, text, sizeof(text));
    HTREEITEM item = InsertItem(tree, TVI_ROOT, TVI_LAST, text, ImageClosedFolder, StateNotSelected, 1,
                                static_cast<LPARAM>(static_cast<unsigned char>(letter)));
    if (item != nullptr) ListTreeFolder(tree, item);
    return item;
}

bool IsFolderListed(HWND tree, HTREEITEM item) {
    return ChildOf(tree, item) != nullptr || ChildrenMark(tree, item) == 0;
}

bool ListTreeFolder(HWND tree, HTREEITEM item) {
    if (IsFileItem(tree, item) || IsFolderListed(tree, item)) return false;
    return ListFolderContents(tree, item, false);
}

void TickTreeItem(HWND tree, HTREEITEM item) {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int state = TreeItemStateOf(tree, item);
    int ticked = state == StateSelected || state == StatePartlySelected ? StateNotSelected : StateSelected;
    SetSubtreeState(tree, item, ticked);
    UpdateAncestors(tree, item);
    if (ticked == StateSelected) ListSubtree(tree, item);
    SetCursor(old);
}

void RebuildTree(HWND tree) {
    for (HTREEITEM item = Root(tree); item != nullptr; item = NextOf(tree, item)) RebuildFolder(tree, item);
    runningCount = CountSelectedFiles(tree);
}

void PruneTree(HWND tree) {
    HTREEITEM next = nullptr;
    for (HTREEITEM item = Root(tree); item != nullptr; item = next) {
        next = NextOf(tree, item);
        PruneItem(tree, item);
    }
}

int CountSelectedFiles(HWND tree) {
    int count = 0;
    std::vector<HTREEITEM> pending;
    for (HTREEITEM item = Root(tree); item != nullptr; item = NextOf(tree, item)) pending.push_back(item);
    while (!pending.empty()) {
        HTREEITEM at = pending.back();
        pending.pop_back();
        int state = TreeItemStateOf(tree, at);
        if (state != StateSelected && state != StatePartlySelected) continue;
        if (IsFileItem(tree, at)) {
            if (state == StateSelected) ++count;
            continue;
        }
        for (HTREEITEM child = ChildOf(tree, at); child != nullptr; child = NextOf(tree, child))
            pending.push_back(child);
    }
    return count;
}

HTREEITEM FirstSelectedItem(HWND tree) {
    HTREEITEM item = Root(tree);
    while (item != nullptr) {
        int state = TreeItemStateOf(tree, item);
        if (state == StateSelected) return item;
        item = state == StatePartlySelected ? ChildOf(tree, item) : NextOf(tree, item);
    }
    return Root(tree);
}

bool TreeItemText(HWND tree, HTREEITEM item, char* text) {
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = TreeTextSize;
    text[0] = 0;
    return item != nullptr && GetItem(tree, &data);
}

// The drive item's path is its letter and a colon; every other item adds a backslash and its text
// to its parent's path.
bool TreeItemPath(HWND tree, HTREEITEM item, char* path) {
    path[0] = 0;
    if (item == nullptr) return false;
    std::vector<HTREEITEM> chain;
    for (HTREEITEM at = item; at != nullptr; at = ParentOf(tree, at)) chain.push_back(at);
    LPARAM letter = TreeItemValue(tree, chain.back());
    path[0] = static_cast<char>(letter);
    path[1] = ':';
    path[2] = 0;
    char text[TreeTextSize];
    for (size_t i = chain.size() - 1; i-- > 0;) {
        if (!TreeItemText(tree, chain[i], text) || !JoinTreePath(path, text, path)) {
            path[0] = 0;
            return false;
        }
    }
    return true;
}

int TreeItemStateOf(HWND tree, HTREEITEM item) {
    return int((TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
}

int TreeItemImageOf(HWND tree, HTREEITEM item) {
    TVITEMA data = {};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    return GetItem(tree, &data) ? data.iImage : -1;
}

LPARAM TreeItemValue(HWND tree, HTREEITEM item) {
    TVITEMA data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    return GetItem(tree, &data) ? data.lParam : 0;
}

void SetFolderImage(HWND tree, HTREEITEM item, bool open) {
    if (IsFileItem(tree, item)) return;
    TVITEMA data = {};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    data.iImage = data.iSelectedImage = open ? ImageOpenFolder : ImageClosedFolder;
    SetItem(tree, &data);
}

void AdoptCatalogTree(HWND tree, int count) {
    if (catalogTree != nullptr && catalogTree != tree) DiscardFileTree();
    catalogTree = tree;
    fileCount = count;
    cursor = nullptr;
    lookup = nullptr;
}

HWND CatalogTreeWindow() { return catalogTree; }

void KeepTreeFont(HWND tree, HWND dialog) {
    static HFONT kept = nullptr;
    static LOGFONTA keptFace = {};
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    LOGFONTA face = {};
    if (font == nullptr || GetObjectA(font, sizeof face, &face) != sizeof face) return;
    if (kept == nullptr || memcmp(&face, &keptFace, sizeof face) != 0) {
        HFONT made = CreateFontIndirectA(&face);
        if (made == nullptr) return;
        SendMessageA(tree, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
        if (kept != nullptr) DeleteObject(kept);
        kept = made;
        keptFace = face;
        return;
    }
    SendMessageA(tree, WM_SETFONT, reinterpret_cast<WPARAM>(kept), TRUE);
}

// The exports.

void SetZipCallbacks(const ZipCallbacks* table) { zip = table; }

void DiscardFileTree(void) {
    if (catalogTree != nullptr) {
        HWND tree = catalogTree;
        catalogTree = nullptr;
        DestroyTreeImageLists(tree);
        DestroyWindow(tree);
    }
    fileCount = 0;
    cursor = nullptr;
    lookup = nullptr;
}

int RefreshFileTree(void) {
    lookup = nullptr;
    cursor = nullptr;
    if (catalogTree == nullptr) return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    HTREEITEM next = nullptr;
    for (HTREEITEM item = Root(catalogTree); item != nullptr; item = next) {
        next = NextOf(catalogTree, item);
        RefreshItem(catalogTree, item);
    }
    PruneTree(catalogTree);
    fileCount = CountSelectedFiles(catalogTree);
    SetCursor(old);
    return fileCount;
}

BOOL FirstTreeFile(char* path) {
    if (catalogTree == nullptr) return FALSE;
    HTREEITEM first = FirstFileItem(catalogTree);
    if (first == nullptr) return FALSE;
    cursor = first;
    if (path != nullptr) TreeItemPath(catalogTree, cursor, path);
    return TRUE;
}

BOOL NextTreeFile(char* path, BOOL* newFolder) {
    if (newFolder != nullptr) *newFolder = FALSE;
    if (catalogTree == nullptr) return FALSE;
    bool moved = false;
    HTREEITEM next = NextFileItem(catalogTree, cursor, &moved);
    if (next == nullptr) return FALSE;
    cursor = next;
    if (newFolder != nullptr) *newFolder = moved ? TRUE : FALSE;
    if (path != nullptr) TreeItemPath(catalogTree, cursor, path);
    return TRUE;
}

BOOL NextTreeItem(char* text) {
    if (catalogTree == nullptr) return FALSE;
    HTREEITEM next = nullptr;
    if (cursor == nullptr) {
        HTREEITEM root = Root(catalogTree);
        next = root != nullptr ? ChildOf(catalogTree, root) : nullptr;
    } else {
        next = ChildOf(catalogTree, cursor);
        for (HTREEITEM at = cursor; next == nullptr && at != nullptr; at = ParentOf(catalogTree, at))
            next = NextOf(catalogTree, at);
    }
    if (next == nullptr) return FALSE;
    cursor = next;
    if (text != nullptr) TreeItemText(catalogTree, cursor, text);
    return TRUE;
}

BOOL GotoTreeFileNumber(int number) {
    if (number == 0) {
        cursor = nullptr;
        return TRUE;
    }
    if (catalogTree == nullptr || number < 0) return FALSE;
    HTREEITEM item = lookup != nullptr ? lookup : FirstFileItem(catalogTree);
    if (item != nullptr && TreeItemValue(catalogTree, item) > number) item = FirstFileItem(catalogTree);
    bool moved = false;
    for (; item != nullptr; item = NextFileItem(catalogTree, item, &moved)) {
        LPARAM value = TreeItemValue(catalogTree, item);
        if (value == number) {
            lookup = cursor = item;
            return TRUE;
        }
        if (value > number) break;
    }
    return FALSE;
}

int GetTreeFileNumber(void) { return CursorReady() ? int(TreeItemValue(catalogTree, cursor)) : 0; }

void SetTreeFileNumber(int number) {
    if (!CursorReady()) return;
    TVITEMA data = {};
    data.mask = TVIF_PARAM;
    data.hItem = cursor;
    data.lParam = number;
    SetItem(catalogTree, &data);
    lookup = nullptr;
}

HTREEITEM GetTreeCursor(void) { return cursor; }

void SetTreeCursor(HTREEITEM item) { cursor = catalogTree != nullptr ? item : nullptr; }

BOOL GetTreeFilePath(char* path) {
    if (!CursorReady() || path == nullptr) return FALSE;
    return TreeItemPath(catalogTree, cursor, path);
}

BOOL GetTreeFolderPath(char* path) {
    char full[TreePathSize];
    if (!GetTreeFilePath(full)) return FALSE;
    return FolderPartOfPath(full, path);
}

BOOL GetTreeItemText(char* text) {
    if (!CursorReady() || text == nullptr) return FALSE;
    return TreeItemText(catalogTree, cursor, text);
}

BOOL SetTreeItemText(const char* text) {
    if (!CursorReady() || text == nullptr) return FALSE;
    char copy[TreeTextSize];
    lstrcpynA(copy, text, sizeof(copy));
    TitleCase(copy);
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = cursor;
    data.pszText = copy;
    return SendMessageA(catalogTree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
}

BOOL GetTreeFolderLabel(char* path) {
    char full[TreePathSize], folder[TreePathSize], drive[TreeTextSize];
    if (!GetTreeFilePath(full) || !FolderPartOfPath(full, folder)) return FALSE;
    HTREEITEM top = cursor;
    for (HTREEITEM parent = ParentOf(catalogTree, top); parent != nullptr; parent = ParentOf(catalogTree, top))
        top = parent;
    TreeItemText(catalogTree, top, drive);
    // The folder part without its drive letter and colon.
    const char* rest = folder + 2;
    if (strlen(drive) + strlen(rest) + 1 > TreePathSize) return FALSE;
    lstrcpyA(path, drive);
    lstrcatA(path, rest);
    return TRUE;
}

BOOL InsertTreeFile(const char* name) {
    if (!CursorReady() || name == nullptr || name[0] == 0) return FALSE;
    HTREEITEM folder = ParentOf(catalogTree, cursor);
    if (folder == nullptr) return FALSE;
    char text[TreeTextSize], existing[TreeTextSize];
    lstrcpynA(text, name, sizeof(text));
    TitleCase(text);
    HTREEITEM after = TVI_FIRST;
    for (HTREEITEM child = ChildOf(catalogTree, folder); child != nullptr && IsFileItem(catalogTree, child);
         child = NextOf(catalogTree, child)) {
        TreeItemText(catalogTree, child, existing);
        if (strcmp(existing, text) > 0) break;
        after = child;
    }
    if (InsertItem(catalogTree, folder, after, text, ImageFile, StateSelected, 0, 0) == nullptr) return FALSE;
    ++fileCount;
    lookup = nullptr;
    return TRUE;
}

BOOL GetDefaultFolder(char* path, char* filterText) {
    if (catalogTree == nullptr) return FALSE;
    if (path != nullptr) TreeItemPath(catalogTree, FirstSelectedItem(catalogTree), path);
    if (filterText != nullptr) TreeFilterText(filterText, TreeTextSize);
    return TRUE;
}
