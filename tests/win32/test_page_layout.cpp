// "Page Layout" in the real Wren-Catalog+.exe, driven from outside. The program is started twice
// over a folder of 12 designs. The first start has a settings file with Rows 15, a left margin of
// 1.234 inches and Landscape: the page is turned at start-up, and the dialog shows the rows as
// 10 and every length with two significant digits and an inch sign; "Save Settings" writes the
// fields as they stand. The second start has a plain 4 x 2 layout: a design on page 2 is selected,
// the preview follows the fields, and OK with 1 row numbers the catalog again around the selected
// design. Needs a display and a default printer (the system page-setup dialog needs one).
// Usage: test_page_layout PROGRAM.exe SCRATCH SCREENSHOTS
//   SCRATCH holds the designs folder; the program, catsvc.dll and the settings file go beside it.
//   SCREENSHOTS receives page-layout.bmp.
#include <windows.h>

#include <dlgs.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>

#include "program_driver.h"

namespace {

const int DesignCount = 12;
const char DialogTitle[] = "Page Layout";

HWND OpenPageLayout() {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_PAGE_LAYOUT, 0), 0);
    HWND dialog = WaitForDialogWith(DialogTitle, IDC_LAYOUT_ROWS, 0, StartLimitMs);
    if (dialog == nullptr) EnumWindows(ListVisibleWindow, 0);
    Check(dialog != nullptr,
          "\"Page Layout...\" opens the \"Page Layout\" dialog with the summary grid's fields");
    return dialog;
}

bool CloseWith(HWND dialog, int button, const char* what) {
    Click(dialog, button);
    return Check(WaitUntil([&] { return !IsWindow(dialog); }), what);
}

std::string Field(HWND dialog, int id) {
    return ControlText(GetDlgItem(dialog, id));
}

bool CheckField(HWND dialog, int id, const char* expected, const char* what) {
    std::string text;
    bool ok = WaitUntil([&] { return (text = Field(dialog, id)) == expected; }, 3000);
    if (!ok) printf("     the field shows \"%s\", expected \"%s\"\n", text.c_str(), expected);
    return Check(ok, what);
}

// The sample page as it is on the screen: white paper with the preview drawn on it.
std::unique_ptr<Canvas> SamplePage(HWND dialog) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Send(dialog, WM_NULL, 0, 0);
    RECT page;
    if (!GetWindowRect(GetDlgItem(dialog, rct1), &page)) return nullptr;
    return SteadyScreenCanvas(page);
}

int Ink(const Canvas& page) {
    return page.Count(RECT{0, 0, page.Width(), page.Height()}, [](const Rgb& c) { return Lowest(c) < 200; });
}
int Coloured(const Canvas& page) {
    return page.Count(RECT{0, 0, page.Width(), page.Height()}, IsColoured);
}

// The first start: what the settings file says, as the page and the dialog show it, and Save.
void CheckSavedValues(const std::string& ini) {
    ClipboardCopy page = CopyPage();
    if (Check(page.picture != nullptr, "Copy Page gives the page picture"))
        Check(page.picture->Width() > page.picture->Height(),
              "Landscape in the settings file turns the paper at start-up: the page is wider than tall");

    HWND dialog = OpenPageLayout();
    if (dialog == nullptr) return;
    CheckField(dialog, IDC_LAYOUT_ROWS, "9", "Rows 15 in the settings file shows as 9");
    CheckField(dialog, IDC_LAYOUT_COLUMNS, "2", "Columns shows the settings file's 2");
    CheckField(dialog, edt4, "1.2\"",
               "a left margin of 1.234 inches shows as 1.2\" (two significant digits)");
    CheckField(dialog, edt5, "0.5\"", "the top margin shows as 0.5\"");
    CheckField(dialog, IDC_LAYOUT_ROW_SPACE, "0.1\"", "Space Between Rows shows as 0.1\"");
    Check(IsDlgButtonChecked(dialog, rad2) == BST_CHECKED, "Landscape is checked, as the settings file says");
    Check(IsDlgButtonChecked(dialog, IDC_LAYOUT_COLOR_BREAKS) == BST_CHECKED,
          "\"Color Breaks\" is checked (the default summary data)");

    // Typed values as the fields take them once left.
    const struct {
        int id;
        const char* typed;
        const char* shown;
        const char* what;
    } typed[] = {
        {IDC_LAYOUT_ROWS, "15", "9", "Rows typed as 15 becomes 9 when the field is left"},
        {IDC_LAYOUT_ROWS, "0", "1", "Rows typed as 0 becomes 1"},
        {IDC_LAYOUT_COLUMNS, "10", "10", "Columns typed as 10 stays 10"},
        {IDC_LAYOUT_COLUMN_SPACE, "0.25", "0.25\"", "Space Between Columns typed as 0.25 shows as 0.25\""},
        {IDC_LAYOUT_ROW_SPACE, "1.234", "1.2\"", "Space Between Rows typed as 1.234 shows as 1.2\""},
        {edt6, "0.75", "0.75\"", "a right margin typed as 0.75 shows as 0.75\" when left"},
    };
    for (const auto& field : typed) {
        TypeInto(dialog, field.id, field.typed);
        LeaveField(dialog, field.id);
        CheckField(dialog, field.id, field.shown, field.what);
    }

    // "Save Settings" stores the fields as they stand, letters too.
    TypeInto(dialog, IDC_LAYOUT_ROWS, "abc");
    Click(dialog, IDC_LAYOUT_SEW_SUMMARY);
    Click(dialog, IDC_LAYOUT_SAVE);
    HWND box = WaitForDialogWith("Settings Saved", MessageTextId, 0, StepLimitMs);
    if (Check(box != nullptr, "\"Save Settings\" shows the \"Settings Saved\" message")) {
        Check(ControlText(GetDlgItem(box, MessageTextId)) == "Your page settings have been saved.",
              "it says \"Your page settings have been saved.\"");
        CloseWith(box, IDOK, "its OK closes the message");
    }
    Check(IsWindow(dialog) != FALSE, "the dialog stays open after saving");
    const struct {
        const char* key;
        const char* value;
    } saved[] = {
        {"Rows", "abc"},
        {"Columns", "10"},
        {"Space Between Rows", "1.2\""},
        {"Space Between Columns", "0.25\""},
        {"Left Margin", "1.2\""},
        {"Right Margin", "0.75\""},
        {"Top Margin", "0.5\""},
        {"Bottom Margin", "0.5\""},
        {"Orientation", "Landscape"},
        {"DataDisplayOption", "Sew Summary"},
    };
    for (const auto& value : saved) {
        std::string stored = IniValue(ini, "PageSetup", value.key);
        std::string what = std::string("the settings file holds ") + value.key + " = " + value.value;
        if (stored != value.value) printf("     it holds \"%s\"\n", stored.c_str());
        Check(stored == value.value, what.c_str());
    }
    if (CloseWith(dialog, IDCANCEL, "Cancel closes the dialog") && page.picture != nullptr) {
        ClipboardCopy after = CopyPage();
        Check(after.picture != nullptr && after.picture->Width() == page.picture->Width() &&
                  after.picture->Height() == page.picture->Height(),
              "saved but cancelled: the page keeps its size and layout");
    }
}

// The second start: the preview, a screenshot, and OK around a selected design.
void CheckLayoutChange(const std::string& shots) {
    PageLayout layout = {ScreenPixelsPerInch()};
    Command(CMD_NEXT_PAGE);
    CheckEqual(ShownPage(), 2, "the catalog of 12 designs in 4 x 2 shows its page 2");
    // The third cell of page 2 holds the 11th design (index 10).
    ClickInto(layout.Cell(2));

    HWND dialog = OpenPageLayout();
    if (dialog == nullptr) return;
    std::unique_ptr<Canvas> grid = SamplePage(dialog);
    if (Check(grid != nullptr, "the sample page can be read from the screen")) {
        Check(Ink(*grid) >= 50 && Coloured(*grid) >= 10,
              "the sample page shows the preview: a header and the sample design in colour in its cells");
    }
    SaveScreenshot(dialog, (shots + "\\page-layout.bmp").c_str());
    TypeInto(dialog, IDC_LAYOUT_ROWS, "1");
    std::unique_ptr<Canvas> oneRow = SamplePage(dialog);
    if (grid != nullptr && oneRow != nullptr) {
        int before = Coloured(*grid), after = Coloured(*oneRow);
        printf("     coloured preview pixels: %d with 4 rows, %d with 1 row\n", before, after);
        Check(after != before, "the preview follows Rows as it is typed");
    }
    if (!CloseWith(dialog, IDOK, "OK closes the dialog")) return;
    // 2 cells a page now: the 11th design is on page 6, selected, so Actual Size shows it.
    CheckEqual(ShownPage(), 6,
               "OK with 1 x 2 numbers the catalog again and shows the selected design's page");
    Command(CMD_ACTUAL_SIZE, 1);
    CheckEqual(ShownPage(), 11, "the design stays selected: Actual Size shows it (page 11)");
    Command(CMD_ACTUAL_SIZE, 1);
    CheckEqual(ShownPage(), 6, "and back in Summary it is page 6 again");
    Command(CMD_LAST_PAGE);
    CheckEqual(ShownPage(), 6, "12 designs at 2 a page make 6 pages");
}

void CloseProgram() {
    PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0,
          "the program ends after WM_CLOSE");
    EndProgram();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: test_page_layout PROGRAM.exe SCRATCH SCREENSHOTS\n");
        return 2;
    }
    std::string source = FullPath(argv[1]), scratch = FullPath(argv[2]), shots = FullPath(argv[3]);
    std::string designs = scratch + "\\designs", ini = scratch + "\\Wren-Tools.ini";
    if (!CheckDisplay()) return Finish();
    Check(FilesIn(designs, "*.*") == DesignCount, "the designs folder holds 12 designs");

    // LaunchProgram writes a new settings file; the first start needs one of its own.
    if (CopyInto(source, scratch, "Wren-Catalog+.exe") &&
        CopyInto(FolderOf(source) + "\\catsvc.dll", scratch, "catsvc.dll") && WriteSettings(ini, designs) &&
        WriteIniValue(ini, "PageSetup", "Rows", "15") &&
        WriteIniValue(ini, "PageSetup", "Left Margin", "1.234") &&
        WriteIniValue(ini, "PageSetup", "Orientation", "Landscape") &&
        Check(StartProgram(scratch + "\\Wren-Catalog+.exe", scratch),
              "the program starts with Rows 15 and Landscape")) {
        WaitUntil(
            [] {
                return (mainWindow = FindProcessWindow(program.dwProcessId, "Wren-Catalog Plus",
                                                       "Wren-Catalog", false)) != nullptr;
            },
            StartLimitMs);
        if (Check(mainWindow != nullptr, "its main window appears") && SelectAllFiles(DesignCount))
            CheckSavedValues(ini);
        CloseProgram();
    }

    if (LaunchProgram(source, scratch, designs) && SelectAllFiles(DesignCount)) {
        SetWindowPos(mainWindow, HWND_TOP, 20, 10, 1000, 980, SWP_NOACTIVATE);
        CheckLayoutChange(shots);
        CloseProgram();
    }
    EndProgram();
    return Finish();
}
