#include "cell_text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "design/threads.h"
#include "render/win32/gdi_draw.h"

namespace {

HFONT cellFonts[CellFontCount] = {};

struct FontSpec {
    int32_t points;
    int32_t weight;
    BOOL italic;
};
const FontSpec FontSpecs[CellFontCount] = {
    {9, FW_BOLD, FALSE},    // 0 file name under a thumbnail
    {12, FW_BOLD, TRUE},    // 1 page header title
    {12, FW_BOLD, FALSE},   // 2 notices, "Design Notes:"
    {10, FW_NORMAL, FALSE}, // 3 actual-size information and notes
    {9, FW_NORMAL, FALSE},  // 4 sew summary and colour list of thumbnails
};

const int32_t PointsPerInch = 72;
const int32_t ColourNameLength = 50;

int32_t Width(const DesignRect& r) {
    return r.right - r.left;
}
int32_t Height(const DesignRect& r) {
    return r.bottom - r.top;
}

// Selects cell font `font` unless it is -1 (or not made); answers the font it displaced, or null.
HGDIOBJ SelectCellFont(HDC dc, int32_t font) {
    if (font < 0) return nullptr;
    HFONT handle = CellFont(font);
    if (handle == nullptr) return nullptr;
    return SelectObject(dc, handle);
}

SIZE TextSize(HDC dc, const char* text) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
    return size;
}

// The mapping of a device context, to put back after a text was scaled.
struct SavedMapping {
    int mode;
    POINT windowOrigin, viewportOrigin;
    SIZE windowExtent, viewportExtent;
};

SavedMapping SaveMapping(HDC dc) {
    SavedMapping saved;
    saved.mode = GetMapMode(dc);
    GetWindowOrgEx(dc, &saved.windowOrigin);
    GetViewportOrgEx(dc, &saved.viewportOrigin);
    GetWindowExtEx(dc, &saved.windowExtent);
    GetViewportExtEx(dc, &saved.viewportExtent);
    return saved;
}

void RestoreMapping(HDC dc, const SavedMapping& saved) {
    SetMapMode(dc, saved.mode);
    if (saved.mode == MM_ANISOTROPIC || saved.mode == MM_ISOTROPIC) {
        SetWindowExtEx(dc, saved.windowExtent.cx, saved.windowExtent.cy, nullptr);
        SetViewportExtEx(dc, saved.viewportExtent.cx, saved.viewportExtent.cy, nullptr);
    }
    SetWindowOrgEx(dc, saved.windowOrigin.x, saved.windowOrigin.y, nullptr);
    SetViewportOrgEx(dc, saved.viewportOrigin.x, saved.viewportOrigin.y, nullptr);
}

// Maps the logical rectangle `box` onto the device rectangle `rect`.
void MapBoxOntoRect(HDC dc, const DesignRect& box, const DesignRect& rect) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, Width(box), Height(box), nullptr);
    SetViewportExtEx(dc, Width(rect), Height(rect), nullptr);
    SetWindowOrgEx(dc, box.left, box.top, nullptr);
    SetViewportOrgEx(dc, rect.left, rect.top, nullptr);
}

// A length of the logical box in device units of the rectangle it maps onto.
int32_t ToDevice(int32_t length, int32_t deviceExtent, int32_t logicalExtent, bool scaled) {
    if (!scaled || logicalExtent == 0) return length;
    return MulDivRound(length, deviceExtent, logicalExtent);
}

} // namespace

void CreateCellFonts(HDC, int32_t, int32_t resolutionY) {
    for (int32_t n = 0; n < CellFontCount; ++n) {
        if (cellFonts[n] != nullptr) DeleteObject(cellFonts[n]);
        const FontSpec& spec = FontSpecs[n];
        int32_t height = MulDivRound(spec.points, resolutionY, PointsPerInch);
        cellFonts[n] = CreateFontA(-height, 0, 0, 0, spec.weight, DWORD(spec.italic), FALSE, FALSE,
                                   ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, "Arial");
    }
}

void DeleteCellFonts() {
    for (int32_t n = 0; n < CellFontCount; ++n) {
        if (cellFonts[n] != nullptr) DeleteObject(cellFonts[n]);
        cellFonts[n] = nullptr;
    }
}

HFONT CellFont(int32_t n) {
    if (n < 0 || n >= CellFontCount) return nullptr;
    return cellFonts[n];
}

int32_t CellFontLineHeight(HDC dc, int32_t font) {
    HGDIOBJ old = SelectCellFont(dc, font);
    TEXTMETRICA metrics;
    int32_t height = GetTextMetricsA(dc, &metrics) ? int32_t(metrics.tmHeight) : 0;
    if (old != nullptr) SelectObject(dc, old);
    return height;
}

void DrawTextBox(HDC dc, uint32_t flags, int32_t font, const RECT& rect, const char* text, int32_t* bottom,
                 SIZE* size) {
    if (text == nullptr) return;
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy == nullptr) return;
    memcpy(copy, text, length + 1);

    // Lines at line feeds; runs of line feeds make no empty lines. A carriage return before a
    // line feed belongs to the line break.
    int32_t lineCount = 0;
    for (size_t i = 0; i < length; ++i)
        if (copy[i] == '\n') ++lineCount;
    ++lineCount;
    char** lines = static_cast<char**>(malloc(size_t(lineCount) * sizeof(char*)));
    int32_t* heights = static_cast<int32_t*>(malloc(size_t(lineCount) * sizeof(int32_t)));
    if (lines == nullptr || heights == nullptr) {
        free(lines);
        free(heights);
        free(copy);
        return;
    }
    lineCount = 0;
    for (char* start = copy; *start != 0;) {
        char* end = strchr(start, '\n');
        char* next = end != nullptr ? end + 1 : start + strlen(start);
        if (end != nullptr) *end = 0;
        size_t lineLength = strlen(start);
        if (lineLength > 0 && start[lineLength - 1] == '\r') start[--lineLength] = 0;
        if (lineLength > 0) lines[lineCount++] = start;
        start = next;
    }

    HGDIOBJ oldFont = SelectCellFont(dc, font);
    DesignRect area = DesignRectOf(rect);
    DesignRect box = area;
    int32_t widest = 0, total = 0;
    for (int32_t i = 0; i < lineCount; ++i) {
        SIZE extent = TextSize(dc, lines[i]);
        if (extent.cx > Width(box)) {
            box.right = box.left + extent.cx;
            CoverRectToAspect(&box, area, 0);
        }
        if (extent.cx > widest) widest = extent.cx;
        heights[i] = extent.cy;
        total += extent.cy;
    }

    SavedMapping saved = SaveMapping(dc);
    bool scaled = Width(box) > Width(area) && Width(area) > 0 && Height(area) > 0 && Height(box) > 0;
    if (scaled) MapBoxOntoRect(dc, box, area);
    // The font the shrunk text is drawn in comes in whole pixels and may run wider than the
    // scale promised: measured again as drawn, the box grows until every line fits it.
    for (int32_t attempt = 0; scaled && attempt < 4; ++attempt) {
        int32_t drawn = 0;
        for (int32_t i = 0; i < lineCount; ++i) {
            SIZE extent = TextSize(dc, lines[i]);
            if (extent.cx > drawn) drawn = extent.cx;
        }
        if (drawn <= Width(box)) break;
        // One logical unit more than measured, for the rounding on the way back to pixels.
        box.right = box.left + drawn + Width(box) / Width(area) + 1;
        CoverRectToAspect(&box, area, 0);
        MapBoxOntoRect(dc, box, area);
    }
    if (bottom != nullptr) *bottom = area.top + ToDevice(total, Height(area), Height(box), scaled);
    if (flags & TextBoxMeasure) {
        if (size != nullptr) {
            size->cx = ToDevice(widest, Width(area), Width(box), scaled);
            size->cy = ToDevice(total, Height(area), Height(box), scaled);
        }
    } else {
        UINT oldAlign = GetTextAlign(dc);
        int32_t x = box.left;
        UINT align = TA_LEFT;
        if (flags & TextBoxCentre) {
            x = (box.left + box.right) / 2;
            align = TA_CENTER;
        } else if (flags & TextBoxRight) {
            x = box.right;
            align = TA_RIGHT;
        }
        int32_t y = box.top;
        int32_t spare = Height(box) - total;
        if (flags & TextBoxMiddle)
            y += spare / 2;
        else if (flags & TextBoxBottom)
            y += spare;
        SetTextAlign(dc, align | TA_TOP);
        for (int32_t i = 0; i < lineCount; ++i) {
            TextOutA(dc, x, y, lines[i], int(strlen(lines[i])));
            y += heights[i];
        }
        SetTextAlign(dc, oldAlign);
    }
    RestoreMapping(dc, saved);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    free(heights);
    free(lines);
    free(copy);
}

void DrawDesignNotices(HDC dc, const RECT& rect, const DesignInfo* info) {
    char notice[DesignNoticeSize];
    if (FormatDesignNotice(info, notice, sizeof(notice)) == 0) return;
    COLORREF oldText = SetTextColor(dc, RGB(255, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 0));
    int oldMode = SetBkMode(dc, OPAQUE);
    DrawTextBox(dc, TextBoxCentre | TextBoxBottom, 2, rect, notice, nullptr, nullptr);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

namespace {

// The measures of a colour list in the font selected in `dc`.
struct ColourListMetrics {
    int32_t numberWidth, charWidth, lineHeight, quarter, swatchWidth, columnWidth, count;
};

ColourListMetrics MeasureColourList(HDC dc, int32_t resolutionX, int32_t resolutionY, const DesignInfo* info,
                                    bool actualSize) {
    ColourListMetrics m;
    m.count = info->colourCount;
    if (m.count > DesignColourRoom) m.count = DesignColourRoom;
    if (m.count < 0) m.count = 0;
    // The numbers' room is measured on the widest number of the list (33 at least), so that
    // "100. " does not run into its name.
    char widest[16];
    snprintf(widest, sizeof(widest), "%d. ", int(m.count > 33 ? m.count : 33));
    SIZE number = TextSize(dc, widest);
    SIZE letter = TextSize(dc, "W");
    m.numberWidth = number.cx;
    m.charWidth = letter.cx;
    m.lineHeight = letter.cy;
    m.quarter = MulDivRound(m.lineHeight, 1, 4);
    m.swatchWidth = resolutionX > 0 ? MulDivRound(m.lineHeight, resolutionY, resolutionX) : m.lineHeight;
    if (!actualSize) m.swatchWidth /= 3;
    char name[ColourNameLength + 1];
    int32_t widestName = 0;
    for (int32_t i = 0; i < m.count; ++i) {
        name[0] = 0;
        ColourBreakName(name, sizeof(name), info->colours[i], info->fileType);
        SIZE extent = TextSize(dc, name);
        if (extent.cx > widestName) widestName = extent.cx;
    }
    m.columnWidth = m.quarter + widestName + m.swatchWidth + m.charWidth + m.numberWidth;
    return m;
}

} // namespace

InformationSize MeasureInformation(HDC dc, int32_t resolutionX, int32_t resolutionY, const DesignInfo* info) {
    InformationSize size = {0, 0, 0, 0, 0};
    if (info == nullptr) return size;
    HGDIOBJ oldFont = SelectCellFont(dc, 3);
    ColourListMetrics m = MeasureColourList(dc, resolutionX, resolutionY, info, true);
    char summary[SewSummarySize] = "";
    FormatSewSummary(info, summary, sizeof(summary));
    RECT huge = {0, 0, 1 << 20, 1 << 20};
    SIZE summarySize = {0, 0};
    DrawTextBox(dc, TextBoxMeasure | TextBoxCentre, -1, huge, summary, nullptr, &summarySize);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    size.summaryWidth = summarySize.cx;
    size.summaryHeight = summarySize.cy;
    size.columnWidth = m.columnWidth;
    size.lineHeight = m.lineHeight;
    size.count = m.count;
    return size;
}

void DrawColourBreaks(HDC dc, const RECT& rect, int32_t resolutionX, int32_t resolutionY,
                      const DesignInfo* info, int32_t mode) {
    if (info == nullptr) return;
    bool actualSize = mode == SummaryActualSize;
    // Nothing of the list goes past its rectangle.
    int savedDc = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    HGDIOBJ oldFont = SelectCellFont(dc, actualSize ? 3 : 4);
    UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The list stands on a white box of its own: its texts paint no cells that could reach past it.
    SetBkMode(dc, TRANSPARENT);

    ColourListMetrics m = MeasureColourList(dc, resolutionX, resolutionY, info, actualSize);
    int32_t count = m.count, lineHeight = m.lineHeight, quarter = m.quarter, swatchWidth = m.swatchWidth,
            columnWidth = m.columnWidth;
    char name[ColourNameLength + 1];

    DesignRect area = DesignRectOf(rect);
    DesignRect summaryRect = area;
    char summary[SewSummarySize] = "";
    SIZE summarySize = {0, 0};
    if (actualSize) {
        // The sew summary sits above the list.
        FormatSewSummary(info, summary, sizeof(summary));
        DrawTextBox(dc, TextBoxMeasure | TextBoxCentre, -1, rect, summary, nullptr, &summarySize);
        area.top += summarySize.cy;
        summaryRect.bottom = area.top;
    }

    ColourColumns layout = LayOutColourColumns(area, count, columnWidth, lineHeight);
    DesignRect box = layout.box;
    const DesignRect mapped = box; // the logical rectangle mapped onto `area` when scaled
    bool scaled = layout.scaled && Width(area) > 0 && Height(area) > 0 && Width(box) > 0 && Height(box) > 0;
    char moreText[40] = "";
    if (layout.more > 0) FormatMoreColours(layout.more, moreText, sizeof(moreText));
    if (actualSize) {
        // The whole block right-aligned against the picture.
        int32_t listWidth = layout.columns * columnWidth;
        if (summarySize.cx > listWidth) listWidth = summarySize.cx;
        if (listWidth < Width(box)) {
            box.left = box.right - listWidth;
            summaryRect.left = summaryRect.right - ToDevice(listWidth, Width(area), Width(mapped), scaled);
        }
    }
    int32_t rowsDrawn = layout.rows + (layout.more > 0 ? 1 : 0);
    if (rowsDrawn * lineHeight < Height(box)) box.bottom = box.top + rowsDrawn * lineHeight;

    // White behind the list (and the summary above it), in device units.
    auto deviceX = [&](int32_t x) {
        return scaled ? area.left + MulDivRound(x - mapped.left, Width(area), Width(mapped)) : x;
    };
    auto deviceY = [&](int32_t y) {
        return scaled ? area.top + MulDivRound(y - mapped.top, Height(area), Height(mapped)) : y;
    };
    RECT white = {deviceX(box.left), summaryRect.top, deviceX(box.right), deviceY(box.bottom)};
    // (FillWhite leaves the bottom and right pixel rows, as a null-pen rectangle does: the box must
    // take them too, or the last row's text would stand a pixel below it.)
    ++white.right;
    ++white.bottom;
    FillWhite(dc, white);

    SavedMapping saved = SaveMapping(dc);
    if (scaled) MapBoxOntoRect(dc, mapped, area);
    int32_t x = box.left, y = box.top;
    for (int32_t i = 0; i < layout.shown; ++i) {
        int32_t colour = info->colours[i];
        SelectThreadBrush(dc, colour);
        SelectThreadPen(dc, 0, PenSolid, colour);
        int32_t origin = actualSize ? x : x + m.charWidth;
        Rectangle(dc, origin, y + quarter, origin + swatchWidth, y + lineHeight - quarter);
        int32_t textX = origin + quarter + swatchWidth;
        char numberText[16];
        snprintf(numberText, sizeof(numberText), "%d. ", int(i + 1));
        TextOutA(dc, textX, y, numberText, int(strlen(numberText)));
        name[0] = 0;
        ColourBreakName(name, sizeof(name), colour, info->fileType);
        TextOutA(dc, textX + m.numberWidth, y, name, int(strlen(name)));
        y += lineHeight;
        if ((i + 1) % (layout.rows > 0 ? layout.rows : 1) == 0) {
            x += columnWidth;
            y = box.top;
        }
    }
    // The entries left out: counted on a row of their own under the first column.
    if (layout.more > 0)
        TextOutA(dc, box.left + (actualSize ? 0 : m.charWidth), box.top + layout.rows * lineHeight, moreText,
                 int(strlen(moreText)));
    SelectThreadBrush(dc, 0);
    SelectThreadPen(dc, 0, PenSolid, 0);
    RestoreMapping(dc, saved);
    if (actualSize) DrawTextBox(dc, TextBoxCentre, -1, RectOf(summaryRect), summary, nullptr, nullptr);
    SetTextAlign(dc, oldAlign);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    RestoreDC(dc, savedDc);
}

namespace {

// A name shrinks to fit its cell down to this part of its size; below it, it would not be read.
const int32_t NameMinimumPercent = 60;

// `name` as it is drawn in a cell `width` wide: whole while it fits at the legible minimum, else
// with its middle given up to "..." so that it does; both ends are kept.
std::string NameForWidth(HDC dc, const char* name, int32_t width) {
    HGDIOBJ oldFont = SelectCellFont(dc, 0);
    int32_t room = width * 100 / NameMinimumPercent;
    std::string shown = name;
    if (TextSize(dc, name).cx > room) {
        size_t length = strlen(name), kept = length;
        // The longest start and end, equal in length, that fit with "..." between.
        size_t low = 0, high = length;
        while (low < high) {
            size_t half = (low + high + 1) / 2;
            size_t head = (half + 1) / 2, tail = half / 2;
            std::string candidate = std::string(name, head) + "..." + std::string(name + length - tail, tail);
            if (TextSize(dc, candidate.c_str()).cx <= room)
                low = half;
            else
                high = half - 1;
        }
        kept = low;
        shown = std::string(name, (kept + 1) / 2) + "..." + std::string(name + length - kept / 2, kept / 2);
    }
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    return shown;
}

} // namespace

void DrawCellText(HDC dc, const RECT& rect, int32_t mode, const char* fileName, const DesignInfo* info) {
    int32_t nameBottom = rect.top;
    std::string name = NameForWidth(dc, fileName != nullptr ? fileName : "", rect.right - rect.left);
    DrawTextBox(dc, TextBoxCentre, 0, rect, name.c_str(), &nameBottom, nullptr);
    if (mode == SummaryFilenameOnly) return;
    char summary[SewSummarySize];
    FormatSewSummary(info, summary, sizeof(summary));
    RECT below = {rect.left, nameBottom, rect.right, rect.bottom};
    DrawTextBox(dc, TextBoxCentre, 4, below, summary, nullptr, nullptr);
}

void DrawTextAt(HDC dc, UINT alignment, int32_t font, int32_t x, int32_t y, const char* text) {
    if (text == nullptr) return;
    HGDIOBJ oldFont = SelectCellFont(dc, font);
    UINT oldAlign = SetTextAlign(dc, alignment);
    TextOutA(dc, x, y, text, int(strlen(text)));
    SetTextAlign(dc, oldAlign);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}
