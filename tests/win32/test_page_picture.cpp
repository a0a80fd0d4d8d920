// The catalog page as the program composes it, on real GDI: the picture's size, the page header,
// the pages shown while no catalog is open (the built-in design on every cell), and the cells of
// files that are designs, vanished, damaged or of no design type, in both views.
// Usage: test_page_picture CORPUS SCRATCH
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "app/win32/catalog.h"
#include "app/win32/page_picture.h"
#include "print/page_geometry.h"
#include "print/win32/page_geometry_win32.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"
#include "win32_test.h"

namespace {

const uint32_t Grey = 0x808080;

// The pixels of a bitmap, read back as 32-bit RGB rows, top row first.
struct Pixels {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> bits;

    explicit Pixels(HBITMAP bitmap) {
        BITMAP info = {};
        if (bitmap == nullptr || GetObjectA(bitmap, sizeof(info), &info) == 0) return;
        width = info.bmWidth;
        height = info.bmHeight;
        bits.assign(size_t(width) * size_t(height), 0);
        BITMAPINFO header = {};
        header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        header.bmiHeader.biWidth = width;
        header.bmiHeader.biHeight = -height;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, bitmap, 0, UINT(height), bits.data(), &header, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    uint32_t At(int32_t x, int32_t y) const { return bits[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
    // Pixels of `rect` that are not the background grey.
    long Drawn(const RECT& rect) const {
        long count = 0;
        for (int32_t y = rect.top; y < rect.bottom && y < height; ++y)
            for (int32_t x = rect.left; x < rect.right && x < width; ++x) count += At(x, y) != Grey;
        return count;
    }
    // Pixels of `rect` that are clearly yellow, like the built-in bee's stripes.
    long Yellow(const RECT& rect) const {
        long count = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x) {
                uint32_t p = At(x, y);
                count += (p >> 16 & 255) > 200 && (p >> 8 & 255) > 180 && (p & 255) < 90;
            }
        return count;
    }
    // Whether `a` and `b` (of the same size) hold the same pixels.
    bool Same(const RECT& a, const RECT& b) const {
        for (int32_t y = 0; y < a.bottom - a.top; ++y)
            for (int32_t x = 0; x < a.right - a.left; ++x)
                if (At(a.left + x, a.top + y) != At(b.left + x, b.top + y)) return false;
        return true;
    }
};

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
    Pixels page(picture);
    PageRect area = PageContentRect(view);
    CheckEqual(page.width, area.right, "empty: the picture is as wide as the page area's right edge");
    CheckEqual(page.height, area.bottom, "empty: and as high as its bottom edge");
    Check(page.At(area.left / 2, area.top / 2) == Grey, "empty: outside the page area the picture is grey");
    RECT first = Cell(view, 0, 0);
    Check(page.Yellow(first) > 100, "empty: the built-in design is drawn in its thread colours");
    bool same = true;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 2; ++column) same = same && page.Same(first, Cell(view, column, row));
    Check(same, "empty: every cell of the summary page shows the same picture");
    RECT title = {area.left, area.top, area.left + (area.right - area.left) / 2, area.top + view.headerHeight / 3};
    RECT number = {area.right - (area.right - area.left) / 4, area.top, area.right, area.top + view.headerHeight / 3};
    RECT date = {area.left, area.top + view.headerHeight / 3, area.left + (area.right - area.left) / 2,
                 area.top + view.headerHeight};
    Check(page.Drawn(title) > 20 && page.Drawn(number) > 20 && page.Drawn(date) > 20,
          "empty: the header has its title, page number and printed date");
    DeleteObject(picture);

    view.viewMode = ViewActualSize;
    view.currentLayout = ActualSizeLayoutCurrent;
    picture = ComposePagePicture(view, sample);
    Pixels actual(picture);
    RECT whole = Cell(view, 0, 0);
    Check(actual.Yellow(whole) > 4 * page.Yellow(first), "actual size: one larger picture of the built-in design");
    DeleteObject(picture);
}

void WriteText(const std::string& path, const char* text) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    fputs(text, file);
    fclose(file);
}

// One summary page with a design, a vanished design, a damaged design and a file of no design
// type, then the same files at actual size, one cell each.
void FileCells(const std::string& corpus, const std::string& scratch) {
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::string design = corpus + "\\pes\\emm-star.pes", gone = scratch + "\\gone.pes";
    std::string damaged = scratch + "\\damaged.dst", other = scratch + "\\letter.doc";
    DeleteFileA(gone.c_str());
    WriteText(damaged, "not a design");
    WriteText(other, "a file of no design type");
    const char* paths[] = {design.c_str(), gone.c_str(), damaged.c_str(), other.c_str()};

    ViewState view = ScreenView();
    PageRect area = PageContentRect(view);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, area.right, area.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT whole = {0, 0, area.right, area.bottom};
    FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawPageCells(memory, view, paths, 4, true);
    SelectObject(memory, old);
    Pixels page(picture);
    Check(page.Drawn(Cell(view, 0, 0)) > 1000, "summary: a design's cell is drawn");
    CheckEqual(page.Drawn(Cell(view, 1, 0)), 0, "summary: a design that vanished from disk leaves its cell blank");
    Check(page.Drawn(Cell(view, 0, 1)) > 100, "summary: a damaged design shows its error cell");
    Check(page.Drawn(Cell(view, 1, 1)) > 100, "summary: a file of no design type shows the other-file cell");
    CheckEqual(page.Drawn(Cell(view, 0, 2)) + page.Drawn(Cell(view, 1, 3)), 0, "summary: cells after the files stay blank");

    view.viewMode = ViewActualSize;
    view.currentLayout = ActualSizeLayoutCurrent;
    old = SelectObject(memory, picture);
    FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawPageCells(memory, view, paths + 1, 1, true);
    SelectObject(memory, old);
    Pixels actual(picture);
    Check(actual.Drawn(Cell(view, 0, 0)) > 100, "actual size: a design that vanished shows its error cell");
    DeleteObject(picture);
    DeleteDC(memory);
}

// Rows of `rect` holding a pixel that is not the background grey.
int32_t InkRows(const Pixels& page, const RECT& rect) {
    int32_t rows = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        bool ink = false;
        for (int32_t x = rect.left; x < rect.right && !ink; ++x) ink = page.At(x, y) != Grey;
        rows += ink;
    }
    return rows;
}

// A folder path too long for the title's box shrinks to fit beside the right-hand text.
void LongTitle() {
    ViewState view = ScreenView();
    view.viewMode = ViewActualSize;
    view.currentLayout = ActualSizeLayoutCurrent;
    PageRect area = PageContentRect(view);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, area.right, area.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, picture);
    RECT whole = {0, 0, area.right, area.bottom};
    int32_t band = CellFontLineHeight(memory, 1);
    RECT shortTitle = {area.left, area.top, area.left + (area.right - area.left) / 2, area.top + band};
    FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawPageHeader(memory, view, "Z:\\Designs\\", "A-Design-With-A-Long-Name.pes", 0, 0);
    SelectObject(memory, old);
    int32_t shortRows = InkRows(Pixels(picture), shortTitle);
    old = SelectObject(memory, picture);
    FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    const char* path = "Z:\\Work\\Embroidery\\Collections\\Spring Flowers And Garden Animals\\Sheep\\";
    DrawPageHeader(memory, view, path, "A-Design-With-A-Long-Name.pes", 0, 0);
    SelectObject(memory, old);
    int32_t longRows = InkRows(Pixels(picture), shortTitle);
    Check(longRows > 0 && longRows < shortRows, "header: a long title is drawn smaller to fit beside the right-hand text");
    DeleteObject(picture);
    DeleteDC(memory);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: test_page_picture CORPUS SCRATCH\n");
        return 2;
    }
    std::string corpus = argv[1], scratch = argv[2];
    for (std::string* path : {&corpus, &scratch})
        for (char& c : *path)
            if (c == '/') c = '\\';
    SampleDesign sample;
    LoadSampleDesign(sample);
    if (Check(sample.object != nullptr, "the built-in design loads")) EmptyCatalogPages(sample);
    FileCells(corpus, scratch);
    LongTitle();
    FreeSampleDesign(sample);
    DeleteCellFonts();
    return Finish();
}
