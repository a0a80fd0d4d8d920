// The catalog's file tree and the "Select Files" and "Table Of Contents" dialogs of catsvc.dll, as
// the catalog program meets them: exports resolved by ordinal, the real dialogs driven from a
// second thread with window messages and mouse clicks, the confirmed tree walked and numbered.
// Usage: test_file_tree CORPUS SCRATCH SCREENSHOT.bmp
//        test_file_tree --bench SCRATCH COUNT (a benchmark: prints the times of listing and numbering)
//   CORPUS: the shared corpus folder; SCRATCH: a fresh folder holding pack.zip (entries
//   emm-star.pes, emm-shamrockin.pes, emm-shamrockin.dst) and long\ (a path past 260 characters).
#include <windows.h>

#include <commctrl.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "services/file_types.h"
#include "services/settings.h"
#include "services/win32/select_files.h"
#include "dib_canvas.h"
#include "storage/zip_callbacks.h"
#include "win32_test.h"

namespace {

// The exports, by ordinal.
struct Exports {
    void (*SetZipCallbacks)(const ZipCallbacks*);
    int (*SelectFilesDialog)(HWND, const char*, const char*, const char*, int);
    void (*DiscardFileTree)();
    int (*RefreshFileTree)();
    BOOL (*FirstTreeFile)(char*);
    BOOL (*NextTreeFile)(char*, BOOL*);
    BOOL (*NextTreeItem)(char*);
    BOOL (*GotoTreeFileNumber)(int);
    int (*GetTreeFileNumber)();
    void (*SetTreeFileNumber)(int);
    HTREEITEM (*GetTreeCursor)();
    void (*SetTreeCursor)(HTREEITEM);
    BOOL (*GetTreeFilePath)(char*);
    BOOL (*GetTreeFolderPath)(char*);
    BOOL (*GetTreeItemText)(char*);
    BOOL (*SetTreeItemText)(const char*);
    BOOL (*GetTreeFolderLabel)(char*);
    BOOL (*InsertTreeFile)(const char*);
    BOOL (*GetDefaultFolder)(char*, char*);
    int (*TableOfContentsDialog)(HWND);
    FileTypeId (*FileTypeOfExtension)(const char*);
    void (*SetSettingChoice)(int, int);
    int (*GetSettingText)(int, char*, int);
} api;

template <typename T> bool Resolve(HMODULE library, T& entry, WORD ordinal) {
    entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
    char what[80];
    snprintf(what, sizeof(what), "ordinal %u is exported", ordinal);
    return Check(entry != nullptr, what);
}

bool ResolveAll(HMODULE library) {
    bool ok = Resolve(library, api.SetZipCallbacks, 5) & Resolve(library, api.SelectFilesDialog, 35) &
              Resolve(library, api.DiscardFileTree, 14) & Resolve(library, api.RefreshFileTree, 30) &
              Resolve(library, api.FirstTreeFile, 25) & Resolve(library, api.NextTreeFile, 28) &
              Resolve(library, api.NextTreeItem, 45) & Resolve(library, api.GotoTreeFileNumber, 13) &
              Resolve(library, api.GetTreeFileNumber, 19) & Resolve(library, api.SetTreeFileNumber, 32) &
              Resolve(library, api.GetTreeCursor, 23) & Resolve(library, api.SetTreeCursor, 34) &
              Resolve(library, api.GetTreeFilePath, 22) & Resolve(library, api.GetTreeFolderPath, 18) &
              Resolve(library, api.GetTreeItemText, 21) & Resolve(library, api.SetTreeItemText, 33) &
              Resolve(library, api.GetTreeFolderLabel, 24) & Resolve(library, api.InsertTreeFile, 11) &
              Resolve(library, api.GetDefaultFolder, 26) & Resolve(library, api.TableOfContentsDialog, 31) &
              Resolve(library, api.FileTypeOfExtension, 39) & Resolve(library, api.SetSettingChoice, 36) &
              Resolve(library, api.GetSettingText, 17);
    Check(GetProcAddress(library, "SelectFilesDialog") == nullptr, "SelectFilesDialog has no exported name");
    return ok;
}

bool EndsWithIgnoringCase(const std::string& text, const char* tail) {
    size_t length = strlen(tail);
    return text.size() >= length && lstrcmpiA(text.c_str() + text.size() - length, tail) == 0;
}

// The test's own ZIP operations: a central-directory reader of a few lines, the "As Files" form
// sorted by design name (entry ">" ZIP name), and a switch that refuses every mode but "None" as a
// ZIP processor would.
namespace zip {

int mode = ZipShowNone;
bool refuse = false;

bool ReadNames(const char* path, std::vector<std::string>& names) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(path, &size);
    if (bytes == nullptr) return false;
    auto u16 = [&](size_t at) { return at + 2 <= size ? unsigned(bytes[at] | bytes[at + 1] << 8) : 0u; };
    auto u32 = [&](size_t at) { return at + 4 <= size ? (u16(at) | u16(at + 2) << 16) : 0u; };
    bool ok = false;
    for (size_t at = size >= 22 ? size - 22 : 0; size >= 22 && at + 65557 >= size; --at) {
        if (u32(at) == 0x06054b50) {
            size_t entry = u32(at + 16);
            for (unsigned i = 0, count = u16(at + 10); i < count && u32(entry) == 0x02014b50; ++i) {
                size_t nameLength = u16(entry + 28);
                if (entry + 46 + nameLength > size) break;
                names.emplace_back(reinterpret_cast<const char*>(bytes + entry + 46), nameLength);
                entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
            }
            ok = !names.empty();
            break;
        }
        if (at == 0) break;
    }
    free(bytes);
    return ok;
}

struct Listing {
    std::vector<std::string> names;
    size_t next;
};

void* FirstEntry(const char* zipPath, char* name) {
    Listing* listing = new Listing{{}, 1};
    if (!ReadNames(zipPath, listing->names)) {
        delete listing;
        return nullptr;
    }
    lstrcpynA(name, listing->names[0].c_str(), ZipNameSize);
    return listing;
}

int NextEntry(void* handle, char* name) {
    Listing* listing = static_cast<Listing*>(handle);
    if (listing->next >= listing->names.size()) return 0;
    lstrcpynA(name, listing->names[listing->next++].c_str(), ZipNameSize);
    return 1;
}

void EndListing(void* handle) { delete static_cast<Listing*>(handle); }

int IsZipFile(const char* path) { return EndsWithIgnoringCase(path, ".zip"); }

// Splits "F\E>N.zip" into F\N.zip and E, or "Z.zip\E" into Z.zip and E.
bool Split(const char* path, std::string* zipPath, std::string* entry) {
    std::string text = path;
    size_t mark = text.rfind('>');
    if (mark != std::string::npos && EndsWithIgnoringCase(text, ".zip")) {
        size_t slash = text.rfind('\\', mark);
        size_t start = slash == std::string::npos ? 0 : slash + 1;
        *zipPath = text.substr(0, start) + text.substr(mark + 1);
        *entry = text.substr(start, mark - start);
        return true;
    }
    for (size_t at = 0; (at = text.find('\\', at + 1)) != std::string::npos;) {
        if (EndsWithIgnoringCase(text.substr(0, at), ".zip")) {
            *zipPath = text.substr(0, at);
            *entry = text.substr(at + 1);
            return true;
        }
    }
    return false;
}

int IsVirtualPath(const char* path) {
    std::string zipPath, entry;
    return Split(path, &zipPath, &entry);
}

int MakeVirtualPath(char* out, const char* zipPath, const char* entry) {
    const char* name = strrchr(zipPath, '\\');
    name = name != nullptr ? name + 1 : zipPath;
    snprintf(out, ZipPathSize, "%s>%s", entry, name);
    return 1;
}

int SplitVirtualPath(const char* path, char* zipPath, char* entry) {
    std::string zipText, entryText;
    if (!Split(path, &zipText, &entryText)) return 0;
    if (zipPath != nullptr) lstrcpynA(zipPath, zipText.c_str(), ZipPathSize);
    if (entry != nullptr) lstrcpynA(entry, entryText.c_str(), ZipNameSize);
    return 1;
}

int GetDisplayMode() { return mode; }
void SetDisplayMode(int wanted) { mode = refuse ? ZipShowNone : wanted; }

int EntryExists(const char* path) {
    std::string zipPath, entry;
    std::vector<std::string> names;
    if (!Split(path, &zipPath, &entry) || !ReadNames(zipPath.c_str(), names)) return 0;
    for (const std::string& name : names)
        if (lstrcmpiA(name.c_str(), entry.c_str()) == 0) return 1;
    return 0;
}

const ZipCallbacks table = {FirstEntry, NextEntry, EndListing, IsZipFile, IsVirtualPath,
                            MakeVirtualPath, SplitVirtualPath, GetDisplayMode, SetDisplayMode, EntryExists};

} // namespace zip

DWORD uiThread = 0;

// Polls a condition for up to `limitMs` (ten seconds).
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 10000) {
    for (int i = 0; i < limitMs / 25; ++i) {
        if (condition()) return true;
        Sleep(25);
    }
    return false;
}

std::string WindowText(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// A top-level dialog of the UI thread with this caption: the "Select Files" dialog itself
// (`withTree`) or a message box.
struct DialogSearch {
    const char* caption;
    bool withTree;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
    DialogSearch* s = reinterpret_cast<DialogSearch*>(lParam);
    char className[32] = "";
    GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window) || WindowText(window) != s->caption)
        return TRUE;
    bool hasTree = FindWindowExA(window, nullptr, WC_TREEVIEWA, nullptr) != nullptr;
    if (hasTree != s->withTree) return TRUE;
    s->found = window;
    return FALSE;
}

HWND FindDialog(const char* caption, bool withTree) {
    DialogSearch search = {caption, withTree, nullptr};
    EnumThreadWindows(uiThread, MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForDialog(const char* caption, bool withTree) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindDialog(caption, withTree)) != nullptr; });
    return found;
}

// Waits for a message box, answers its text and closes it.
std::string AnswerMessageBox(const char* caption) {
    HWND box = WaitForDialog(caption, false);
    if (box == nullptr) return "(no message box)";
    char text[1024] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(box); });
    return text;
}

struct Dialog {
    HWND window = nullptr;
    HWND tree = nullptr;

    HWND Item(int id) const { return GetDlgItem(window, id); }
    std::string Count() const { return WindowText(Item(IDC_SELECT_COUNT)); }

    // The item's text; false when the tree does not answer.
    bool Text(HTREEITEM at, char (&buffer)[256]) const {
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = at;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        return SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
    }
    HTREEITEM Child(HTREEITEM parent, const char* text) const {
        char buffer[256];
        for (HTREEITEM at = TreeView_GetChild(tree, parent); at != nullptr; at = TreeView_GetNextSibling(tree, at))
            if (Text(at, buffer) && lstrcmpiA(buffer, text) == 0) return at;
        return nullptr;
    }
    std::vector<std::string> Texts(HTREEITEM parent) const {
        std::vector<std::string> texts;
        char buffer[256];
        for (HTREEITEM at = TreeView_GetChild(tree, parent); at != nullptr; at = TreeView_GetNextSibling(tree, at)) {
            Text(at, buffer);
            texts.push_back(buffer);
        }
        return texts;
    }
    int State(HTREEITEM item) const {
        return int((TreeView_GetItemState(tree, item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12);
    }
    int ChildrenMark(HTREEITEM item) const {
        TVITEMA data = {};
        data.mask = TVIF_CHILDREN;
        data.hItem = item;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        return data.cChildren;
    }

    // A mouse click on the part of an item that a hit test reports as `part`.
    bool ClickItem(HTREEITEM item, UINT part) const {
        TreeView_EnsureVisible(tree, item);
        RECT rect;
        memcpy(&rect, &item, sizeof(item)); // TVM_GETITEMRECT takes the item in the rectangle
        if (!SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect))) return false;
        TVHITTESTINFO hit = {};
        hit.pt.y = (rect.top + rect.bottom) / 2;
        for (hit.pt.x = rect.left; hit.pt.x >= 0; --hit.pt.x) {
            if (TreeView_HitTest(tree, &hit) == item && (hit.flags & part)) break;
        }
        if (hit.pt.x < 0) return false;
        ClickAt(tree, hit.pt);
        return true;
    }
    // Ticks an item's red box and waits until its state and the count have followed. A click
    // that never reached the tree (the state did not move at all in the whole wait) is given
    // once more; a slow one is only waited for, never clicked twice.
    bool Tick(HTREEITEM item, int wantedState, const char* wantedCount) const {
        int before = State(item);
        if (!ClickItem(item, TVHT_ONITEMSTATEICON)) return false;
        auto followed = [&] { return State(item) == wantedState && Count() == wantedCount; };
        if (WaitUntil(followed)) return true;
        if (State(item) == before && !ClickItem(item, TVHT_ONITEMSTATEICON)) return false;
        return WaitUntil(followed);
    }
    bool ExpandByClick(HTREEITEM item) const {
        if (!ClickItem(item, TVHT_ONITEMBUTTON)) return false;
        return WaitUntil([&] { return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; });
    }
    // Chooses an entry of a drop-down list as the user's choice would.
    void Choose(int id, int index) const {
        SendMessageA(Item(id), CB_SETCURSEL, WPARAM(index), 0);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
    }
    // Types a text into "Files of Type" and presses Enter there.
    void TypeFilterAndEnter(const char* text) const {
        HWND box = Item(IDC_SELECT_FILE_TYPES);
        HWND edit = FindWindowExA(box, nullptr, "Edit", nullptr);
        // The focus moves to the box (activation after a message box may move it once more).
        WaitUntil([&] {
            SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
            Sleep(100);
            GUITHREADINFO gui = {};
            gui.cbSize = sizeof(gui);
            return GetGUIThreadInfo(uiThread, &gui) && (gui.hwndFocus == edit || gui.hwndFocus == box);
        });
        SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        // The Enter key in the box's edit field; the dialog manager makes it the OK command.
        PostMessageA(edit != nullptr ? edit : box, WM_KEYDOWN, VK_RETURN, 0x001C0001);
        PostMessageA(edit != nullptr ? edit : box, WM_KEYUP, VK_RETURN, 0xC01C0001);
    }
    void Click(int id) const { PostMessageA(Item(id), BM_CLICK, 0, 0); }
};

Dialog WaitForSelectFiles() {
    Dialog dialog;
    dialog.window = WaitForDialog("Select Files", true);
    if (dialog.window != nullptr) dialog.tree = dialog.Item(IDC_SELECT_TREE);
    return dialog;
}

// Follows a path from the drive item: each name a child of the one before.
HTREEITEM ItemAt(const Dialog& dialog, const std::string& path) {
    HTREEITEM item = TreeView_GetRoot(dialog.tree);
    size_t start = 3; // after "Z:\"
    while (item != nullptr && start < path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        item = dialog.Child(item, path.substr(start, end - start).c_str());
        start = end + 1;
    }
    return item;
}

// Files of a folder whose extension the file-type table knows, counted from the disk.
int SupportedFilesIn(const std::string& folder, std::string* first = nullptr) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
        const char* dot = strrchr(data.cFileName, '.');
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && dot != nullptr &&
            api.FileTypeOfExtension(dot + 1) > 0) {
            ++count;
            if (first != nullptr && (first->empty() || lstrcmpiA(data.cFileName, first->c_str()) < 0))
                *first = data.cFileName;
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}

std::string CountText(int count) { return std::to_string(count) + "  "; }

// Runs a dialog export on this (the UI) thread while `script` drives it from another thread.
template <typename Run> int WithDriver(const std::function<void()>& script, Run run) {
    struct Thread {
        static DWORD WINAPI Main(LPVOID parameter) {
            (*static_cast<const std::function<void()>*>(parameter))();
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, Thread::Main, const_cast<std::function<void()>*>(&script), 0, nullptr);
    int result = run();
    WaitForSingleObject(thread, 60000);
    CloseHandle(thread);
    return result;
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
    return text;
}

HWND owner = nullptr;

// The corpus: tick two format folders, untick one file, look at the dialog, confirm; then walk,
// number and look up the confirmed tree, and jump from the table of contents.
void CorpusCatalog(const std::string& corpus, const char* screenshot) {
    std::string pesFolder = corpus + "\\pes", dstFolder = corpus + "\\dst", firstDst;
    int pesCount = SupportedFilesIn(pesFolder), dstCount = SupportedFilesIn(dstFolder, &firstDst);
    Check(pesCount > 10 && dstCount > 3, "the corpus has pes and dst files");
    int expected = pesCount + dstCount - 1;

    api.SetSettingChoice(SettingDisplayZipAs, 1); // "Nothing"
    int result = WithDriver(
        [&] {
            Dialog dialog = WaitForSelectFiles();
            if (!Check(dialog.window != nullptr, "corpus: the Select Files dialog opens")) return;
            HTREEITEM corpusItem = ItemAt(dialog, corpus);
            Check(corpusItem != nullptr && TreeView_GetSelection(dialog.tree) == corpusItem,
                  "corpus: the tree opens at the start folder, which is the caret item");
            std::vector<std::string> texts = dialog.Texts(corpusItem);
            Check(texts.size() >= 10 && texts[0] == "Csd" && texts[1] == "Dst",
                  "corpus: sub-folders are listed by name, title-cased");
            HTREEITEM zipItem = dialog.Child(corpusItem, "Zip");
            Check(zipItem != nullptr && dialog.ChildrenMark(zipItem) == 0,
                  "corpus: with ZIP display None a folder of ZIP files has nothing to expand");
            HTREEITEM pes = dialog.Child(corpusItem, "Pes"), dst = dialog.Child(corpusItem, "Dst");
            Check(dialog.Tick(pes, 2, CountText(pesCount).c_str()), "corpus: ticking pes selects and counts its files");
            Check(dialog.State(corpusItem) == 3, "corpus: its folder becomes partly selected");
            Check(dialog.Tick(dst, 2, CountText(pesCount + dstCount).c_str()), "corpus: ticking dst adds its files");
            HTREEITEM lastDst = TreeView_GetChild(dialog.tree, dst);
            for (HTREEITEM next = lastDst; next != nullptr; next = TreeView_GetNextSibling(dialog.tree, next))
                lastDst = next;
            Check(dialog.Tick(lastDst, 1, CountText(expected).c_str()) && dialog.State(dst) == 3,
                  "corpus: unticking one file leaves its folder partly selected");
            Check(dialog.ExpandByClick(pes), "corpus: a click on the button expands a folder");
            TreeView_EnsureVisible(dialog.tree, TreeView_GetChild(dialog.tree, pes));
            Check(SaveScreenshot(dialog.window, screenshot), "corpus: screenshot of the dialog saved");
            dialog.Click(IDOK);
        },
        [&] { return api.SelectFilesDialog(owner, corpus.c_str(), "All Supported Types,*.pes,*.dst;*.exp,*.*",
                                           "All Supported Types", 3); });
    CheckEqual(result, expected, "corpus: OK answers the number of selected files");

    // The numbering walk of the catalog program: a new folder starts a new page of 100.
    std::vector<std::string> paths;
    std::vector<int> numbers;
    char path[MAX_PATH];
    int number = 1, folderChanges = 0;
    BOOL newFolder = FALSE;
    for (BOOL more = api.FirstTreeFile(path); more; more = api.NextTreeFile(path, &newFolder)) {
        if (newFolder) {
            ++folderChanges;
            number = (number + 99) / 100 * 100 + 1;
        }
        api.SetTreeFileNumber(number);
        paths.push_back(path);
        numbers.push_back(number++);
    }
    CheckEqual(long(paths.size()), expected, "walk: every selected file is visited once");
    CheckEqual(folderChanges, 1, "walk: the new-folder flag marks exactly the step from dst to pes");
    bool allThere = true, order = true;
    for (size_t i = 0; i < paths.size(); ++i) {
        allThere = allThere && GetFileAttributesA(paths[i].c_str()) != INVALID_FILE_ATTRIBUTES;
        std::string folder = Lower(paths[i].substr(0, paths[i].rfind('\\')));
        order = order && folder == Lower(i < size_t(dstCount - 1) ? dstFolder : pesFolder);
    }
    Check(allThere, "walk: every path names a file on disk");
    Check(order, "walk: dst's files come first, then pes's (folders in name order)");
    Check(!paths.empty() && lstrcmpiA(paths[0].c_str(), (dstFolder + "\\" + firstDst).c_str()) == 0,
          "walk: a folder's files in name order");

    // Look-ups by number, forwards, backwards and into a gap.
    bool found = true;
    for (size_t i = paths.size(); i-- > 0;) {
        found = found && api.GotoTreeFileNumber(numbers[i]) && api.GetTreeFileNumber() == numbers[i] &&
                api.GetTreeFilePath(path) && paths[i] == path;
    }
    for (size_t i = 0; i < paths.size(); i += 3)
        found = found && api.GotoTreeFileNumber(numbers[i]) && api.GetTreeFilePath(path) && paths[i] == path;
    Check(found, "lookup: each number finds its file's path");
    Check(!api.GotoTreeFileNumber(numbers[dstCount - 2] + 1), "lookup: a number in the gap between pages is not found");
    Check(!api.GotoTreeFileNumber(number + 1000), "lookup: a number past the last is not found");
    Check(api.GotoTreeFileNumber(0) && api.GetTreeCursor() == nullptr && !api.GetTreeFilePath(path),
          "lookup: 0 puts the cursor at the start, where the accessors do nothing");

    api.GotoTreeFileNumber(numbers[0]);
    char text[MAX_PATH];
    Check(api.GetTreeFolderPath(path) && Lower(path) == Lower(dstFolder + "\\"), "accessors: the folder path");
    Check(api.GetTreeItemText(text) && lstrcmpiA(text, firstDst.c_str()) == 0, "accessors: the item text");
    Check(api.GetTreeFolderLabel(path) && std::string(path).find("(Z:)\\") != std::string::npos &&
              EndsWithIgnoringCase(path, "\\dst\\"),
          "accessors: the folder label begins with the drive's text");
    char folder[MAX_PATH], filter[256];
    Check(api.GetDefaultFolder(folder, filter) && paths[0] == folder && strcmp(filter, "All Supported Types") == 0,
          "accessors: the default folder is the first selected item, with the filter as text");
    char saved[MAX_PATH] = "";
    api.GetSettingText(SettingStartingDirectory, saved, sizeof(saved));
    Check(paths[0] == saved, "settings: \"Starting Directory\" holds the first selected item");
    api.GetSettingText(SettingStartingFileTypes, saved, sizeof(saved));
    Check(strcmp(saved, "All Supported Types") == 0, "settings: \"Starting File Type(s)\" holds the filter");

    // Every item below the drive, parents first.
    api.GotoTreeFileNumber(0);
    std::vector<std::string> items;
    while (api.NextTreeItem(text)) items.push_back(text);
    std::vector<std::string> above;  // the folders from the drive down to dst, wherever the corpus lives
    for (size_t start = dstFolder.find('\\') + 1, end; start != 0 && start < dstFolder.size(); start = end + 1) {
        end = dstFolder.find('\\', start);
        if (end == std::string::npos) end = dstFolder.size();
        if (end > start) above.push_back(dstFolder.substr(start, end - start));
    }
    bool parentsFirst = !above.empty() && items.size() == paths.size() + above.size() + 1;
    for (size_t i = 0; parentsFirst && i < above.size(); ++i)
        parentsFirst = lstrcmpiA(items[i].c_str(), above[i].c_str()) == 0;
    Check(parentsFirst && lstrcmpiA(items[above.size()].c_str(), firstDst.c_str()) == 0,
          "items: the walk visits the folders above the files, then each folder and its files");

    // Renaming, inserting, the saved cursor.
    api.GotoTreeFileNumber(numbers[1]);
    HTREEITEM saveCursor = api.GetTreeCursor();
    Check(api.SetTreeItemText("RENAMED-FILE.DST") && api.GetTreeItemText(text) && strcmp(text, "Renamed-File.dst") == 0,
          "accessors: a new item text is title-cased");
    Check(api.InsertTreeFile("AAA.DST"), "insert: a file joins the cursor's folder");
    api.GotoTreeFileNumber(0);
    api.SetTreeCursor(saveCursor);
    Check(api.GetTreeFileNumber() == numbers[1], "cursor: a saved cursor comes back");
    api.FirstTreeFile(path);
    Check(EndsWithIgnoringCase(path, "\\dst\\Aaa.dst"), "insert: the new file comes first by name among the files");

    // Table Of Contents: choose the pes folder, go to its first file.
    int firstPes = numbers[dstCount - 1];
    int chosen = WithDriver(
        [&] {
            HWND toc = WaitForDialog("Table Of Contents", true);
            if (!Check(toc != nullptr, "toc: the dialog opens with the tree")) return;
            HWND tree = FindWindowExA(toc, nullptr, WC_TREEVIEWA, nullptr);
            Check(IsWindowVisible(tree), "toc: the tree is shown in the dialog");
            Dialog view;
            view.window = toc;
            view.tree = tree;
            HTREEITEM pes = ItemAt(view, corpus + "\\pes");
            TreeView_SelectItem(tree, pes);
            PostMessageA(GetDlgItem(toc, IDOK), BM_CLICK, 0, 0);
        },
        [&] { return api.TableOfContentsDialog(owner); });
    CheckEqual(chosen, firstPes, "toc: Go To on a folder answers the number of its first file");
    HWND kept = FindWindowExA(owner, nullptr, WC_TREEVIEWA, nullptr);
    Check(kept != nullptr && !IsWindowVisible(kept), "toc: the tree goes back, hidden, to the owner");

    api.DiscardFileTree();
    Check(!api.FirstTreeFile(path) && !api.GotoTreeFileNumber(1) && !api.GetDefaultFolder(folder, filter),
          "discard: afterwards no walk finds a file");
    Check(FindWindowExA(owner, nullptr, WC_TREEVIEWA, nullptr) == nullptr, "discard: the tree window is gone");
}

// A scratch folder of small cases: order, ticks and states, empty folders, filters, ZIP modes.
void ScratchCases(const std::string& corpus, const std::string& scratch) {
    std::string design = corpus + "\\pes\\emm-star.pes";
    const char* const folders[] = {"order", "order\\Zeta", "order\\alpha", "onlysub", "onlysub\\s1",
                                   "onlysub\\s2", "onlysub\\s2\\deep", "three", "empty", "empty\\e1", "zips"};
    for (const char* folder : folders) CreateDirectoryA((scratch + "\\" + folder).c_str(), nullptr);
    const char* const files[] = {"order\\b.pes", "order\\A.PES", "order\\Zeta\\x.pes", "onlysub\\s1\\x.pes",
                                 "onlysub\\s1\\y.pes", "onlysub\\s2\\deep\\z.pes", "three\\f1.pes",
                                 "three\\f2.pes", "three\\f3.pes", "zips\\plain.pes"};
    SetFileAttributesA((scratch + "\\onlysub\\s1\\new.pes").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA((scratch + "\\onlysub\\s1\\new.pes").c_str()); // left by an earlier run
    for (const char* file : files) CopyFileA(design.c_str(), (scratch + "\\" + file).c_str(), FALSE);
    WriteFileText(scratch + "\\empty\\e1\\readme.txt", "no designs here");
    WriteFileText(scratch + "\\zips\\bad.zip", "not a zip file at all");
    CopyFileA((scratch + "\\pack.zip").c_str(), (scratch + "\\zips\\pack.zip").c_str(), FALSE);

    api.SetSettingChoice(SettingDisplayZipAs, 1);
    zip::mode = ZipShowAsFiles;
    int result = WithDriver(
        [&] {
            Dialog d = WaitForSelectFiles();
            if (!Check(d.window != nullptr, "scratch: the Select Files dialog opens")) return;
            Check(zip::mode == ZipShowNone, "zip: the dialog sets the mode of \"Display Zip As\"");
            HTREEITEM top = ItemAt(d, scratch);
            HTREEITEM order = d.Child(top, "order");
            Check(d.ExpandByClick(order), "order: expands");
            std::vector<std::string> texts = d.Texts(order);
            Check(texts == std::vector<std::string>({"A.pes", "B.pes", "Alpha", "Zeta"}),
                  "order: files first by name, then folders by name");
            Check(d.ChildrenMark(d.Child(order, "Alpha")) == 0 && d.ChildrenMark(d.Child(order, "Zeta")) == 1,
                  "order: only a folder with something to list can expand");

            d.Click(IDOK);
            std::string text = AnswerMessageBox("Select Files");
            Check(text.find("To select files, click\n on one or more of the red boxes") != std::string::npos,
                  "ok: with nothing ticked, text 4");
            HTREEITEM empty = d.Child(top, "empty");
            Check(d.Tick(empty, 2, "0  "), "empty: ticking a folder without designs counts nothing");
            d.Click(IDOK);
            text = AnswerMessageBox("Select Files");
            Check(text.find("You have selected some directories, but those directories do not contain any files") !=
                      std::string::npos,
                  "ok: with only empty folders ticked, text 5");
            Check(d.Tick(empty, 1, "0  "), "empty: unticked again");

            HTREEITEM onlysub = d.Child(top, "onlysub");
            Check(d.Tick(onlysub, 2, "3  "), "ticking a folder of sub-folders selects every file below it");
            HTREEITEM three = d.Child(top, "three");
            Check(d.Tick(three, 2, "6  "), "three: ticked");
            TreeView_Expand(d.tree, three, TVE_EXPAND);
            HTREEITEM f1 = d.Child(three, "F1.pes"), f2 = d.Child(three, "F2.pes"), f3 = d.Child(three, "F3.pes");
            Check(d.Tick(f1, 1, "5  ") && d.State(three) == 3, "three: one unticked, the folder partly selected");
            Check(d.Tick(f2, 1, "4  ") && d.Tick(f3, 1, "3  ") && d.State(three) == 1,
                  "three: all unticked, the folder not selected");
            Check(d.Tick(f1, 2, "4  ") && d.Tick(f2, 2, "5  ") && d.Tick(f3, 2, "6  ") && d.State(three) == 2,
                  "three: all ticked again, the folder selected");

            HTREEITEM longItem = d.Child(top, "long");
            Check(longItem != nullptr && d.Tick(longItem, 2, "6  "),
                  "long: a folder past 260 characters lists nothing and keeps the other ticks");

            d.Choose(IDC_SELECT_FILE_TYPES, 2); // "*.dst"
            Check(WaitUntil([&] { return d.State(onlysub) == 1 && d.Count() == "0  "; }),
                  "filter: a new filter clears every tick; the count shows 0");
            Check(d.Child(order, "A.pes") == nullptr && d.Child(order, "Zeta") != nullptr,
                  "filter: files that do not pass are gone, expanded folders stay");
            d.TypeFilterAndEnter("*.pes");
            Check(WaitUntil([&] { return d.Child(order, "A.pes") != nullptr; }) && IsWindow(d.window),
                  "filter: Enter in \"Files of Type\" applies the typed filter and keeps the dialog open");
            SendMessageA(d.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d.tree), TRUE);

            d.Choose(IDC_SELECT_ZIP_MODE, 2); // "As Folders"
            HTREEITEM zips = d.Child(top, "zips");
            Check(WaitUntil([&] { return zip::mode == ZipShowAsFolders; }), "zip: As Folders is set");
            Check(d.ExpandByClick(zips), "zip: the folder of ZIP files expands");
            Check(d.Texts(zips) == std::vector<std::string>({"Plain.pes", "Bad.zip", "Pack.zip"}),
                  "zip: ZIP files show as folders after the files");
            HTREEITEM pack = d.Child(zips, "Pack.zip");
            Check(d.ExpandByClick(pack) && d.Texts(pack) == std::vector<std::string>({"Emm-Shamrockin.pes", "Emm-Star.pes"}),
                  "zip: a ZIP's entries that pass the filter are listed under it");
            d.ClickItem(d.Child(zips, "Bad.zip"), TVHT_ONITEMBUTTON);
            text = AnswerMessageBox("Select Files");
            Check(text.find("Cannot read contents of this ZIP file.") == 0, "zip: an unreadable ZIP is reported");

            zip::refuse = true;
            d.Choose(IDC_SELECT_ZIP_MODE, 1);
            text = AnswerMessageBox("Select Files");
            Check(text.find("Apparently you have a .zip processor") == 0 &&
                      SendMessageA(d.Item(IDC_SELECT_ZIP_MODE), CB_GETCURSEL, 0, 0) == 0,
                  "zip: a refused mode is reported and the box goes back to None");
            zip::refuse = false;
            d.Choose(IDC_SELECT_ZIP_MODE, 1); // "As Files"
            Check(WaitUntil([&] { return d.Child(zips, "Emm-Star.pes>pack.zip") != nullptr; }),
                  "zip: As Files lists the entries among the folder's files");
            Check(d.Tick(zips, 2, "3  "), "zip: ticking the folder counts its file and the ZIP's entries");
            Check(d.Tick(onlysub, 2, "6  "), "onlysub ticked again");
            d.Click(IDOK);
        },
        [&] { return api.SelectFilesDialog(owner, scratch.c_str(), "*.pes,All Supported Types,*.dst", "", 2); });
    CheckEqual(result, 6, "scratch: OK answers the count");
    char saved[32] = "";
    api.GetSettingText(SettingDisplayZipAs, saved, sizeof(saved));
    Check(strcmp(saved, "Files") == 0, "settings: \"Display Zip As\" holds the chosen mode");

    std::vector<std::string> paths;
    char path[MAX_PATH];
    for (BOOL more = api.FirstTreeFile(path); more; more = api.NextTreeFile(path, nullptr)) paths.push_back(path);
    bool zipEntry = false;
    for (const std::string& p : paths) zipEntry = zipEntry || EndsWithIgnoringCase(p, "\\zips\\Emm-Star.pes>pack.zip");
    Check(paths.size() == 6 && zipEntry, "scratch: the walk gives ZIP entries their virtual paths");

    // Copies of the corpus files are read-only like their originals.
    SetFileAttributesA((scratch + "\\onlysub\\s1\\x.pes").c_str(), FILE_ATTRIBUTE_NORMAL);
    Check(DeleteFileA((scratch + "\\onlysub\\s1\\x.pes").c_str()) != 0, "refresh: a file is deleted on disk");
    CopyFileA(design.c_str(), (scratch + "\\onlysub\\s1\\new.pes").c_str(), FALSE);
    CheckEqual(api.RefreshFileTree(), 6, "refresh: one file gone, one new");
    bool gone = true, added = false;
    for (BOOL more = api.FirstTreeFile(path); more; more = api.NextTreeFile(path, nullptr)) {
        gone = gone && !EndsWithIgnoringCase(path, "\\s1\\X.pes");
        added = added || EndsWithIgnoringCase(path, "\\s1\\New.pes");
    }
    Check(gone && added, "refresh: the deleted file is dropped and the new one appears");
    api.DiscardFileTree();

    // Cancel keeps nothing.
    int cancelled = WithDriver(
        [&] {
            Dialog d = WaitForSelectFiles();
            if (d.window != nullptr) d.Click(IDCANCEL);
        },
        [&] { return api.SelectFilesDialog(owner, scratch.c_str(), "*.pes", "*.pes", 0); });
    CheckEqual(cancelled, -1, "cancel: answers -1");

    // A typed extension that the choices do not name is refused while the box has the focus.
    cancelled = WithDriver(
        [&] {
            Dialog d = WaitForSelectFiles();
            if (d.window == nullptr) return;
            d.TypeFilterAndEnter("*.hus");
            std::string text = AnswerMessageBox("File Extension Error");
            Check(text == "Please enter one or more of the extensions on the pulldown list,\nseparated by semicolons or "
                          "commas.",
                  "filter: a typed extension not on the list is refused");
            SendMessageA(d.Item(IDC_SELECT_FILE_TYPES), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("*.pes"));
            PostMessageA(d.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        [&] { return api.SelectFilesDialog(owner, scratch.c_str(), "*.pes,*.dst", "*.pes", 2); });
    CheckEqual(cancelled, -1, "filter: the dialog still cancels afterwards");
    Check(!api.FirstTreeFile(path), "cancel: no catalog tree");
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// The benchmark (not a test): a folder of `count` files ticked in the dialog (listed and counted),
// confirmed, numbered with the catalog program's walk, and every file looked up by number.
int Benchmark(const std::string& scratch, int count) {
    std::string folder = scratch + "\\bench";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int i = 0; i < count; ++i) {
        char name[MAX_PATH];
        snprintf(name, sizeof(name), "%s\\design%05d.pes", folder.c_str(), i);
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    api.SetSettingChoice(SettingDisplayZipAs, 1);
    LARGE_INTEGER start, ticked, numbered, looked;
    int result = WithDriver(
        [&] {
            Dialog d = WaitForSelectFiles();
            if (d.window == nullptr) return;
            HTREEITEM item = ItemAt(d, folder);
            QueryPerformanceCounter(&start);
            d.Tick(item, 2, CountText(count).c_str());
            QueryPerformanceCounter(&ticked);
            d.Click(IDOK);
        },
        [&] { return api.SelectFilesDialog(owner, scratch.c_str(), "*.pes", "*.pes", 0); });
    LARGE_INTEGER numberStart;
    QueryPerformanceCounter(&numberStart);
    int number = 0;
    for (BOOL more = api.FirstTreeFile(nullptr); more; more = api.NextTreeFile(nullptr, nullptr))
        api.SetTreeFileNumber(++number);
    QueryPerformanceCounter(&numbered);
    int found = 0;
    char path[MAX_PATH];
    for (int n = 1; n <= number; ++n) found += api.GotoTreeFileNumber(n) && api.GetTreeFilePath(path);
    QueryPerformanceCounter(&looked);
    printf("files %d, selected %d, numbered %d, found %d\n", count, result, number, found);
    printf("tick and list (dialog): %.3f s\nnumbering walk: %.3f s\nlook-up of every number with its path: %.3f s\n",
           Seconds(start, ticked), Seconds(numberStart, numbered), Seconds(numbered, looked));
    api.DiscardFileTree();
    return result == count && found == count ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--bench") == 0) {
        std::string scratch = WindowsPath(argv[2]);
        uiThread = GetCurrentThreadId();
        HMODULE library = LoadLibraryA("catsvc.dll");
        if (library == nullptr || !ResolveAll(library)) return 1;
        owner = CreateWindowExA(0, "STATIC", "catalog", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
        return Benchmark(scratch, atoi(argv[3]));
    }
    if (argc < 4) {
        fprintf(stderr, "usage: test_file_tree CORPUS SCRATCH SCREENSHOT.bmp\n");
        return 2;
    }
    std::string corpus = WindowsPath(argv[1]), scratch = WindowsPath(argv[2]);
    uiThread = GetCurrentThreadId();
    HMODULE library = LoadLibraryA("catsvc.dll");
    if (!Check(library != nullptr, "catsvc.dll loads") || !ResolveAll(library)) return Finish();
    api.SetZipCallbacks(&zip::table);
    owner = CreateWindowExA(0, "STATIC", "catalog", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                            nullptr);
    CorpusCatalog(corpus, argv[3]);
    ScratchCases(corpus, scratch);
    DestroyWindow(owner);
    FreeLibrary(library);
    return Finish();
}
