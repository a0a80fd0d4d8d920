// The File menu's print commands in the real Wren-Catalog+.exe, printed on a real printer: the
// CUPS queue "PDF" of cups-pdf, which Wine lists as a printer. Two steps, run by
// test_printing.sh:
//   test_printing print PROGRAM SCRATCH PDFFOLDER  drives the program through the print dialogs
//       (the program's own with the Print Resolution track bar, the system's for the table of
//       contents) and copies each PDF cups-pdf writes into SCRATCH as <job>.pdf; a cancelled job
//       must leave none. It also saves the screen's picture of page 1 (Copy Page).
//   test_printing check SCRATCH  reads the pages of those PDFs, turned into <job>-<n>.ppm by
//       pdftoppm and into <job>.txt by pdftotext, and checks their count, the header texts, the
//       design cells against the screen's page, the order of the copies and a design printed at
//       its actual size.
// The scratch catalog: 26 designs in one folder, four summary pages of 4 x 2 cells (8, 8, 8, 2).
#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/type_handlers.h"
#include "program_driver.h"

namespace {

const int DesignCount = 26;
const int PageCount = 4;
const DWORD PrintLimitMs = 120000; // a job of twelve pages through CUPS and Ghostscript
// The first design of the catalog, printed at actual size.
const char* const ActualSizeDesign = "convkit-lobster-a";

// The PDF files in `folder`.
std::set<std::string> PdfFiles(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*.pdf").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    for (BOOL more = TRUE; more; more = FindNextFileA(find, &data)) names.insert(data.cFileName);
    FindClose(find);
    return names;
}

// A PDF file is finished when its last bytes carry the end-of-file marker.
bool PdfComplete(const std::string& path) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(path.c_str(), &size);
    if (bytes == nullptr) return false;
    std::string tail(reinterpret_cast<char*>(bytes) + (size > 32 ? size - 32 : 0), reinterpret_cast<char*>(bytes) + size);
    free(bytes);
    return tail.find("%%EOF") != std::string::npos;
}

// The job number in cups-pdf's name of a file, "<title>-job_<n>.pdf"; 0 without one.
long JobNumber(const std::string& name) {
    size_t at = name.rfind("job_");
    return at == std::string::npos ? 0 : atol(name.c_str() + at + 4);
}

// Waits for a new finished PDF in `folder` besides `before` and copies the earliest job's one to
// `target`.
bool TakeNewPdf(const std::string& folder, const std::set<std::string>& before, const std::string& target) {
    std::string found;
    WaitUntil(
        [&] {
            for (const std::string& name : PdfFiles(folder))
                if (!before.count(name) && PdfComplete(folder + "\\" + name) &&
                    (found.empty() || JobNumber(name) < JobNumber(found)))
                    found = name;
            return !found.empty();
        },
        PrintLimitMs);
    if (found.empty()) return false;
    return CopyFileA((folder + "\\" + found).c_str(), target.c_str(), FALSE) != 0;
}

void SetText(HWND dialog, int id, const char* text) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        StepLimitMs, &answer);
}

bool Checked(HWND dialog, int id) { return Send(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND dialog, int id, bool on) {
    if (Checked(dialog, id) != on) Send(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Opens Print Summary's dialog: the program's own, with the Print Resolution track bar.
HWND OpenSummaryDialog(const char* what) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_PRINT_SUMMARY, 0), 0);
    HWND dialog = WaitForDialogWith("Print", IDC_PRINT_RESOLUTION, 0, StepLimitMs);
    Check(dialog != nullptr, (std::string(what) + ": Print Summary opens \"Print\" with the Print Resolution track bar").c_str());
    return dialog;
}

// OK, then the job to its end: the main window enabled again and the status window gone.
bool RunJob(HWND dialog, const char* what) {
    Send(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    bool ended = WaitUntil(
        [&] {
            return !IsWindow(dialog) && IsWindowEnabled(mainWindow) &&
                   FindDialogWith("Printing Catalog", IDC_PRINTING_PAGE) == nullptr;
        },
        PrintLimitMs);
    return Check(ended, (std::string(what) + ": the job ends, the main window enabled, the status window gone").c_str());
}

void PrintAll(const std::string& scratch, const std::string& pdfFolder) {
    std::set<std::string> before = PdfFiles(pdfFolder);
    HWND dialog = OpenSummaryDialog("all pages");
    if (dialog == nullptr) return;
    HWND track = GetDlgItem(dialog, IDC_PRINT_RESOLUTION);
    Check(Send(track, TBM_GETRANGEMIN, 0, 0) == 1 && Send(track, TBM_GETRANGEMAX, 0, 0) == 6,
          "all pages: the track bar runs from 1 (High) to 6 (Low)");
    CheckEqual(long(Send(track, TBM_GETPOS, 0, 0)), 1, "all pages: with no saved choice it stands at High");
    Check(Checked(dialog, rad3), "all pages: in the Summary view \"Pa&ges\" is chosen, the current page offered");
    CheckEqual(atoi(ControlText(GetDlgItem(dialog, edt1)).c_str()), 1, "all pages: from page 1");
    CheckEqual(atoi(ControlText(GetDlgItem(dialog, edt2)).c_str()), 1, "all pages: to page 1");
    Send(track, TBM_SETPOS, TRUE, 3);
    Send(GetDlgItem(dialog, rad1), BM_CLICK, 0, 0);
    Check(Checked(dialog, rad1), "all pages: \"&All\" is chosen");
    if (!RunJob(dialog, "all pages")) return;
    CheckEqual(atoi(IniValue(scratch + "\\Wren-Tools.ini", "PageSetup", "Print Quality").c_str()), 3,
               "all pages: OK saves the track bar's position as PageSetup \"Print Quality\"");
    Check(TakeNewPdf(pdfFolder, before, scratch + "\\all.pdf"), "all pages: cups-pdf writes the document");
}

// Pages 2 to 4, three copies, collated or not.
void PrintCopies(const std::string& scratch, const std::string& pdfFolder, bool collate) {
    const char* what = collate ? "3 copies collated" : "3 copies uncollated";
    std::set<std::string> before = PdfFiles(pdfFolder);
    HWND dialog = OpenSummaryDialog(what);
    if (dialog == nullptr) return;
    if (collate)
        CheckEqual(long(Send(GetDlgItem(dialog, IDC_PRINT_RESOLUTION), TBM_GETPOS, 0, 0)), 3,
                   "3 copies collated: the track bar opens where it was left");
    Send(GetDlgItem(dialog, rad3), BM_CLICK, 0, 0);
    SetText(dialog, edt1, "2");
    SetText(dialog, edt2, "4");
    SetText(dialog, edt3, "3");
    SetChecked(dialog, chx2, collate);
    if (!RunJob(dialog, what)) return;
    Check(TakeNewPdf(pdfFolder, before, scratch + (collate ? "\\collated.pdf" : "\\uncollated.pdf")),
          (std::string(what) + ": cups-pdf writes the document").c_str());
}

// Every page, three copies collated, cancelled when page 3 is printing; then the table of
// contents, through the system's own dialog: the first document after the cancelled job.
void PrintCancelled(const std::string& scratch, const std::string& designs, const std::string& pdfFolder) {
    std::set<std::string> before = PdfFiles(pdfFolder);
    HWND dialog = OpenSummaryDialog("cancel");
    if (dialog == nullptr) return;
    Send(GetDlgItem(dialog, rad1), BM_CLICK, 0, 0);
    SetText(dialog, edt3, "3");
    SetChecked(dialog, chx2, true);
    Send(GetDlgItem(dialog, IDC_PRINT_RESOLUTION), TBM_SETPOS, TRUE, 6); // Low, for the next dialog
    Send(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    HWND status = WaitForDialogWith("Printing Catalog", IDC_PRINTING_PAGE, 0, PrintLimitMs);
    if (!Check(status != nullptr, "cancel: the \"Printing Catalog\" window opens")) return;
    // The job's title is the catalog's folder, longer than the 29 characters the job shows.
    std::string title = ControlText(GetDlgItem(status, IDC_PRINTING_DOCUMENT));
    std::string folder = designs + "\\";
    for (char& c : folder)
        if (c == '/') c = '\\';
    Check(title.size() == 11 + 29 && title.rfind("Printing '", 0) == 0 && title.back() == '\'' &&
              lstrcmpiA(title.substr(10, 29).c_str(), folder.substr(0, 29).c_str()) == 0,
          ("cancel: it names the job by the first 29 characters of the folder, \"Printing '...'\": " + title).c_str());
    Check(ControlText(GetDlgItem(status, IDC_PRINTING_PRINTER)).find("to PDF on ") == 0,
          "cancel: and the printer (\"to PDF on ...\")");
    Check(!IsWindowEnabled(mainWindow), "cancel: the main window is disabled while the job runs");
    bool third = WaitUntil([&] { return ControlText(GetDlgItem(status, IDC_PRINTING_PAGE)) == "Printing page 3"; },
                           PrintLimitMs);
    Check(third, "cancel: the status window shows \"Printing page 3\"");
    Click(status, IDCANCEL);
    bool ended = WaitUntil([&] { return !IsWindow(status) && IsWindowEnabled(mainWindow); }, PrintLimitMs);
    Check(ended, "cancel: Cancel ends the job, the status window goes, the main window is enabled again");

    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_PRINT_CONTENTS, 0), 0);
    HWND contents = WaitForDialogWith("Print", IDOK, 0, StepLimitMs);
    if (!Check(contents != nullptr, "table of contents: Print Table Of Contents opens \"Print\"")) return;
    Check(GetDlgItem(contents, IDC_PRINT_RESOLUTION) == nullptr,
          "table of contents: the system's dialog, without the Print Resolution track bar");
    if (!RunJob(contents, "table of contents")) return;
    Check(TakeNewPdf(pdfFolder, before, scratch + "\\contents.pdf"), "table of contents: cups-pdf writes the document");
}

// The screen's picture of page 1, as Copy Page gives it, for the printed page to be held
// against: screen.ppm, and its pixels per inch in screen.txt.
void SaveScreenPage(const std::string& scratch) {
    ClipboardCopy copy = CopyPage();
    if (!Check(copy.picture != nullptr, "screen: Copy Page gives the picture of page 1")) return;
    const Canvas& picture = *copy.picture;
    std::string ppm = "P6 " + std::to_string(picture.Width()) + " " + std::to_string(picture.Height()) + " 255\n";
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            Rgb c = picture.At(x, y);
            ppm += char(c.red);
            ppm += char(c.green);
            ppm += char(c.blue);
        }
    WriteFileBytes(scratch + "\\screen.ppm", ppm.data(), ppm.size());
    WriteFileText(scratch + "\\screen.txt", std::to_string(ScreenPixelsPerInch()).c_str()); // at 100 %
}

// Cancel in the print dialog ends the command: no job, nothing disabled.
void DialogCancelled() {
    HWND dialog = OpenSummaryDialog("dialog cancelled");
    if (dialog == nullptr) return;
    Send(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    bool ended = WaitUntil([&] { return !IsWindow(dialog); });
    // A job would have started before the program answers a message sent after the Cancel.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(mainWindow, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, StepLimitMs, &answer);
    Check(ended && IsWindowEnabled(mainWindow) && FindDialogWith("Printing Catalog", IDC_PRINTING_PAGE) == nullptr,
          "dialog cancelled: no job starts and the main window stays enabled");
}

// The first design selected on its page, then Print Actual Size: the dialog offers that design's
// page alone, and opens with the track bar where the cancelled job left it (Low).
void PrintActualSize(const std::string& scratch, const std::string& pdfFolder) {
    std::set<std::string> before = PdfFiles(pdfFolder);
    ClickInto(PageLayout{ScreenPixelsPerInch()}.Cell(0));
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_ACTUAL_SIZE_PRINT, 0), 0);
    HWND dialog = WaitForDialogWith("Print", IDC_PRINT_RESOLUTION, 0, StepLimitMs);
    if (!Check(dialog != nullptr, "actual size: Print Actual Size opens \"Print\" with the track bar")) return;
    HWND track = GetDlgItem(dialog, IDC_PRINT_RESOLUTION);
    CheckEqual(long(Send(track, TBM_GETPOS, 0, 0)), 6, "actual size: the track bar opens at Low, as last saved");
    CheckEqual(atoi(IniValue(scratch + "\\Wren-Tools.ini", "PageSetup", "Print Quality").c_str()), 6,
               "actual size: Low is saved as Print Quality 6");
    Check(Checked(dialog, rad3), "actual size: \"Pa&ges\" is chosen");
    std::string from = ControlText(GetDlgItem(dialog, edt1)), to = ControlText(GetDlgItem(dialog, edt2));
    Check(atoi(from.c_str()) >= 1 && from == to, ("actual size: one page, the selected design's: " + from + " to " + to).c_str());
    Send(track, TBM_SETPOS, TRUE, 1);
    if (!RunJob(dialog, "actual size")) return;
    Check(TakeNewPdf(pdfFolder, before, scratch + "\\actual.pdf"), "actual size: cups-pdf writes the document");
}

int RunPrint(const std::string& program, const std::string& scratch, const std::string& pdfFolder) {
    if (!CheckDisplay()) return Finish();
    std::string designs = scratch + "\\designs";
    if (LaunchProgram(program, scratch, designs) && SelectAllFiles(DesignCount)) {
        SaveScreenPage(scratch);
        DialogCancelled();
        PrintAll(scratch, pdfFolder);
        PrintCopies(scratch, pdfFolder, true);
        PrintCopies(scratch, pdfFolder, false);
        PrintCancelled(scratch, designs, pdfFolder);
        PrintActualSize(scratch, pdfFolder);
        Check(ProgramRunning() && IsWindowEnabled(mainWindow), "the program runs on after the jobs");
    }
    EndProgram();
    return Finish();
}

// One page of a PDF as pdftoppm made it (binary PPM, 8 bits a channel).
struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    }
};

bool ReadPpm(const std::string& path, Page* page) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(path.c_str(), &size);
    if (bytes == nullptr) return false;
    int maximum = 0, used = 0;
    bool ok = sscanf(reinterpret_cast<char*>(bytes), "P6 %d %d %d%n", &page->width, &page->height, &maximum, &used) == 3 &&
              maximum == 255 && page->width > 0 && page->height > 0 &&
              size_t(used) + 1 + size_t(page->width) * page->height * 3 <= size;
    if (ok) page->rgb.assign(bytes + used + 1, bytes + used + 1 + size_t(page->width) * page->height * 3);
    free(bytes);
    return ok;
}

// The pages of `job`: <job>-1.ppm ... (or -01 ... when there are ten or more).
std::vector<Page> ReadPages(const std::string& scratch, const char* job) {
    std::vector<Page> pages;
    for (int n = 1;; ++n) {
        Page page;
        char name[64], padded[64];
        snprintf(name, sizeof name, "\\%s-%d.ppm", job, n);
        snprintf(padded, sizeof padded, "\\%s-%02d.ppm", job, n);
        if (!ReadPpm(scratch + name, &page) && !ReadPpm(scratch + padded, &page)) break;
        pages.push_back(std::move(page));
    }
    return pages;
}

// Cell `cell` of the printed 4 x 2 grid: half-inch margins, the header band (about half an inch)
// above the cells, a tenth of an inch between them, shrunk by `inset` of its size on each side.
RECT PrintedCell(const Page& page, int cell, double inset) {
    double dpiX = page.width / 8.27, dpiY = page.height / 11.69; // A4, cups-pdf's paper
    double left = 0.5 * dpiX, right = page.width - 0.5 * dpiX, top = 1.0 * dpiY, bottom = page.height - 0.5 * dpiY;
    double width = (right - left - 0.1 * dpiX) / LayoutColumns, height = (bottom - top - 3 * 0.1 * dpiY) / LayoutRows;
    int column = cell % LayoutColumns, row = cell / LayoutColumns;
    RECT box = {LONG(left + column * (width + 0.1 * dpiX)), LONG(top + row * (height + 0.1 * dpiY)), 0, 0};
    box.right = box.left + LONG(width);
    box.bottom = box.top + LONG(height);
    return Inside(box, inset, inset);
}

int CountIn(const Page& page, const RECT& box, bool (*test)(const Rgb&)) {
    int count = 0;
    for (int y = box.top; y < box.bottom && y < page.height; ++y)
        for (int x = box.left; x < box.right && x < page.width; ++x) count += test(page.At(x, y));
    return count;
}

bool Ink(const Rgb& c) { return Lowest(c) < 200; }

// Pixels that differ between two pages below the header band (whose date line may change).
int Differences(const Page& a, const Page& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int count = 0;
    for (int y = a.height / 10; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) count += a.At(x, y) != b.At(x, y);
    return count;
}

bool Same(const Page& a, const Page& b) { return Differences(a, b) * 200 < a.width * a.height; }
bool Different(const Page& a, const Page& b) { return Differences(a, b) * 100 > a.width * a.height; }

void CheckOrder(const std::vector<Page>& pages, const char* what, const int order[9]) {
    if (!CheckEqual(long(pages.size()), 9, (std::string(what) + ": nine pages, three copies of pages 2 to 4").c_str()))
        return;
    bool ok = true;
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 9; ++j)
            ok &= order[i] == order[j] ? Same(pages[i], pages[j]) : Different(pages[i], pages[j]);
    Check(ok, (std::string(what) + ": the pages come in the order of the copies").c_str());
}

// Where things are on a page, in inches from the top left corner of the page's content (the
// paper less its half-inch margins): A4, cups-pdf's paper, and so the screen page's paper too.
const double PaperWidth = 8.27, PaperHeight = 11.69, Margin = 0.5, HeaderBand = 0.5;

struct Inches {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    long pixels = 0, red = 0, green = 0, blue = 0; // the coloured pixels and their sums
    bool Found() const { return pixels > 0; }
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

// A picture of a page: its pixels per inch, and the pixel of the content's top left corner.
struct PageScale {
    double ppiX, ppiY, originX, originY;
};

PageScale PrintedScale(const Page& page) {
    double ppiX = page.width / PaperWidth, ppiY = page.height / PaperHeight;
    return PageScale{ppiX, ppiY, Margin * ppiX, Margin * ppiY};
}

// The screen page picture shows the content an eighth of an inch from its corner.
PageScale ScreenScale(double ppi) { return PageScale{ppi, ppi, ppi / 8, ppi / 8}; }

// The coloured pixels within `area` (inches from the content's corner).
Inches ColouredWithin(const Page& page, const PageScale& scale, const Inches& area) {
    Inches found;
    int x0 = int(scale.originX + area.left * scale.ppiX), x1 = int(scale.originX + area.right * scale.ppiX);
    int y0 = int(scale.originY + area.top * scale.ppiY), y1 = int(scale.originY + area.bottom * scale.ppiY);
    for (int y = y0 > 0 ? y0 : 0; y < y1 && y < page.height; ++y)
        for (int x = x0 > 0 ? x0 : 0; x < x1 && x < page.width; ++x) {
            Rgb c = page.At(x, y);
            if (!IsColoured(c)) continue;
            double across = (x - scale.originX) / scale.ppiX, down = (y - scale.originY) / scale.ppiY;
            if (across < found.left) found.left = across;
            if (down < found.top) found.top = down;
            if (across + 1 / scale.ppiX > found.right) found.right = across + 1 / scale.ppiX;
            if (down + 1 / scale.ppiY > found.bottom) found.bottom = down + 1 / scale.ppiY;
            found.pixels++;
            found.red += c.red;
            found.green += c.green;
            found.blue += c.blue;
        }
    return found;
}

// The share of the page's content that cell `cell` of the 4 x 2 grid lies in: a quarter of the
// width, half of the height below the header band.
Inches CellArea(int cell) {
    double width = (PaperWidth - 2 * Margin) / LayoutColumns, height = (PaperHeight - 2 * Margin - HeaderBand) / LayoutRows;
    Inches area;
    area.left = cell % LayoutColumns * width;
    area.right = area.left + width;
    area.top = HeaderBand + cell / LayoutColumns * height;
    area.bottom = area.top + height;
    return area;
}

bool Near(double a, double b, double within) { return a - b <= within && b - a <= within; }

// Page 1 on paper against page 1 on the screen: in every cell the design lies in the same place
// (a tenth of an inch) and shows the same thread colours (their average, within 40 of 255).
void CheckAgainstScreen(const std::string& scratch, const Page& printed) {
    Page screen;
    std::string ppiText;
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes((scratch + "\\screen.txt").c_str(), &size);
    if (bytes != nullptr) ppiText.assign(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    if (!Check(ReadPpm(scratch + "\\screen.ppm", &screen) && atoi(ppiText.c_str()) > 0,
               "screen: the picture of page 1 was saved"))
        return;
    PageScale onScreen = ScreenScale(atoi(ppiText.c_str())), onPaper = PrintedScale(printed);
    for (int cell = 0; cell < LayoutRows * LayoutColumns; ++cell) {
        Inches a = ColouredWithin(screen, onScreen, CellArea(cell)), b = ColouredWithin(printed, onPaper, CellArea(cell));
        char what[300];
        snprintf(what, sizeof what,
                 "page 1, cell %d: the design is where the screen shows it (screen %.2f,%.2f-%.2f,%.2f in; "
                 "paper %.2f,%.2f-%.2f,%.2f in)",
                 cell + 1, a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom);
        if (!Check(a.Found() && b.Found() && Near(a.left, b.left, 0.1) && Near(a.top, b.top, 0.1) &&
                       Near(a.right, b.right, 0.1) && Near(a.bottom, b.bottom, 0.1),
                   what))
            continue;
        long ar = a.red / a.pixels, ag = a.green / a.pixels, ab = a.blue / a.pixels;
        long br = b.red / b.pixels, bg = b.green / b.pixels, bb = b.blue / b.pixels;
        snprintf(what, sizeof what, "page 1, cell %d: in the screen's thread colours (screen %ld,%ld,%ld; paper %ld,%ld,%ld)",
                 cell + 1, ar, ag, ab, br, bg, bb);
        Check(Near(ar, br, 40) && Near(ag, bg, 40) && Near(ab, bb, 40), what);
    }
}

// The text pdftotext read from `job`.pdf, one string a page.
std::vector<std::string> ReadText(const std::string& scratch, const char* job) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes((scratch + "\\" + job + ".txt").c_str(), &size);
    std::vector<std::string> pages;
    if (bytes == nullptr) return pages;
    std::string text(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\f', start);
        if (end == std::string::npos) end = text.size();
        pages.push_back(text.substr(start, end - start));
    }
    return pages;
}

bool HasText(const std::string& text, const std::string& part) {
    std::string a = text, b = part;
    CharLowerA(&a[0]);
    CharLowerA(&b[0]);
    return a.find(b) != std::string::npos;
}

bool Dark(const Rgb& c) { return Highest(c) < 100; }

// Whether row or column `line` of `page` (from `from` to `to`) holds a dashed line some `length`
// pixels long: short runs of dark pixels, none more than a quarter of an inch from the next,
// stretching over most of that length.
bool DashedLine(const Page& page, bool row, int line, int from, int to, double length, double ppi) {
    int run = 0, start = -1, end = -1;
    for (int i = from; i <= to; ++i) {
        bool dark = i < to && Dark(row ? page.At(i, line) : page.At(line, i));
        if (dark) {
            ++run;
            continue;
        }
        if (run >= 1 && run <= 15) {
            if (start < 0 || i - run - end > ppi / 4) start = i - run; // a new stretch of dashes
            end = i;
            if (end - start >= length * 0.8) return true;
        }
        run = 0;
    }
    return false;
}

// The dotted rectangle the page draws round the stitches of a design `width` x `height` inches:
// the outermost dashed rows and columns below the header band, in inches.
Inches DashedRectangle(const Page& page, double width, double height) {
    PageScale scale = PrintedScale(page);
    int top = int(scale.originY + HeaderBand * 2 * scale.ppiY);
    Inches box;
    for (int y = top; y < page.height; ++y)
        if (DashedLine(page, true, y, 0, page.width, width * scale.ppiX, scale.ppiX)) {
            box.top = std::min(box.top, y / scale.ppiY);
            box.bottom = std::max(box.bottom, y / scale.ppiY);
        }
    for (int x = 0; x < page.width; ++x)
        if (DashedLine(page, false, x, top, page.height, height * scale.ppiY, scale.ppiY)) {
            box.left = std::min(box.left, x / scale.ppiX);
            box.right = std::max(box.right, x / scale.ppiX);
        }
    box.pixels = box.right > box.left && box.bottom > box.top;
    return box;
}

// The selected design on its own page at its real size: the dotted rectangle round its stitches
// spans the design's extents, within 1 % and a twentieth of an inch; the header names the file.
void CheckActualSize(const std::string& scratch) {
    std::vector<Page> pages = ReadPages(scratch, "actual");
    if (!CheckEqual(long(pages.size()), 1, "actual size: one page, the selected design's")) return;
    std::string path = scratch + "\\designs\\" + ActualSizeDesign + ".pes";
    int32_t result = 0;
    FileTypeId type = FileTypeOfPath(path.c_str());
    void* object = LoadDesign(type, path.c_str(), nullptr, &result, 0);
    if (!Check(object != nullptr, "actual size: the test reads the design's extents")) return;
    const DesignRect& extents = static_cast<const Design*>(object)->extents;
    double width = (extents.right - extents.left) / 254.0, height = (extents.bottom - extents.top) / 254.0;
    FreeDesignObject(type, object);
    Inches found = DashedRectangle(pages[0], width, height);
    char what[200];
    snprintf(what, sizeof what, "actual size: the design measures %.2f x %.2f in on paper, %.2f x %.2f in in the file",
             found.Width(), found.Height(), width, height);
    Check(found.Found() && Near(found.Width(), width, 0.05 + width * 0.01) &&
              Near(found.Height(), height, 0.05 + height * 0.01),
          what);
    std::vector<std::string> text = ReadText(scratch, "actual");
    Check(!text.empty() && HasText(text[0], ActualSizeDesign), "actual size: the header names the design's file");
}

int RunCheck(const std::string& scratch) {
    std::vector<Page> all = ReadPages(scratch, "all");
    if (CheckEqual(long(all.size()), PageCount, "all pages: the PDF has the catalog's four summary pages")) {
        for (int p = 0; p < PageCount; ++p) {
            int designs = p < PageCount - 1 ? 8 : DesignCount - 8 * (PageCount - 1);
            bool coloured = true, blank = true;
            for (int cell = 0; cell < LayoutRows * LayoutColumns; ++cell) {
                if (cell < designs)
                    coloured &= CountIn(all[p], PrintedCell(all[p], cell, 0.05), IsColoured) >= 20;
                else
                    blank &= CountIn(all[p], PrintedCell(all[p], cell, 0.15), Ink) == 0;
            }
            char what[160];
            snprintf(what, sizeof what, "all pages: page %d has colour in each of its %d design cells", p + 1, designs);
            Check(coloured, what);
            snprintf(what, sizeof what, "all pages: page %d leaves its other cells white", p + 1);
            if (designs < 8) Check(blank, what);
        }
        Check(Different(all[0], all[1]) && Different(all[1], all[2]), "all pages: the pages differ");
        CheckAgainstScreen(scratch, all[0]);
        std::vector<std::string> text = ReadText(scratch, "all");
        for (int p = 0; p < PageCount; ++p) {
            char number[32], what[100];
            snprintf(number, sizeof number, "Page %d of %d", p + 1, PageCount);
            snprintf(what, sizeof what, "all pages: page %d's header says \"%s\" and names the folder", p + 1, number);
            Check(int(text.size()) > p && HasText(text[p], number) && HasText(text[p], "designs"), what);
        }
    }
    const int collated[9] = {2, 3, 4, 2, 3, 4, 2, 3, 4}, uncollated[9] = {2, 2, 2, 3, 3, 3, 4, 4, 4};
    std::vector<Page> pages = ReadPages(scratch, "collated");
    CheckOrder(pages, "3 copies collated", collated);
    if (pages.size() == 9 && all.size() == size_t(PageCount))
        Check(Same(pages[0], all[1]) && Same(pages[2], all[3]), "3 copies collated: its pages are pages 2 and 4 of all");
    CheckOrder(ReadPages(scratch, "uncollated"), "3 copies uncollated", uncollated);
    // CUPS hands the jobs to cups-pdf in order: had the cancelled job been finished, its pages
    // would be the first document after it, where the table of contents must be.
    std::vector<Page> contents = ReadPages(scratch, "contents");
    if (CheckEqual(long(contents.size()), 1, "cancel: the first document after the cancelled job is the table of contents, one page"))
        CheckEqual(CountIn(contents[0], RECT{0, 0, contents[0].width, contents[0].height}, IsColoured), 0,
                   "table of contents: a page of text, without design pictures");
    std::vector<std::string> contentsText = ReadText(scratch, "contents");
    Check(!contentsText.empty() && HasText(contentsText[0], "designs"), "table of contents: it lists the folder");
    CheckActualSize(scratch);
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "print") == 0) return RunPrint(FullPath(argv[2]), FullPath(argv[3]), FullPath(argv[4]));
    if (argc == 3 && strcmp(argv[1], "check") == 0) return RunCheck(FullPath(argv[2]));
    fprintf(stderr, "usage: test_printing print PROGRAM SCRATCH PDFFOLDER | check SCRATCH\n");
    return 2;
}
