#include "app/win32/page_picture.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "app/win32/catalog.h"
#include "design/type_handlers.h"
#include "print/page_geometry.h"
#include "render/win32/cell_text.h"
#include "render/win32/draw_handlers.h"
#include "render/win32/error_cell.h"
#include "render/win32/gdi_draw.h"
#include "render/win32/other_cell.h"
#include "services/settings.h"
#include "services/win32/file_tree.h"

const char SampleLabel[] = "Wren-Catalog Plus";

namespace {

const char EmptyCatalogTitle[] = "Wren Tools";
const char PreviewTitle[] = "WRENWRENWREN";
const char ContentsTitle[] = "WREN-Catalog";
enum : int32_t { TitleFont = 1, PageNumberFont = 2, DateFont = 3, ContentsFont = 3 };

// Width of `text` in cell font `font` on `dc`; 0 for no text.
int32_t TextWidth(HDC dc, int32_t font, const char* text) {
    if (text == nullptr || text[0] == 0) return 0;
    HGDIOBJ old = SelectObject(dc, CellFont(font));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
    SelectObject(dc, old);
    return size.cx;
}

// The width of a text in the font selected in the device context `context`.
int32_t MeasureInDc(const char* text, int32_t length, void* context) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(static_cast<HDC>(context), text, length, &size);
    return size.cx;
}

RECT ToRect(const PageRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

RECT CellOf(const ViewState& view, int32_t cell) {
    const PageLayout& layout = CurrentLayout(view);
    int32_t columns = layout.columns >= 1 ? layout.columns : 1;
    return ToRect(CellRect(view, cell % columns, cell / columns));
}

int32_t GridCells(const ViewState& view) {
    const PageLayout& layout = CurrentLayout(view);
    int32_t cells = layout.rows * layout.columns;
    return cells >= 1 ? cells : 1;
}

// Whether a catalog file is there, and its length (-1 when unknown). A plain path is looked up
// by a directory search, which also finds a file whose name the ANSI code page turned into
// question marks (they match as wildcards) though it cannot be opened by that name.
bool CatalogFilePresent(const char* path, int64_t* size) {
    *size = -1;
    if (IsZipEntryPath(path)) return DesignFileExists(path);
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    *size = (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// One catalog file into its cell. A file that is there always gets a cell with its name: its
// design, its kind, or why it could not be shown. Only a file that vanished since the catalog
// was made leaves its summary cell blank.
void DrawFileCell(HDC dc, const ViewState& view, const RECT& cell, const char* path, bool screen) {
    bool actualSize = view.viewMode == ViewActualSize;
    int32_t mode = actualSize ? SummaryActualSize : view.dataDisplay;
    int64_t size = -1;
    FileTypeId type = FileTypeOfPath(path);
    if (type <= FileTypeNone || type >= FileTypeCount) {
        if (CatalogFilePresent(path, &size)) DrawOtherFileCell(dc, cell, view.printing, mode, path);
        return;
    }
    char name[DesignNameSize] = "";
    int32_t result = ResultOk;
    void* object = LoadDesign(type, path, name, &result, 0);
    if (object == nullptr) {
        bool present = CatalogFilePresent(path, &size);
        const char* message = FailedCellMessage(result, present, size, actualSize);
        if (message != nullptr) DrawErrorCellText(dc, cell, mode, path, message);
        return;
    }
    DrawEntry entry = DrawEntryOf(type);
    if (screen && !actualSize && entry != nullptr)
        DrawScreenCell(dc, entry, object, cell, view.resolutionX, view.resolutionY, mode, name);
    else
        DrawDesign(type, dc, object, cell.left, cell.top, cell.right, cell.bottom, view.printing, view.resolutionX,
                   view.resolutionY, mode, name);
    FreeDesignObject(type, object);
}

// The sample design into `cell`, or its error cell when it could not be loaded.
void DrawSampleCell(HDC dc, const ViewState& view, const SampleDesign& sample, const RECT& cell, int32_t mode,
                    bool offscreen) {
    if (sample.object == nullptr) {
        DrawErrorCell(dc, cell, view.printing, mode, SampleLabel, sample.result);
        return;
    }
    DrawEntry entry = DrawEntryOf(sample.type);
    if (offscreen && entry != nullptr)
        DrawScreenCell(dc, entry, sample.object, cell, view.resolutionX, view.resolutionY, mode, SampleLabel);
    else
        DrawDesign(sample.type, dc, sample.object, cell.left, cell.top, cell.right, cell.bottom, view.printing,
                   view.resolutionX, view.resolutionY, mode, SampleLabel);
}

// The pages shown while no catalog is open: the sample design on every cell of a summary page,
// or once at actual size.
void DrawEmptyCatalogPage(HDC dc, const ViewState& view, const SampleDesign& sample) {
    if (view.viewMode == ViewActualSize) {
        DrawPageHeader(dc, view, EmptyCatalogTitle, SampleLabel, 0, 0);
        DrawSampleCell(dc, view, sample, CellOf(view, 0), SummaryActualSize, false);
        return;
    }
    DrawPageHeader(dc, view, EmptyCatalogTitle, nullptr, 1, 1);
    RECT first = CellOf(view, 0);
    DrawSampleCell(dc, view, sample, first, view.dataDisplay, true);
    // The one drawing is copied into the other cells.
    for (int32_t cell = 1; cell < GridCells(view); ++cell) {
        RECT rect = CellOf(view, cell);
        BitBlt(dc, rect.left, rect.top, first.right - first.left, first.bottom - first.top, dc, first.left, first.top,
               SRCCOPY);
    }
}

void DrawCatalogCells(HDC dc, const ViewState& view, bool screen) {
    int32_t cellsPerPage = GetCellsPerPage();
    int32_t first = IndexOfCell(view.currentPage, 0, cellsPerPage);
    char path[SettingPathSize], title[SettingPathSize], right[SettingPathSize];
    if (view.viewMode == ViewActualSize) {
        if (!GetCatalogFolderPath(first, title) || !GetCatalogItemText(first, right)) return;
        DrawPageHeader(dc, view, title, right, 0, 0);
    } else {
        if (!GetCatalogFolderLabel(first, title)) return;
        DrawPageHeader(dc, view, title, nullptr, view.currentPage, GetPageCount());
    }
    int32_t cells = GridCells(view);
    if (cells > cellsPerPage) cells = cellsPerPage;
    // The page's files up to the first cell without one; the rest of the page stays blank.
    std::vector<std::string> paths;
    for (int32_t cell = 0; cell < cells && GetCatalogFilePath(first + cell, path); ++cell) paths.push_back(path);
    std::vector<const char*> list;
    for (const std::string& p : paths) list.push_back(p.c_str());
    DrawPageCells(dc, view, list.data(), int32_t(list.size()), screen);
}

// The page of the table of contents that `view.currentPage` names: earlier pages are measured to
// find where it starts.
void DrawContentsViewPage(HDC dc, const ViewState& view) {
    int32_t start = 0;
    for (int32_t page = 1; page < view.currentPage && start >= 0; ++page) start = DrawContentsPage(dc, view, start, false);
    if (start < 0) return;
    DrawPageHeader(dc, view, ContentsTitle, nullptr, 0, 0);
    DrawContentsPage(dc, view, start, true);
}

} // namespace

void DrawPageCells(HDC dc, const ViewState& view, const char* const paths[], int32_t count, bool screen) {
    for (int32_t cell = 0; cell < count && cell < GridCells(view); ++cell)
        DrawFileCell(dc, view, CellOf(view, cell), paths[cell], screen);
}

void LoadSampleDesign(SampleDesign& sample) {
    sample.type = FileTypeOfExtension("PEC");
    char name[DesignNameSize];
    sample.result = ResultOk;
    sample.object = LoadDesign(sample.type, "", name, &sample.result, BuiltInDesignResource);
    if (sample.object == nullptr && sample.result == ResultOk) sample.result = ResultCorruptedFile;
}

void FreeSampleDesign(SampleDesign& sample) {
    if (sample.object != nullptr) FreeDesignObject(sample.type, sample.object);
    sample.object = nullptr;
}

void DrawPageHeader(HDC dc, const ViewState& view, const char* title, const char* rightText, int32_t page,
                    int32_t pageCount) {
    PageRect area = PageContentRect(view);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    int32_t titleHeight = CellFontLineHeight(dc, TitleFont);
    char number[64] = "";
    if (page > 0) snprintf(number, sizeof(number), "Page %d of %d", int(page), int(pageCount));
    // The title takes three quarters of the width at most, and stops short of the texts at the
    // right so that a long folder path shrinks rather than runs into them.
    int32_t titleRight = area.left + (area.right - area.left) * 3 / 4;
    int32_t gap = view.resolutionX / 4;
    int32_t rightWidth = TextWidth(dc, TitleFont, rightText);
    int32_t numberWidth = TextWidth(dc, PageNumberFont, number);
    int32_t widest = rightWidth > numberWidth ? rightWidth : numberWidth;
    if (widest > 0 && area.right - widest - gap < titleRight) titleRight = area.right - widest - gap;
    if (titleRight < area.left + (area.right - area.left) / 4) titleRight = area.left + (area.right - area.left) / 4;
    RECT titleBox = {area.left, area.top, titleRight, area.top + titleHeight};
    // A long title shrinks to its box, but no smaller than can be read: beyond that the middle of
    // the path gives way to "...".
    char shortened[SettingPathSize + 4];
    if (title != nullptr) {
        HGDIOBJ oldFont = SelectObject(dc, CellFont(TitleFont));
        int32_t limit = int32_t(int64_t(titleRight - area.left) * 100 / LegibleTextPercent);
        if (ShortenInMiddle(title, limit, MeasureInDc, dc, shortened, int32_t(sizeof(shortened)))) title = shortened;
        SelectObject(dc, oldFont);
    }
    // A shrunken font is not always exactly as narrow as asked: whatever overshoots is cut off.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, titleBox.left, titleBox.top, titleBox.right, titleBox.bottom);
    DrawTextBox(dc, 0, TitleFont, titleBox, title, nullptr, nullptr);
    RestoreDC(dc, saved);
    if (rightWidth > 0) DrawTextAt(dc, TA_RIGHT | TA_TOP, TitleFont, area.right, area.top, rightText);
    if (numberWidth > 0) DrawTextAt(dc, TA_RIGHT | TA_TOP, PageNumberFont, area.right, area.top, number);
    char date[80];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof(date)) <= 0) date[0] = 0;
    char printed[100];
    snprintf(printed, sizeof(printed), "Printed %s", date);
    DrawTextAt(dc, TA_LEFT | TA_TOP, DateFont, area.left, area.top + titleHeight, printed);
    SetBkMode(dc, oldMode);
}

int32_t DrawContentsPage(HDC dc, const ViewState& view, int32_t startIndex, bool draw) {
    PageRect area = PageContentRect(view);
    HGDIOBJ oldFont = SelectObject(dc, CellFont(ContentsFont));
    SIZE size;
    GetTextExtentPoint32A(dc, "4444", 5, &size); // the terminating zero counts as a fifth character
    int32_t step = size.cx > 0 ? size.cx : 1;
    int32_t lineHeight = CellFontLineHeight(dc, -1);
    int32_t limit = area.right - step;
    int32_t cellsPerPage = GetCellsPerPage();
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    int oldMode = SetBkMode(dc, TRANSPARENT);

    char path[SettingPathSize], folder[SettingPathSize], previous[SettingPathSize] = "";
    int32_t page = startIndex > 0 ? (cellsPerPage - 1 + startIndex) / cellsPerPage : 0;
    int32_t position = 0, y = area.top + view.headerHeight, stop = -1;
    BOOL newFolder = TRUE;
    BOOL more = startIndex > 0 ? GotoTreeFileNumber(startIndex + 1) && GetTreeFilePath(path) : FirstTreeFile(path);
    while (more) {
        ++position;
        if (newFolder || position > cellsPerPage) {
            ++page;
            position = 1;
        }
        if (newFolder) {
            if (y + lineHeight > area.bottom) {
                stop = GetTreeFileNumber() - 1;
                break;
            }
            if (draw && GetTreeFolderPath(folder)) {
                int32_t cut = SharedFolderPrefix(previous, folder);
                SIZE indent = {0, 0}, text = {0, 0};
                GetTextExtentPoint32A(dc, folder, cut, &indent);
                const char* rest = folder + cut;
                GetTextExtentPoint32A(dc, rest, int(strlen(rest)), &text);
                int32_t x = area.left + indent.cx;
                TextOutA(dc, x, y, rest, int(strlen(rest)));
                for (int32_t dot = LeaderStart(x, text.cx, step); dot < limit; dot += step / 2 > 0 ? step / 2 : 1)
                    TextOutA(dc, dot, y, ".", 1);
                char number[16];
                snprintf(number, sizeof(number), "%d", int(page));
                SetTextAlign(dc, TA_RIGHT | TA_TOP);
                TextOutA(dc, area.right, y, number, int(strlen(number)));
                SetTextAlign(dc, TA_LEFT | TA_TOP);
                lstrcpynA(previous, folder, sizeof(previous));
            }
            y += lineHeight;
        }
        newFolder = FALSE;
        more = NextTreeFile(path, &newFolder);
    }
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    return stop;
}

int32_t CountContentsPages(HDC dc, const ViewState& view) {
    int32_t pages = 0;
    for (int32_t start = 0; start >= 0 && pages < 100000; ++pages) start = DrawContentsPage(dc, view, start, false);
    return pages;
}

void DrawCatalogPage(HDC dc, const ViewState& view, const SampleDesign& sample, bool screen) {
    if (view.viewMode == ViewTableOfContents) {
        if (Catalog.open) DrawContentsViewPage(dc, view);
    } else if (Catalog.open) {
        DrawCatalogCells(dc, view, screen);
    } else {
        DrawEmptyCatalogPage(dc, view, sample);
    }
}

void DrawLayoutPreview(HDC dc, const ViewState& view, const SampleDesign& sample) {
    DrawPageHeader(dc, view, PreviewTitle, nullptr, 1, 1);
    RECT first = CellOf(view, 0);
    int32_t width = first.right - first.left, height = first.bottom - first.top;
    if (width <= 0 || height <= 0) return;
    HDC cellDc = CreateCompatibleDC(dc);
    HBITMAP cell = cellDc != nullptr ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (cell != nullptr) {
        HGDIOBJ oldBitmap = SelectObject(cellDc, cell);
        RECT whole = {0, 0, width, height};
        FillRect(cellDc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawSampleCell(cellDc, view, sample, whole, view.dataDisplay, false);
        for (int32_t index = 0; index < GridCells(view); ++index) {
            RECT rect = CellOf(view, index);
            BitBlt(dc, rect.left, rect.top, width, height, cellDc, 0, 0, SRCCOPY);
        }
        SelectObject(cellDc, oldBitmap);
        DeleteObject(cell);
    }
    if (cellDc != nullptr) DeleteDC(cellDc);
}

HBITMAP ComposePagePicture(const ViewState& view, const SampleDesign& sample) {
    PageRect area = PageContentRect(view);
    // A page too small to show, or absurdly large from a damaged layout, makes no picture.
    if (area.right <= 0 || area.bottom <= 0 || int64_t(area.right) * area.bottom > 400000000) return nullptr;
    GreyScreenBitmap page(area.right, area.bottom);
    if (!page.Ok()) return nullptr;
    DrawCatalogPage(page.Dc(), view, sample, true);
    return page.TakeBitmap();
}
