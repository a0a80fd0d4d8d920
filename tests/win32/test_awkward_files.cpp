// The real Wren-Catalog+.exe on a folder of awkward files, as a new user meets them: empty design
// files of several types, a truncated file, random bytes, names with accents and with characters
// the ANSI code page cannot hold, a folder with a very long name and a design with a hundred
// colour changes. Checked on the page pictures that Copy Page gives, on the screen and on the
// message boxes: every file that is there has a cell with its name, a file that vanished leaves a
// blank cell, the double click names the design it was made on, the long title and the colour
// lists stay legible inside their boxes, the mouse wheel scrolls as the arrow keys do, and the
// "Table Of Contents" dialog shows every name in full. One program start serves every check.
// Usage: test_awkward_files PROGRAM.exe CORPUS SCRATCH SCREENSHOTS
//   the test makes SCRATCH\designs itself; SCREENSHOTS receives awkward-files.bmp (the Summary
//   page of the awkward files), awkward-colours.bmp (the page with the hundred colour changes),
//   awkward-wide.bmp (that design at Actual Size, 75 %), awkward-long-title.bmp and
//   awkward-long-title-actual-size.bmp (the long folder's page in both views) and
//   awkward-contents.bmp (the tree of "Table Of Contents").
#include <windows.h>

#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "program_driver.h"

namespace {

const int CellsPerPage = LayoutRows * LayoutColumns;
// designs\awkward: eight files, page 1. designs\colours: three, page 2. The long folder: one, page 3.
const int AwkwardFiles = 8, ColourFiles = 3, LongFiles = 1;
const int TotalFiles = AwkwardFiles + ColourFiles + LongFiles;
const int PageCount = 3;
const int LongNameLength = 200;
const int ManyColourChanges = 100;

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], int(wide.size()));
    wide.resize(length > 0 ? size_t(length - 1) : 0);
    return wide;
}

bool WriteWide(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    CloseHandle(file);
    return ok;
}

std::vector<uint8_t> CorpusBytes(const std::string& corpus, const char* name, size_t keep = SIZE_MAX) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes((corpus + "\\" + name).c_str(), &size);
    std::vector<uint8_t> copy;
    if (bytes != nullptr) copy.assign(bytes, bytes + (size < keep ? size : keep));
    free(bytes);
    return copy;
}

// A DST design of `changes` colour changes: after a header of blanks (which the reader ignores)
// a row of zigzag blocks, each 18 units on, so the whole design is about seven inches wide and
// two thirds of an inch high.
std::vector<uint8_t> ManyColourDst(int changes) {
    std::vector<uint8_t> bytes(512, ' ');
    auto record = [&](uint8_t a, uint8_t b, uint8_t c) {
        bytes.push_back(a);
        bytes.push_back(b);
        bytes.push_back(c);
    };
    for (int block = 0; block <= changes; ++block) {
        record(0x00, 0x00, 0x23); // y + 81
        record(0x00, 0x00, 0x23);
        record(0x04, 0x00, 0x03); // x + 9
        record(0x00, 0x00, 0x13); // y - 81
        record(0x00, 0x00, 0x13);
        record(0x04, 0x00, 0x03);
        if (block < changes) record(0x00, 0x00, 0xC3); // colour change
    }
    record(0x00, 0x00, 0xF3); // end
    return bytes;
}

std::vector<uint8_t> RandomBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = 20260420u;
    for (uint8_t& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return bytes;
}

// Deletes a folder and everything in it (wide names included).
void DeleteTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) DeleteTree(path);
            else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

struct Fixture {
    std::string designs, longFolder;
    std::wstring randomFile;
};

// The catalog's folders. The long folder's name is 200 characters, or as many as the scratch
// folder's own path leaves room for under the 260 characters of a path.
bool MakeFixture(const std::string& corpus, const std::string& scratch, Fixture& fixture) {
    std::wstring root = Wide(scratch) + L"\\designs";
    DeleteTree(root);
    CreateDirectoryW(Wide(scratch).c_str(), nullptr);
    fixture.designs = scratch + "\\designs";
    std::wstring awkward = root + L"\\awkward", colours = root + L"\\colours";
    int room = MAX_PATH - 1 - int(fixture.designs.size()) - int(strlen("\\\\star.pes"));
    int length = room < LongNameLength ? room : LongNameLength;
    std::string longName = "long-";
    for (int i = 0; int(longName.size()) < length; ++i) longName += char('a' + i % 26);
    fixture.longFolder = fixture.designs + "\\" + longName;
    bool ok = CreateDirectoryW(root.c_str(), nullptr) && CreateDirectoryW(awkward.c_str(), nullptr) &&
              CreateDirectoryW(colours.c_str(), nullptr) &&
              CreateDirectoryW(Wide(fixture.longFolder).c_str(), nullptr);
    std::vector<uint8_t> dst = CorpusBytes(corpus, "dst\\emm-shamrockin.dst"),
                         pes = CorpusBytes(corpus, "pes\\emm-star.pes"),
                         exp = CorpusBytes(corpus, "exp\\myemb-love-bird-house.exp"),
                         hus = CorpusBytes(corpus, "hus\\emm-shamrockin.hus");
    ok = ok && !dst.empty() && !pes.empty() && !exp.empty() && !hus.empty();
    fixture.randomFile = awkward + L"\\random.pcs";
    const struct {
        std::wstring path;
        std::vector<uint8_t> bytes;
    } files[] = {
        {awkward + L"\\caf\u00e9 cr\u00e8me.dst", dst},
        {awkward + L"\\empty.dst", {}},
        {awkward + L"\\empty.hus", {}},
        {awkward + L"\\empty.pes", {}},
        {fixture.randomFile, RandomBytes(3000)},
        {awkward + L"\\truncated.pes", CorpusBytes(corpus, "pes\\emm-star.pes", 100)},
        {awkward + L"\\\u00f1and\u00fa.pes", pes},
        {awkward + L"\\\u65e5\u672c.exp", exp},
        {colours + L"\\many-colours.dst", ManyColourDst(ManyColourChanges)},
        {colours + L"\\pair-a.hus", hus},
        {colours + L"\\pair-b.hus", hus},
        {Wide(fixture.longFolder) + L"\\star.pes", pes},
    };
    for (const auto& file : files) ok = ok && WriteWide(file.path, file.bytes);
    return ok;
}

PageLayout Layout() { return PageLayout{ScreenPixelsPerInch()}; }

void GoToPage(int page) {
    Command(CMD_FIRST_PAGE);
    for (int i = 1; i < page; ++i) Command(CMD_NEXT_PAGE);
}

// The name line of a cell: its bottom eighth.
RECT NameBand(const RECT& cell) {
    LONG band = (cell.bottom - cell.top) / 8;
    return RECT{cell.left, cell.bottom - band, cell.right, cell.bottom};
}

// A cell drawn for a file: white, with ink in its name line.
bool HasNamedCell(const Canvas& picture, const RECT& cell) {
    PixelCounts whole = CountPixels(picture, cell), name = CountPixels(picture, NameBand(cell));
    return whole.white * 3 >= whole.all && name.ink >= 20;
}

std::string Caption(HWND window) {
    char caption[256] = "";
    GetWindowTextA(window, caption, sizeof caption);
    return caption;
}

HWND WaitForMessage(const char* part) {
    return WaitForProgramWindowWhere("#32770", [&](HWND box) {
        HWND text = GetDlgItem(box, MessageTextId);
        return text != nullptr && ControlText(text).find(part) != std::string::npos;
    });
}

void Answer(HWND box, int button) {
    Click(box, button);
    WaitUntil([&] { return !IsWindow(box); });
}

// Page 1: a cell with a name for each of the eight files that are there, whatever they hold;
// once a file is gone its cell is blank and the others stay.
void CheckHoles(const Fixture& fixture) {
    PageLayout layout = Layout();
    GoToPage(1);
    ClipboardCopy copy = CopyPage();
    if (!Check(copy.picture != nullptr, "page 1: Copy Page gives the page picture")) return;
    std::string missing;
    for (int cell = 0; cell < CellsPerPage; ++cell)
        if (!HasNamedCell(*copy.picture, layout.Cell(cell))) missing += " " + std::to_string(cell + 1);
    Check(missing.empty(), ("page 1: each of the 8 awkward files (empty, truncated, random, accented and "
                            "non-ANSI names) has a white cell with a name; not:" + missing).c_str());

    // Each cell's file, as "Delete File" names it (and answered No): all eight files, each by a
    // path that opens, the one outside the ANSI code page by its short name.
    std::vector<std::wstring> found;
    std::string unopenable;
    for (int cell = 0; cell < CellsPerPage; ++cell) {
        ClickInto(layout.Cell(cell));
        PostMessageA(mainWindow, WM_KEYDOWN, VK_DELETE, 0x01530001);
        PostMessageA(mainWindow, WM_KEYUP, VK_DELETE, 0xC1530001);
        HWND ask = WaitForMessage("Are you sure you want to delete");
        if (ask == nullptr) {
            unopenable += " cell " + std::to_string(cell + 1) + " (no question)";
            continue;
        }
        std::string text = ControlText(GetDlgItem(ask, MessageTextId));
        Answer(ask, IDNO);
        std::string path = text.substr(text.find_last_of('\n') + 1);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) unopenable += " " + path;
        else CloseHandle(file);
        wchar_t longPath[MAX_PATH] = L"";
        if (GetLongPathNameW(Wide(path).c_str(), longPath, MAX_PATH) > 0) {
            const wchar_t* name = wcsrchr(longPath, L'\\');
            found.push_back(name != nullptr ? name + 1 : longPath);
        }
    }
    Check(unopenable.empty(), ("page 1: every cell's file opens by the path the catalog has for it; not:" +
                               unopenable).c_str());
    const wchar_t* const expected[] = {L"caf\u00e9 cr\u00e8me.dst", L"empty.dst", L"empty.hus", L"empty.pes",
                                       L"random.pcs", L"truncated.pes", L"\u00f1and\u00fa.pes", L"\u65e5\u672c.exp"};
    int matched = 0;
    for (const wchar_t* name : expected)
        for (const std::wstring& f : found) matched += lstrcmpiW(f.c_str(), name) == 0;
    CheckEqual(matched, AwkwardFiles,
               "page 1: the cells are the eight files of the folder, the Japanese name among them (by its short name)");

    Command(CMD_ACTUAL_SIZE, 1);
    std::string blank;
    for (int page = 1; page <= AwkwardFiles; ++page) {
        ClipboardCopy shown = CopyPage();
        RECT body = {layout.Left(), layout.CellsTop(), layout.Right(), layout.Bottom()};
        if (shown.picture == nullptr || CountPixels(*shown.picture, body).ink < 50)
            blank += " " + std::to_string(page);
        Command(CMD_NEXT_PAGE);
    }
    Check(blank.empty(), ("Actual Size: each awkward file's page shows its design or its message; blank:" +
                          blank).c_str());
    Command(CMD_ACTUAL_SIZE, 1);

    GoToPage(1);
    if (!Check(DeleteFileW(fixture.randomFile.c_str()) != FALSE, "random.pcs is deleted behind the catalog's back"))
        return;
    Command(CMD_NEXT_PAGE);
    Command(CMD_PREVIOUS_PAGE);
    copy = CopyPage();
    if (copy.picture == nullptr) return;
    int named = 0, blankCells = 0;
    for (int cell = 0; cell < CellsPerPage; ++cell) {
        RECT box = layout.Cell(cell);
        named += HasNamedCell(*copy.picture, box);
        blankCells += IsBlankCell(CountPixels(*copy.picture, Inside(box, 0.05, 0.05)));
    }
    Check(named == CellsPerPage - 1 && blankCells == 1,
          ("page 1 after random.pcs vanished: one blank cell, 7 named (" + std::to_string(named) + " named, " +
           std::to_string(blankCells) + " blank)").c_str());
}

void PostDoubleClick(const RECT& cell) {
    LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    PostMessageA(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(mainWindow, WM_LBUTTONUP, 0, at);
    PostMessageA(mainWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageA(mainWindow, WM_LBUTTONUP, 0, at);
}

// Page 2 holds many-colours.dst, pair-a.hus and pair-b.hus (no program, no association): after
// pair-a was selected and Del asked about it, or the Edit menu named it, a double click on pair-b
// asks about pair-b.
void CheckDoubleClick() {
    PageLayout layout = Layout();
    GoToPage(2);
    const char* ways[] = {"Del", "the Edit menu"};
    for (const char* way : ways) {
        ClickInto(layout.Cell(1));
        if (strcmp(way, "Del") == 0) {
            PostMessageA(mainWindow, WM_KEYDOWN, VK_DELETE, 0x01530001);
            PostMessageA(mainWindow, WM_KEYUP, VK_DELETE, 0xC1530001);
            HWND ask = WaitForMessage("Are you sure you want to delete");
            if (!Check(ask != nullptr, "Del on pair-a.hus asks before deleting")) return;
            std::string text = ControlText(GetDlgItem(ask, MessageTextId));
            CharLowerA(&text[0]);
            Check(text.find("pair-a.hus") != std::string::npos, "and names pair-a.hus");
            Answer(ask, IDNO);
        } else {
            Send(mainWindow, WM_INITMENU, WPARAM(GetMenu(mainWindow)), 0);
        }
        PostDoubleClick(layout.Cell(2));
        HWND box = WaitForMessage("Would you like to adjust your settings?");
        std::string caption = box != nullptr ? Caption(box) : "(no message box)";
        Check(lstrcmpiA(caption.c_str(), "Edit pair-b.hus") == 0,
              ("after pair-a.hus was selected and " + std::string(way) +
               " named it, a double click on pair-b.hus asks \"Edit pair-b.hus\": " + caption)
                  .c_str());
        if (box != nullptr) Answer(box, IDNO);
    }
}

// Ink of the title line, left of the page number: how many rows of it, and how far right it
// reaches against where the texts at the right begin.
struct TitleInk {
    int rows = 0, right = -1, rightTextLeft = -1;
};

TitleInk MeasureTitle(const Canvas& picture, const PageLayout& layout) {
    TitleInk ink;
    int top = layout.Left(), bottom = layout.Left() + layout.Px(230);
    auto inked = [&](int x, int y) {
        Rgb c = picture.At(x, y);
        return c != StockGrey && Lowest(c) < 160;
    };
    // The texts at the right: the first inked column of the band scanning left from the right
    // edge until a gap of a quarter inch.
    int x = layout.Right() - 1, gap = 0;
    for (; x > layout.Left() && gap < layout.Px(250); --x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y) any = inked(x, y);
        if (any) {
            ink.rightTextLeft = x;
            gap = 0;
        } else if (ink.rightTextLeft >= 0) {
            ++gap;
        }
    }
    int titleEnd = ink.rightTextLeft >= 0 ? ink.rightTextLeft - layout.Px(250) : layout.Right();
    for (int y = top; y < bottom; ++y) {
        bool any = false;
        for (int c = layout.Left(); c < titleEnd; ++c)
            if (inked(c, y)) {
                any = true;
                if (c > ink.right) ink.right = c;
            }
        ink.rows += any;
    }
    return ink;
}

// The long folder's page: its title is at least two thirds of the title font's size (12 points;
// some 11 pixels of ink at 96 pixels per inch), and ends a clear gap left of the text at the right.
void CheckLongTitle(const char* view, const std::string& picture) {
    PageLayout layout = Layout();
    ClipboardCopy copy = CopyPage();
    if (!Check(copy.picture != nullptr, "the long folder's page is copied")) return;
    copy.picture->SaveBmp(picture.c_str());
    TitleInk ink = MeasureTitle(*copy.picture, layout);
    int legible = layout.Px(12 * 1000 / 72) * 2 / 3 * 3 / 4; // cap height of two thirds of 12 pt
    char what[300];
    snprintf(what, sizeof what,
             "%s: the 200-character folder's title stays legible (%d rows of ink, at least %d) and inside its "
             "box (ends at %d, the right-hand text starts at %d)",
             view, ink.rows, legible, ink.right, ink.rightTextLeft);
    Check(ink.rows >= legible && ink.right > layout.Left() && ink.right < layout.Left() + (layout.Right() - layout.Left()) * 3 / 4 + 2 &&
              (ink.rightTextLeft < 0 || ink.right < ink.rightTextLeft - layout.Px(100)),
          what);
}

// The colour list of many-colours.dst (cell 1 of page 2, the Color Breaks summary) stays inside
// its cell: the space between it and the next cell stays grey.
void CheckColourList(const std::string& shots) {
    PageLayout layout = Layout();
    GoToPage(2);
    ClipboardCopy copy = CopyPage();
    if (!Check(copy.picture != nullptr, "page 2 is copied")) return;
    copy.picture->SaveBmp((shots + "\\awkward-colours.bmp").c_str());
    RECT cell = layout.Cell(0), next = layout.Cell(1);
    RECT gap = {cell.right + 2, cell.top, next.left - 2, cell.bottom};
    PixelCounts counts = CountPixels(*copy.picture, gap);
    Check(HasNamedCell(*copy.picture, cell), "many-colours.dst has its cell");
    char what[200];
    snprintf(what, sizeof what, "its list of 100 colour changes stays inside the cell (%d of %d pixels of the gap grey)",
             counts.grey, counts.all);
    Check(counts.all > 0 && counts.grey == counts.all, what);
    // The list ends a visible margin short of the cell's right edge... and is there at all.
    RECT list = {(cell.left + cell.right) / 2, cell.top, cell.right, cell.bottom - (cell.bottom - cell.top) / 4};
    Check(CountPixels(*copy.picture, list).ink > 200, "the colour list is drawn");
    Command(CMD_ACTUAL_SIZE, 1);
    Command(CMD_ZOOM_75);
    copy = CopyPage();
    if (copy.picture != nullptr) copy.picture->SaveBmp((shots + "\\awkward-wide.bmp").c_str());
    Command(CMD_ZOOM_100);
    Command(CMD_ACTUAL_SIZE, 1);
}

std::unique_ptr<Canvas> ClientShot() {
    LetItPaint();
    RECT client;
    GetClientRect(mainWindow, &client);
    MapWindowPoints(mainWindow, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return SteadyScreenCanvas(client);
}

void Key(WPARAM key) {
    Send(mainWindow, WM_KEYDOWN, key, 1);
    Send(mainWindow, WM_KEYUP, key, 0xC0000001);
}

void Wheel(int notches, bool shift) {
    RECT client;
    GetClientRect(mainWindow, &client);
    POINT middle = {client.right / 2, client.bottom / 2};
    ClientToScreen(mainWindow, &middle);
    WPARAM wParam = MAKEWPARAM(shift ? MK_SHIFT : 0, WORD(short(-WHEEL_DELTA * notches)));
    Send(mainWindow, WM_MOUSEWHEEL, wParam, MAKELPARAM(middle.x, middle.y));
}

// The wheel: one notch down scrolls as far as the down arrow, with Shift as far as the right
// arrow; back up returns to the top.
void CheckWheel() {
    GoToPage(1);
    SetWindowPos(mainWindow, HWND_TOP, 20, 10, 600, 500, SWP_NOACTIVATE);
    Command(CMD_ZOOM_100);
    std::unique_ptr<Canvas> top = ClientShot();
    Key(VK_DOWN);
    std::unique_ptr<Canvas> arrow = ClientShot();
    Key(VK_UP);
    Wheel(1, false);
    std::unique_ptr<Canvas> wheel = ClientShot();
    if (!Check(top && arrow && wheel, "the window is captured")) return;
    Check(!arrow->SameAs(*top), "the down arrow scrolls the page");
    Check(wheel->SameAs(*arrow), "one wheel notch down scrolls the page as far as the down arrow");
    Wheel(-1, false);
    Check(ClientShot()->SameAs(*top), "one notch up scrolls back to the top");
    Key(VK_RIGHT);
    arrow = ClientShot();
    Key(VK_LEFT);
    Wheel(1, true);
    wheel = ClientShot();
    Check(!arrow->SameAs(*top) && wheel->SameAs(*arrow),
          "with Shift, a notch scrolls the page sideways as far as the right arrow");
    Wheel(-1, true);
    SetWindowPos(mainWindow, HWND_TOP, 20, 10, 1000, 980, SWP_NOACTIVATE);
}

// "Table Of Contents": every visible item's text ends inside its rectangle (a name cut short
// runs to the rectangle's right edge).
void CheckTableOfContents(const std::string& shots) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_TABLE_OF_CONTENTS, 1), 0);
    HWND dialog = WaitForProgramWindow("#32770", "Table Of Contents");
    if (!Check(dialog != nullptr, "Ctrl+T opens \"Table Of Contents\"")) return;
    HWND tree = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
    if (!Check(tree != nullptr, "it shows the catalog's tree")) return;
    // Every folder open, so the long and the short names show.
    for (HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item != nullptr;) {
        Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        HTREEITEM child = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        item = child != nullptr ? child : nullptr;
        // Down the first children: the folders above the catalog's own.
        if (child != nullptr) {
            HTREEITEM sibling = child;
            while (sibling != nullptr) {
                Send(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(sibling));
                sibling = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(sibling)));
            }
        }
    }
    Send(tree, TVM_SELECTITEM, TVGN_CARET, 0);
    RedrawWindow(tree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT treeRect;
    GetWindowRect(tree, &treeRect);
    std::unique_ptr<Canvas> shot = SteadyScreenCanvas(treeRect);
    if (shot) shot->SaveBmp((shots + "\\awkward-contents.bmp").c_str());
    RemoteBlock remote(sizeof(RECT));
    int checked = 0;
    std::string cut;
    for (HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
         item != nullptr && shot != nullptr;
         item = reinterpret_cast<HTREEITEM>(Send(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)))) {
        RECT rect = {};
        memcpy(&rect, &item, sizeof item);
        if (!remote.Write(&rect) || !Send(tree, TVM_GETITEMRECT, TRUE, remote.Address()) || !remote.Read(&rect)) continue;
        POINT corner = {0, 0};
        ClientToScreen(tree, &corner);
        int dx = corner.x - treeRect.left, dy = corner.y - treeRect.top;
        RECT inTree = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        if (inTree.right > shot->Width() || inTree.bottom > shot->Height() || inTree.right - inTree.left < 4) continue;
        Rgb background = shot->At(inTree.left, inTree.top);
        RECT edge = {inTree.right - 2, inTree.top + 1, inTree.right, inTree.bottom - 1};
        int inked = shot->Count(edge, [&](const Rgb& c) { return c != background; });
        ++checked;
        if (inked > 0) cut += " item " + std::to_string(checked);
    }
    Check(checked >= 5 && cut.empty(),
          ("\"Table Of Contents\": every name ends inside its rectangle (" + std::to_string(checked) +
           " items looked at; cut:" + cut + ")").c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindow(dialog); });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: test_awkward_files PROGRAM.exe CORPUS SCRATCH SCREENSHOTS\n");
        return 2;
    }
    std::string source = FullPath(argv[1]), corpus = FullPath(argv[2]), scratch = FullPath(argv[3]),
                shots = FullPath(argv[4]);
    if (!CheckDisplay()) return Finish();
    CreateDirectoryA(shots.c_str(), nullptr);
    Fixture fixture;
    if (!Check(MakeFixture(corpus, scratch, fixture), "the scratch folder of awkward files is made")) return Finish();

    if (LaunchProgram(source, scratch, fixture.designs) && SelectAllFiles(TotalFiles)) {
        SetWindowPos(mainWindow, HWND_TOP, 20, 10, 1000, 980, SWP_NOACTIVATE);
        Command(CMD_LAST_PAGE);
        CheckEqual(ShownPage(), PageCount, "the catalog has 3 pages: awkward, colours, the long folder");
        CheckLongTitle("Summary", shots + "\\awkward-long-title.bmp");
        Command(CMD_ACTUAL_SIZE, 1);
        CheckLongTitle("Actual Size", shots + "\\awkward-long-title-actual-size.bmp");
        Command(CMD_ACTUAL_SIZE, 1);
        CheckColourList(shots);
        CheckDoubleClick();
        CheckTableOfContents(shots);
        CheckWheel();
        GoToPage(1);
        LetItPaint();
        Check(SaveScreenshot(mainWindow, (shots + "\\awkward-files.bmp").c_str()), "screenshot saved");
        CheckHoles(fixture);
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        Check(WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0, "the program ends");
    }
    EndProgram();
    return Finish();
}
