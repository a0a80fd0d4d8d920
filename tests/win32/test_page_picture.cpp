// The catalog page as the program composes it, on real GDI: the picture's size, the page header,
// the pages shown while no catalog is open (the built-in design on every cell), and the cells of
// files that are designs, vanished, damaged or of no design type, in both views.
// Usage: test_page_picture CORPUS SCRATCH
#include <windows.h>

#include <stdio.h>

#include <memory>
#include <string>

#include "app/win32/catalog.h"
#include "app/win32/page_picture.h"
#include "print/page_geometry.h"
#include "print/win32/page_geometry_win32.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"
#include "dib_canvas.h"
#include "win32_test.h"

namespace {

const Rgb Grey = {128, 128, 128}; // the stock grey brush, the page's background

// Pixels of `rect` that are not the background grey.
int32_t Drawn(const Canvas& page, const RECT& rect) {
    return page.Count(rect, [](const Rgb& c) { return c != Grey; });
}
// Pixels of `rect` that are clearly yellow, like the built-in bee's stripes.
int32_t Yellow(const Canvas& page, const RECT& rect) {
    return page.Count(rect, [](const Rgb& c) { return c.red > 200 && c.green > 180 && c.blue < 90; });
}
// Whether `a` and `b` (of the same size) hold the same pixels.
bool Same(const Canvas& page, const RECT& a, const RECT& b) {
    for (int32_t y = 0; y < a.bottom - a.top; ++y)
        for (int32_t x = 0; x < a.right - a.left; ++x)
            if (page.At(a.left + x, a.top + y) != page.At(b.left + x, b.top + y)) return false;
    return true;
}

RECT Cell(const ViewState& view, int32_t column, int32_t row) {
    PageRect r = CellRect(view, column, row);
    return RECT{r.left, r.top, r.right, r.bottom};
}

// The screen at 75 %, as the program sets it up at start.
ViewState ScreenView() {
    ViewState view;
    HDC screen = GetDC(nullptr);
    view.resolutionX = MulDiv(GetDeviceCaps(screen, LOGPIXELSX), view.zoom, 100);
    view.resolutionY = MulDiv(GetDeviceCaps(screen, LOGPIXELSY), view.zoom, 100);
    CreateCellFonts(screen, view.resolutionX, view.resolutionY);
    view.headerHeight = HeaderHeight(screen);
    ReleaseDC(nullptr, screen);
    return view;
}

void EmptyCatalogPages(const SampleDesign& sample) {
    ViewState view = ScreenView();
    HBITMAP picture = ComposePagePicture(view, sample);
    std::unique_ptr<Canvas> composed = CanvasOfBitmap(picture);
    DeleteObject(picture);
    PageRect area = PageContentRect(view);
    CheckEqual(composed != nullptr ? composed->Width() : 0, area.right,
               "empty: the picture is as wide as the page area's right edge");
    if (composed == nullptr) return;
    const Canvas& page = *composed;
    CheckEqual(page.Height(), area.bottom, "empty: and as high as its bottom edge");
    Check(page.At(area.left / 2, area.top / 2) == Grey, "empty: outside the page area the picture is grey");
    RECT first = Cell(view, 0, 0);
    Check(Yellow(page, first) > 100, "empty: the built-in design is drawn in its thread colours");
    bool same = true;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 2; ++column) same = same && Same(page, first, Cell(view, column, row));
    Check(same, "empty: every cell of the summary page shows the same picture");
    RECT title = {area.left, area.top, area.left + (area.right - area.left) / 2, area.top + view.headerHeight / 3};
    RECT number = {area.right - (area.right - area.left) / 4, area.top, area.right, area.top + view.headerHeight / 3};
    RECT date = {area.left, area.top + view.headerHeight / 3, area.left + (area.right - area.left) / 2,
                 area.top + view.headerHeight};
    Check(Drawn(page, title) > 20 && Drawn(page, number) > 20 && Drawn(page, date) > 20,
          "empty: the header has its title, page number and printed date");

    view.viewMode = ViewActualSize;
    view.currentLayout = ActualSizeLayoutCurrent;
    picture = ComposePagePicture(view, sample);
    std::unique_ptr<Canvas> actual = CanvasOfBitmap(picture);
    DeleteObject(picture);
    RECT whole = Cell(view, 0, 0);
    Check(actual != nullptr && Yellow(*actual, whole) > 4 * Yellow(page, first),
          "actual size: one larger picture of the built-in design");
}

// One summary page with a design, a vanished design, a damaged design and a file of no design
// type, then the same files at actual size, one cell each.
void FileCells(const std::string& corpus, const std::string& scratch) {
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::string design = corpus + "\\pes\\emm-star.pes", gone = scratch + "\\gone.pes";
    std::string damaged = scratch + "\\damaged.dst", other = scratch + "\\letter.doc";
    DeleteFileA(gone.c_str());
    WriteFileText(damaged, "not a design");
    WriteFileText(other, "a file of no design type");
    const char* paths[] = {design.c_str(), gone.c_str(), damaged.c_str(), other.c_str()};

    ViewState view = ScreenView();
    PageRect area = PageContentRect(view);
    Canvas page(area.right, area.bottom, Grey);
    DrawPageCells(page.Dc(), view, paths, 4, true);
    Check(Drawn(page, Cell(view, 0, 0)) > 1000, "summary: a design's cell is drawn");
    CheckEqual(Drawn(page, Cell(view, 1, 0)), 0, "summary: a design that vanished from disk leaves its cell blank");
    Check(Drawn(page, Cell(view, 0, 1)) > 100, "summary: a damaged design shows its error cell");
    Check(Drawn(page, Cell(view, 1, 1)) > 100, "summary: a file of no design type shows the other-file cell");
    CheckEqual(Drawn(page, Cell(view, 0, 2)) + Drawn(page, Cell(view, 1, 3)), 0,
               "summary: cells after the files stay blank");

    view.viewMode = ViewActualSize;
    view.currentLayout = ActualSizeLayoutCurrent;
    page.Fill(Grey);
    DrawPageCells(page.Dc(), view, paths + 1, 1, true);
    Check(Drawn(page, Cell(view, 0, 0)) > 100, "actual size: a design that vanished shows its error cell");
}

// Rows of `rect` holding a pixel that is not the background grey.
int32_t InkRows(const Canvas& page, const RECT& rect) {
    int32_t rows = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y) rows += Drawn(page, RECT{rect.left, y, rect.right, y + 1}) > 0;
    return rows;
}

// A folder path too long for the title's box shrinks to fit beside the right-hand text.
void LongTitle() {
    ViewState view = ScreenView();
    view.viewMode = ViewActualSize;
    view.currentLayout = ActualSizeLayoutCurrent;
    PageRect area = PageContentRect(view);
    Canvas page(area.right, area.bottom, Grey);
    int32_t band = CellFontLineHeight(page.Dc(), 1);
    RECT shortTitle = {area.left, area.top, area.left + (area.right - area.left) / 2, area.top + band};
    DrawPageHeader(page.Dc(), view, "Z:\\Designs\\", "A-Design-With-A-Long-Name.pes", 0, 0);
    int32_t shortRows = InkRows(page, shortTitle);
    page.Fill(Grey);
    const char* path = "Z:\\Work\\Embroidery\\Collections\\Spring Flowers And Garden Animals\\Sheep\\";
    DrawPageHeader(page.Dc(), view, path, "A-Design-With-A-Long-Name.pes", 0, 0);
    int32_t longRows = InkRows(page, shortTitle);
    Check(longRows > 0 && longRows < shortRows, "header: a long title is drawn smaller to fit beside the right-hand text");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: test_page_picture CORPUS SCRATCH\n");
        return 2;
    }
    std::string corpus = WindowsPath(argv[1]), scratch = WindowsPath(argv[2]);
    SampleDesign sample;
    LoadSampleDesign(sample);
    if (Check(sample.object != nullptr, "the built-in design loads")) EmptyCatalogPages(sample);
    FileCells(corpus, scratch);
    LongTitle();
    FreeSampleDesign(sample);
    DeleteCellFonts();
    return Finish();
}
