// The stitch renderer and the cell texts on real GDI: cells drawn into DIB sections and their
// pixels checked (hoop, thread colours, jumps, notices, text), the device context left as found,
// and a sheet of rendered cells saved as a BMP to look at.
// Usage: test_render CORPUS_DIR SAMPLE.pec OUTPUT.bmp
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "design/threads.h"
#include "render/design_text.h"
#include "render/paint_stitches.h"
#include "render/win32/bitmap_cell.h"
#include "render/win32/cell_text.h"
#include "render/win32/draw_handlers.h"
#include "render/win32/gdi_draw.h"
#include "render/win32/stitch_cell.h"
#include "render/win32/text_cell.h"
#include "dib_canvas.h"
#include "win32_test.h"

namespace {

const int32_t ScreenDpi = 96;

const Rgb White = {255, 255, 255};
const Rgb Black = {0, 0, 0};
const Rgb Grey = {128, 128, 128};
const Rgb PureRed = {255, 0, 0};
const Rgb PureYellow = {255, 255, 0};

Rgb ThreadColour(int32_t index) {
    ThreadRgb24 rgb = ThreadRgb(index);
    return Rgb{rgb.red, rgb.green, rgb.blue};
}

bool IsDark(const Rgb& c) {
    return c.red < 100 && c.green < 100 && c.blue < 100;
}


// Thread indices of the test design: PEC "Red" and "Blue", both in the display palette.
const int32_t RedThread = 5, BlueThread = 2;

// A PEC design in a 1000 x 1000 hoop: a red line across the top, then in blue a line down the
// right, a jump back across the bottom and a line up the left. Extents (-300, -300, 300, 300),
// hoop offsets 500.
Design* MakeTestDesign() {
    Design* design = CreateDesign(FileTypePec, 16);
    AppendColourChange(design, RedThread);
    AppendRecord(design, -300, -300, Move);
    AppendRecord(design, 0, -300, Stitch);
    AppendRecord(design, 300, -300, Stitch);
    AppendColourChange(design, BlueThread);
    AppendRecord(design, 300, 300, Stitch);
    AppendRecord(design, -300, 300, Jump);
    AppendRecord(design, -300, 0, Stitch);
    design->stitchCount = 4;
    FinishReadDesign(design, DesignRect{-300, -300, 300, 300}, DesignPoint{-300, -300},
                     DesignRect{0, 0, 1000, 1000});
    return design;
}

// Where a thumbnail cell's picture lands, by the same layout the cell uses.
RECT ThumbnailPicture(HDC dc, const Design* design, const RECT& cell, int32_t mode) {
    ThumbnailLayout layout = LayOutThumbnail(DesignRectOf(cell), mode, design->fileType,
                                             CellFontLineHeight(dc, 0), CellFontLineHeight(dc, 4));
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    DesignRect picture = layout.picture;
    FitRectToAspect(&picture, display, ScreenDpi, ScreenDpi, AlignCentreAcross | AlignBottom);
    return RectOf(picture);
}

RECT ThumbnailText(HDC dc, const Design* design, const RECT& cell, int32_t mode) {
    return RectOf(LayOutThumbnail(DesignRectOf(cell), mode, design->fileType, CellFontLineHeight(dc, 0),
                                  CellFontLineHeight(dc, 4))
                      .text);
}

// Pixels of colour `c` near the middle half of the logical segment (x0, y0)-(x1, y1) of a design
// whose display rectangle is drawn into `picture`.
int32_t SegmentCount(const Canvas& canvas, const RECT& picture, const DesignRect& display, int32_t x0,
                     int32_t y0, int32_t x1, int32_t y1, Rgb c) {
    auto dx = [&](int32_t x) {
        return picture.left +
               (x - display.left) * (picture.right - picture.left) / (display.right - display.left);
    };
    auto dy = [&](int32_t y) {
        return picture.top +
               (y - display.top) * (picture.bottom - picture.top) / (display.bottom - display.top);
    };
    int32_t ax = dx(x0 + (x1 - x0) / 4), bx = dx(x1 - (x1 - x0) / 4);
    int32_t ay = dy(y0 + (y1 - y0) / 4), by = dy(y1 - (y1 - y0) / 4);
    RECT band = {(ax < bx ? ax : bx) - 2, (ay < by ? ay : by) - 2, (ax > bx ? ax : bx) + 3,
                 (ay > by ? ay : by) + 3};
    return canvas.CountColour(band, c);
}

// The device context's state as a draw must leave it.
struct DcState {
    int mapMode;
    HGDIOBJ pen, brush, font;
    UINT align;
    COLORREF text, back;
    int bkMode;
};
DcState StateOf(HDC dc) {
    return DcState{GetMapMode(dc),
                   GetCurrentObject(dc, OBJ_PEN),
                   GetCurrentObject(dc, OBJ_BRUSH),
                   GetCurrentObject(dc, OBJ_FONT),
                   GetTextAlign(dc),
                   GetTextColor(dc),
                   GetBkColor(dc),
                   GetBkMode(dc)};
}
bool SameState(const DcState& a, const DcState& b) {
    return a.mapMode == b.mapMode && a.pen == b.pen && a.brush == b.brush && a.font == b.font &&
           a.align == b.align && a.text == b.text && a.back == b.back && a.bkMode == b.bkMode;
}
bool NoClipping(HDC dc) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    int answer = GetClipRgn(dc, region);
    DeleteObject(region);
    return answer == 0;
}

void CheckThumbnail(Design* design) {
    Canvas canvas(220, 280);
    const RECT cell = {10, 10, 210, 270};
    ShowHoop = ShowBorder = true;
    DcState before = StateOf(canvas.Dc());
    DrawStitchCell(canvas.Dc(), design, cell.left, cell.top, cell.right, cell.bottom, 0, ScreenDpi, ScreenDpi,
                   SummarySewSummary, "test.pec");
    RECT picture = ThumbnailPicture(canvas.Dc(), design, cell, SummarySewSummary);
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);

    Check(SameState(before, StateOf(canvas.Dc())),
          "thumbnail: mapping, pen, brush, font, text colours restored");
    Check(NoClipping(canvas.Dc()), "thumbnail: no clipping left behind");
    CheckEqual(canvas.CountColour(RECT{0, 0, 220, 10}, Grey), 220 * 10,
               "thumbnail: nothing drawn outside the cell");
    int32_t pictureWidth = picture.right - picture.left, pictureHeight = picture.bottom - picture.top;
    Check(pictureWidth == pictureHeight && pictureWidth > 150,
          "thumbnail: a square hoop gives a square picture");
    CheckEqual(picture.left - cell.left, cell.right - picture.right,
               "thumbnail: picture centred across the cell");

    // The hoop outline on each side of the picture, black, and white just inside it.
    int32_t midY = (picture.top + picture.bottom) / 2, midX = (picture.left + picture.right) / 2;
    Check(canvas.At(picture.left, midY) == Black && canvas.At(picture.right - 1, midY) == Black &&
              canvas.At(midX, picture.top) == Black && canvas.At(midX, picture.bottom - 1) == Black,
          "thumbnail: the hoop is outlined in black");
    Check(canvas.At(picture.left + 5, midY) == White && canvas.At(midX, picture.top + 5) == White,
          "thumbnail: the hoop area is white");

    Rgb red = ThreadColour(RedThread), blue = ThreadColour(BlueThread);
    int32_t redInside = canvas.CountColour(picture, red), blueInside = canvas.CountColour(picture, blue);
    // The red line lies on the top edge of the dotted border, which covers every other pixel of it.
    if (!Check(redInside > pictureWidth / 4 && canvas.CountColour(canvas.Whole(), red) == redInside,
               "thumbnail: the red block is drawn in its thread colour, inside the picture"))
        printf("     red inside %d, everywhere %d, picture (%ld, %ld, %ld, %ld)\n", int(redInside),
               int(canvas.CountColour(canvas.Whole(), red)), picture.left, picture.top, picture.right,
               picture.bottom);
    Check(SegmentCount(canvas, picture, display, 200, 200, 800, 200, red) > 0,
          "thumbnail: the red line runs where its stitches are");
    Check(SegmentCount(canvas, picture, display, 800, 200, 800, 800, blue) > 0 &&
              SegmentCount(canvas, picture, display, 200, 800, 200, 500, blue) > 0,
          "thumbnail: after the colour change the stitches are blue");
    Check(blueInside == canvas.CountColour(canvas.Whole(), blue), "thumbnail: blue only inside the picture");
    CheckEqual(SegmentCount(canvas, picture, display, 800, 800, 200, 800, blue), 0,
               "thumbnail: the jump is not drawn");

    // The dotted border round the stitches: some black pixels on the extents' left edge.
    int32_t borderX = picture.left + 200 * pictureWidth / 1000;
    int32_t dots = canvas.Count(
        RECT{borderX - 1, picture.top + pictureHeight / 3, borderX + 2, picture.top + pictureHeight * 2 / 3},
        IsDark);
    Check(dots > 0, "thumbnail: the dotted border is drawn round the stitches");

    RECT text = ThumbnailText(canvas.Dc(), design, cell, SummarySewSummary);
    int32_t textHeight = text.bottom - text.top;
    RECT nameBand = {text.left, text.top, text.right, text.top + textHeight / 3};
    RECT summaryBand = {text.left, text.top + textHeight / 2, text.right, text.bottom};
    Check(canvas.Count(nameBand, IsDark) > 20 && canvas.Count(summaryBand, IsDark) > 40,
          "thumbnail: the file name and the sew summary are drawn under the picture");
    CheckEqual(canvas.Count(RECT{cell.left, picture.bottom, cell.right, text.top}, IsDark), 0,
               "thumbnail: the text does not run into the picture");

    // Hoop off, border on: no hoop line, the dotted border stays.
    Canvas plain(220, 280);
    ShowHoop = false;
    DrawStitchCell(plain.Dc(), design, cell.left, cell.top, cell.right, cell.bottom, 0, ScreenDpi, ScreenDpi,
                   SummaryFilenameOnly, "test.pec");
    RECT plainPicture = ThumbnailPicture(plain.Dc(), design, cell, SummaryFilenameOnly);
    int32_t plainMidY = (plainPicture.top + plainPicture.bottom) / 2;
    Check(plain.At(plainPicture.left, plainMidY) == White, "hoop off: no hoop outline");
    int32_t plainBorderX = plainPicture.left + 200 * (plainPicture.right - plainPicture.left) / 1000;
    Check(
        plain.Count(RECT{plainBorderX - 1, plainPicture.top + 40, plainBorderX + 2, plainPicture.bottom - 40},
                    IsDark) > 0,
        "hoop off: the dotted border is still drawn");
    ShowHoop = true;
    ShowBorder = false;
    Canvas bare(220, 280);
    DrawStitchCell(bare.Dc(), design, cell.left, cell.top, cell.right, cell.bottom, 0, ScreenDpi, ScreenDpi,
                   SummaryFilenameOnly, "test.pec");
    CheckEqual(
        bare.Count(RECT{plainBorderX - 1, plainPicture.top + 40, plainBorderX + 2, plainPicture.bottom - 40},
                   IsDark),
        0, "border off: no dotted border");
    ShowBorder = true;
}

void CheckActualSize(Design* design) {
    Canvas canvas(900, 700);
    const RECT area = {0, 0, 900, 700};
    DcState before = StateOf(canvas.Dc());
    DrawStitchCell(canvas.Dc(), design, area.left, area.top, area.right, area.bottom, 0, ScreenDpi, ScreenDpi,
                   SummaryActualSize, "test.pec");
    Check(SameState(before, StateOf(canvas.Dc())) && NoClipping(canvas.Dc()),
          "actual size: device context restored");
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    ActualSizeLayout layout = LayOutActualSize(DesignRectOf(area), display, ScreenDpi, ScreenDpi);
    RECT picture = RectOf(layout.picture);
    CheckEqual(picture.right - picture.left, 378, "actual size: 100 mm at 96 dpi is 378 pixels wide");
    Rgb blue = ThreadColour(BlueThread);
    Check(SegmentCount(canvas, picture, display, 800, 800, 200, 800, blue) > 0,
          "actual size: the jump is drawn (dash-dot) in the thread colour");
    // Dash-dot: the jump's row has gaps.
    int32_t jumpY = picture.top + 800 * (picture.bottom - picture.top) / 1000;
    int32_t gaps = 0;
    for (int32_t x = picture.left + 120; x < picture.left + 250; ++x) {
        bool any = false;
        for (int32_t y = jumpY - 1; y <= jumpY + 1; ++y)
            any = any || canvas.At(x, y) == blue;
        if (!any) ++gaps;
    }
    Check(gaps > 5 && gaps < 100, "actual size: the jump line is broken (dash-dot)");
    // Stitch dots: a 3 x 3 square of 0.3 mm is about one pixel at 96 dpi; the line is red anyway,
    // so look at the red square left of the start of the red line? The first stitch has its dot.
    Rgb red = ThreadColour(RedThread);
    Check(canvas.CountColour(picture, red) > 0, "actual size: red stitches drawn");
    RECT information = RectOf(layout.information);
    Check(canvas.Count(information, IsDark) > 100,
          "actual size: the information block is drawn beside the picture");
    // The colour list's swatches in the thread colours, outside the picture.
    Check(canvas.CountColour(information, red) > 4 && canvas.CountColour(information, blue) > 4,
          "actual size: colour swatches in the thread colours");
    RECT notes = RectOf(layout.notes);
    Check(canvas.Count(RECT{notes.left, notes.top, notes.left + 150, notes.top + 30}, IsDark) > 20,
          "actual size: \"Design Notes:\" heading under the picture");
    int32_t headingHeight = CellFontLineHeight(canvas.Dc(), 2);
    Check(canvas.Count(RECT{notes.left, notes.top + headingHeight + 2, notes.right, notes.bottom}, IsDark) >
              20,
          "actual size: the notes text under the heading");
    // Everything right of the picture edge stays the grey it was; nothing under the notes' start.
    CheckEqual(canvas.Count(RECT{0, picture.bottom, 900, notes.top}, IsDark), 0,
               "actual size: a quarter inch kept free under the picture");
}

void CheckNotices(Design* design) {
    design->info.noCardData = 1;
    design->info.tooManyColours = 1;
    const RECT cell = {0, 0, 200, 260};
    Canvas canvas(200, 260);
    DrawStitchCell(canvas.Dc(), design, 0, 0, 200, 260, 0, ScreenDpi, ScreenDpi, SummarySewSummary, "n.pes");
    RECT picture = ThumbnailPicture(canvas.Dc(), design, cell, SummarySewSummary);
    int32_t redPixels = canvas.CountColour(picture, PureRed),
            yellowPixels = canvas.CountColour(picture, PureYellow);
    Check(redPixels > 50 && yellowPixels > redPixels, "notices: red text on yellow over the picture");
    RECT lower = {picture.left, (picture.top + picture.bottom) / 2, picture.right, picture.bottom};
    CheckEqual(canvas.CountColour(lower, PureYellow), yellowPixels, "notices: at the bottom of the picture");
    // Two lines: the yellow rows form a block about two 12 pt lines high.
    int32_t firstRow = -1, lastRow = -1;
    for (int32_t y = picture.top; y < picture.bottom; ++y)
        if (canvas.CountColour(RECT{picture.left, y, picture.right, y + 1}, PureYellow) > 0) {
            if (firstRow < 0) firstRow = y;
            lastRow = y;
        }
    int32_t lineHeight = CellFontLineHeight(canvas.Dc(), 2);
    Check(lastRow - firstRow + 1 > lineHeight + lineHeight / 2,
          "notices: two lines for no card data and too many colours");

    DesignNotifications = false;
    Canvas quiet(200, 260);
    DrawStitchCell(quiet.Dc(), design, 0, 0, 200, 260, 0, ScreenDpi, ScreenDpi, SummarySewSummary, "n.pes");
    CheckEqual(quiet.CountColour(quiet.Whole(), PureYellow) + quiet.CountColour(quiet.Whole(), PureRed), 0,
               "notices: none with design notifications off");
    DesignNotifications = true;
    design->info.noCardData = 0;
    design->info.tooManyColours = 0;
}

void CheckColourBreaks(Design* design) {
    const RECT cell = {0, 0, 300, 260};
    Canvas canvas(300, 260);
    DrawStitchCell(canvas.Dc(), design, 0, 0, 300, 260, 0, ScreenDpi, ScreenDpi, SummaryColorBreaks, "c.pec");
    RECT picture = ThumbnailPicture(canvas.Dc(), design, cell, SummaryColorBreaks);
    Check(picture.right <= 150, "colour breaks: the picture takes the left half");
    // The list stands beside the picture, as high as the picture's area (from the cell's top).
    RECT list = {picture.right, 0, 300, picture.bottom};
    Rgb red = ThreadColour(RedThread), blue = ThreadColour(BlueThread);
    Check(canvas.CountColour(list, red) > 0 && canvas.CountColour(list, blue) > 0 &&
              canvas.Count(list, IsDark) > 30,
          "colour breaks: swatches and names beside the picture");

    // PCD never shows the list.
    design->fileType = FileTypePcd;
    Canvas pcd(300, 260);
    DrawStitchCell(pcd.Dc(), design, 0, 0, 300, 260, 0, ScreenDpi, ScreenDpi, SummaryColorBreaks, "c.pcd");
    RECT pcdPicture = ThumbnailPicture(pcd.Dc(), design, cell, SummaryColorBreaks);
    Check(pcdPicture.right > 150, "colour breaks: a PCD design shows the sew summary layout");
    design->fileType = FileTypePec;
}

void CheckPrintQuality(Design* design) {
    Rgb red = ThreadColour(RedThread);
    int32_t counts[3] = {};
    const int32_t qualities[3] = {1, 2, 3};
    bool exact = true;
    for (int32_t i = 0; i < 3; ++i) {
        PrintQuality = qualities[i];
        Canvas canvas(400, 400);
        DcState before = StateOf(canvas.Dc());
        RECT picture = {0, 0, 400, 400};
        DesignRect display, hoop;
        GetDisplayRect(design, &display, &hoop);
        DrawDesignPicture(canvas.Dc(), design, 0, picture, display, hoop, 1);
        counts[i] = canvas.CountColour(picture, red);
        exact = exact && SameState(before, StateOf(canvas.Dc())) && NoClipping(canvas.Dc());
        if (i == 2)
            Check(canvas.At(2, 200) == White && canvas.At(0, 200) == Black,
                  "print quality 3: white hoop area and black outline through the bitmap");
    }
    PrintQuality = 1;
    Check(counts[0] > 100 && counts[1] > counts[0] * 3 / 4 && counts[1] < counts[0] * 5 / 4,
          "print quality 2: the bitmap at full resolution draws the lines as thin as vectors");
    Check(counts[2] > counts[0] * 3 / 2, "print quality 3: half resolution doubles the line width");
    Check(exact, "printing: device context restored after every print quality");

    // On screen the print quality does not matter.
    PrintQuality = 6;
    Canvas screen(400, 400);
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    DrawDesignPicture(screen.Dc(), design, 0, RECT{0, 0, 400, 400}, display, hoop, 0);
    CheckEqual(screen.CountColour(screen.Whole(), red), counts[0], "print quality is ignored on screen");
    PrintQuality = 1;
}

// A design that overflows its hoop: the picture shows both, and only the hoop part is filled white.
void CheckOverflow() {
    Design* design = CreateDesign(FileTypeDst, 8);
    AppendColourChange(design, 1);
    AppendRecord(design, 0, 0, Move);
    AppendRecord(design, 2000, 0, Stitch);
    design->stitchCount = 1;
    FinishReadDesign(design, DesignRect{0, 0, 2000, 0}, DesignPoint{0, 0}, DesignRect{0, 0, 1000, 1000});
    design->hoopOffsetX = 0;
    design->hoopOffsetY = 500;
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    Canvas canvas(400, 200);
    DrawDesignPicture(canvas.Dc(), design, 0, RECT{0, 0, 400, 200}, display, hoop, 0);
    Check(canvas.At(100, 50) == White && canvas.At(300, 50) == Grey,
          "overflow: the hoop half is white, the rest of the union stays as it was");
    Check(canvas.CountColour(RECT{250, 95, 400, 106}, ThreadColour(design->info.colours[0])) > 50,
          "overflow: the stitches beyond the hoop are drawn");
    FreeDesign(design);
}

void CheckEmptyDesigns() {
    // Null: nothing at all.
    Canvas canvas(200, 200);
    DrawStitchCell(canvas.Dc(), nullptr, 0, 0, 200, 200, 0, ScreenDpi, ScreenDpi, SummarySewSummary, "x");
    CheckEqual(canvas.CountColour(canvas.Whole(), Grey), 200 * 200, "a null design draws nothing");

    // No record array and no kept PES bytes to draw objects from: only the hoop.
    Design* objects = CreateDesign(FileTypePes, 0);
    FinishReadDesign(objects, DesignRect{-100, -100, 100, 100}, DesignPoint{0, 0},
                     DesignRect{0, 0, 1000, 1000});
    Canvas hoopOnly(200, 260);
    DrawStitchCell(hoopOnly.Dc(), objects, 0, 0, 200, 260, 0, ScreenDpi, ScreenDpi, SummaryFilenameOnly,
                   "o.pes");
    RECT picture = ThumbnailPicture(hoopOnly.Dc(), objects, RECT{0, 0, 200, 260}, SummaryFilenameOnly);
    int32_t midY = (picture.top + picture.bottom) / 2;
    Check(hoopOnly.At(picture.left, midY) == Black && hoopOnly.At(picture.left + 5, midY) == White,
          "object-based PES: the hoop is drawn");
    FreeDesign(objects);

    // No stitches, no hoop: a display rectangle without size draws an empty picture, no crash.
    Design* empty = CreateDesign(FileTypeDst, 4);
    Canvas blank(200, 260);
    DrawStitchCell(blank.Dc(), empty, 0, 0, 200, 260, 0, ScreenDpi, ScreenDpi, SummaryColorBreaks, "e.dst");
    DrawStitchCell(blank.Dc(), empty, 0, 0, 200, 260, 0, ScreenDpi, ScreenDpi, SummaryActualSize, "e.dst");
    Check(NoClipping(blank.Dc()) && GetMapMode(blank.Dc()) == MM_TEXT,
          "a design without size draws without harm");
    FreeDesign(empty);
}

void CheckLongName(Design* design) {
    Canvas canvas(300, 200, White);
    const char* name = "a_very_long_design_file_name_that_is_much_wider_than_its_cell.pes";
    DrawStitchCell(canvas.Dc(), design, 100, 0, 200, 200, 0, ScreenDpi, ScreenDpi, SummarySewSummary, name);
    RECT text = ThumbnailText(canvas.Dc(), design, RECT{100, 0, 200, 200}, SummarySewSummary);
    Check(canvas.Count(text, IsDark) > 20, "a long name is drawn");
    CheckEqual(canvas.Count(RECT{0, 0, 100, 200}, IsDark) + canvas.Count(RECT{200, 0, 300, 200}, IsDark), 0,
               "a long name and its summary shrink into the cell's width");
}

// A name a little wider than its cell shrinks to fit and keeps both ends: nothing of it is drawn
// past the text rectangle, whatever the shrink. A name far too wide shrinks only to a legible
// size and loses its middle instead.
void CheckNamesThatJustOverflow() {
    Canvas canvas(600, 60, White);
    HDC dc = canvas.Dc();
    const char* name = "C0005-Libpes-Frno7-Blank-V1.pes";
    SIZE natural = {0, 0};
    DrawTextBox(dc, TextBoxMeasure, 0, RECT{0, 0, 10000, 1000}, name, nullptr, &natural);
    int32_t inkHeight = 0;
    int overflowing = 0;
    for (int percent = 70; percent <= 99; ++percent) {
        canvas.Fill(White);
        int32_t width = natural.cx * percent / 100;
        RECT text = {300 - width / 2, 10, 300 - width / 2 + width, 50};
        DrawCellText(dc, text, SummaryFilenameOnly, name, nullptr);
        int32_t outside = canvas.Count(RECT{0, 0, text.left, 60}, IsDark) + canvas.Count(RECT{text.right, 0, 600, 60}, IsDark);
        if (outside > 0) {
            ++overflowing;
            printf("  at %d %% of its width the name draws %d pixels outside\n", percent, int(outside));
        }
    }
    CheckEqual(overflowing, 0, "a name 1 to 30 % too wide for its cell is drawn inside it, both ends kept");

    // Far too wide: the letters keep a legible height (60 %, at least half after the font's rounding).
    auto inkRows = [&](const RECT& area) {
        int32_t rows = 0;
        for (int32_t y = area.top; y < area.bottom; ++y)
            rows += canvas.Count(RECT{area.left, y, area.right, y + 1}, [](const Rgb& p) { return !(p == White); }) > 0;
        return rows;
    };
    canvas.Fill(White);
    DrawCellText(dc, RECT{100, 10, 500, 50}, SummaryFilenameOnly, "StartwwwEnd.pes", nullptr);
    inkHeight = inkRows(RECT{100, 10, 500, 50});
    std::string longName(230, 'w');
    longName = "Start" + longName + "End.pes";
    canvas.Fill(White);
    DrawCellText(dc, RECT{100, 10, 500, 50}, SummaryFilenameOnly, longName.c_str(), nullptr);
    int32_t longHeight = inkRows(RECT{100, 10, 500, 50});
    int32_t outside = canvas.Count(RECT{0, 0, 100, 60}, IsDark) + canvas.Count(RECT{500, 0, 600, 60}, IsDark);
    Check(longHeight * 2 >= inkHeight && outside == 0,
          ("a 240-character name keeps a legible height (" + std::to_string(longHeight) + " of " +
           std::to_string(inkHeight) + " rows) and stays in its cell")
              .c_str());
}

void CheckScreenCell(Design* design) {
    Canvas page(300, 300, Black);
    RECT cell = {50, 40, 250, 290};
    Check(DrawScreenCell(page.Dc(), DrawStitchCell, nullptr, cell, ScreenDpi, ScreenDpi, SummaryFilenameOnly,
                         "x"),
          "screen cell: composed offscreen");
    CheckEqual(page.CountColour(cell, Grey), 200 * 250, "screen cell: a null design leaves the grey fill");
    CheckEqual(page.CountColour(page.Whole(), Black), 300 * 300 - 200 * 250,
               "screen cell: nothing outside the cell");
    DrawScreenCell(page.Dc(), DrawStitchCell, design, cell, ScreenDpi, ScreenDpi, SummarySewSummary, "s.pec");
    Check(page.CountColour(cell, ThreadColour(RedThread)) > 50 && page.CountColour(cell, White) > 10000,
          "screen cell: the design is copied in");
    Check(!DrawScreenCell(page.Dc(), DrawStitchCell, design, RECT{0, 0, 0, 10}, ScreenDpi, ScreenDpi, 0, "x"),
          "screen cell: an empty cell is refused");
    Check(DrawEntryOf(FileTypeDst) == DrawStitchCell && DrawEntryOf(FileTypeXxx) == DrawStitchCell &&
              DrawEntryOf(FileTypeSew) == DrawStitchCell && DrawEntryOf(FileTypeTxt) == DrawTextFileCell &&
              DrawEntryOf(FileTypeArt) == DrawBitmapCell && DrawEntryOf(FileTypeNone) == nullptr &&
              DrawEntryOf(FileTypeCount) == nullptr,
          "draw table: stitch types draw through DrawStitchCell, the others through their own cells");
}

// Each colour block of a loaded design shows up in its thread colour (white threads aside).
bool ColoursShown(const Canvas& canvas, const RECT& picture, const Design* design) {
    int32_t count = design->info.colourCount < DesignColourRoom ? design->info.colourCount : DesignColourRoom;
    for (int32_t k = 0; k < count; ++k) {
        Rgb c = ThreadColour(design->info.colours[k]);
        if (c.red > 200 && c.green > 200 && c.blue > 200) continue;
        if (canvas.CountColour(picture, c) == 0) {
            printf("     colour %d (thread %d) missing\n", int(k), int(design->info.colours[k]));
            return false;
        }
    }
    return true;
}

void CheckRealDesigns(const std::string& corpus, const char* samplePath, Canvas* sheet) {
    struct Item {
        std::string path;
        const char* label;
    };
    std::vector<Item> items = {
        {samplePath, "sample"},
        {corpus + "/pes/myemb-sheep-with-flower.pes", "PES"},
        {corpus + "/dst/myemb-flower-corner.dst", "DST"},
        {corpus + "/hus/myemb-love-bird-house.hus", "HUS"},
        {corpus + "/pcs/", "PCS"},
        {corpus + "/csd/myemb-big-bunny.csd", "CSD"},
        {corpus + "/sew/", "SEW"},
        {corpus + "/xxx/", "XXX"},
    };
    // The first file of the folders named without a file.
    for (Item& item : items) {
        if (item.path.back() != '/') continue;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((item.path + "*.*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                item.path += found.cFileName;
                break;
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    const int32_t cellWidth = 200, cellHeight = 260;
    int32_t column = 0;
    for (const Item& item : items) {
        FileTypeId type = FileTypeOfPath(item.path.c_str());
        char name[DesignNameSize] = "";
        int32_t result = -1;
        Design* design = static_cast<Design*>(LoadDesign(type, item.path.c_str(), name, &result, 0));
        std::string what = std::string(item.label) + " " + PathFileName(item.path.c_str());
        if (!Check(design != nullptr, (what + ": loads").c_str())) continue;
        Canvas canvas(cellWidth, cellHeight);
        int32_t mode = column % 3; // every thumbnail mode in turn
        DrawDesign(type, canvas.Dc(), design, 0, 0, cellWidth, cellHeight, 0, ScreenDpi, ScreenDpi, mode,
                   name);
        RECT picture = ThumbnailPicture(canvas.Dc(), design, RECT{0, 0, cellWidth, cellHeight}, mode);
        Check(ColoursShown(canvas, picture, design),
              (what + ": every colour block drawn in its thread colour").c_str());
        Check(canvas.Count(picture, [](const Rgb& p) { return !(p == White); }) > 200,
              (what + ": stitches fill the picture").c_str());
        DrawDesign(type, sheet->Dc(), design, column * cellWidth, 0, (column + 1) * cellWidth, cellHeight, 0,
                   ScreenDpi, ScreenDpi, mode, name);
        if (column == 0)
            DrawDesign(type, sheet->Dc(), design, 0, cellHeight + 10, 4 * cellWidth, 800, 0, ScreenDpi,
                       ScreenDpi, SummaryActualSize, name);
        if (column == 1)
            DrawDesign(type, sheet->Dc(), design, 4 * cellWidth + 10, cellHeight + 10, sheet->Width(), 800, 0,
                       ScreenDpi, ScreenDpi, SummaryActualSize, name);
        ++column;
        FreeDesignObject(type, design);
    }
}

void CheckTextBox() {
    Canvas canvas(300, 200, White);
    HDC dc = canvas.Dc();
    const RECT box = {50, 20, 250, 180};
    int32_t bottom = -1;
    SIZE size = {-1, -1};
    int32_t lineHeight = CellFontLineHeight(dc, 4);
    DrawTextBox(dc, TextBoxMeasure, 4, box, "one\n\n\ntwo\nthree", &bottom, &size);
    CheckEqual(canvas.Count(canvas.Whole(), IsDark), 0, "text box: measuring draws nothing");
    CheckEqual(size.cy, 3 * lineHeight, "text box: empty lines are dropped");
    CheckEqual(bottom, box.top + 3 * lineHeight, "text box: the bottom of the text in device units");
    Check(size.cx > 0 && size.cx < 200, "text box: the widest line's width");

    DrawTextBox(dc, TextBoxCentre | TextBoxBottom, 4, box, "one\ntwo", nullptr, nullptr);
    RECT upper = {box.left, box.top, box.right, box.bottom - 2 * lineHeight};
    RECT lower = {box.left, box.bottom - 2 * lineHeight, box.right, box.bottom};
    Check(canvas.Count(upper, IsDark) == 0 && canvas.Count(lower, IsDark) > 10,
          "text box: flag 8 puts the block at the bottom");
    int32_t leftHalf = canvas.Count(RECT{box.left, box.top, 150, box.bottom}, IsDark);
    int32_t rightHalf = canvas.Count(RECT{150, box.top, box.right, box.bottom}, IsDark);
    Check(leftHalf > 0 && rightHalf > 0, "text box: flag 1 centres the lines across the box");

    // A line four times too wide: measured and drawn at a quarter of its size, within the box.
    canvas.Fill(White);
    const char* wide =
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    SIZE natural = {0, 0};
    DrawTextBox(dc, TextBoxMeasure, 4, RECT{0, 0, 10000, 1000}, wide, nullptr, &natural);
    DrawTextBox(dc, TextBoxMeasure, 4, box, wide, &bottom, &size);
    Check(natural.cx > 200 && size.cx <= 200 && size.cx >= 198,
          "text box: a line wider than the box is shrunk to its width");
    Check(size.cy < natural.cy && bottom == box.top + size.cy, "text box: shrunk evenly, height too");
    DrawTextBox(dc, TextBoxRight, 4, box, wide, nullptr, nullptr);
    // At a quarter of 9 points the letters are faint: look for anything not white.
    auto marked = [](const Rgb& p) { return !(p == White); };
    int32_t outside =
        canvas.Count(RECT{0, 0, box.left, 200}, marked) + canvas.Count(RECT{box.right, 0, 300, 200}, marked);
    Check(canvas.Count(box, marked) > 50 && outside == 0,
          "text box: the shrunk line is drawn inside the box");
    Check(GetMapMode(dc) == MM_TEXT, "text box: the mapping mode is restored");
}

// A design 7 inches wide at Actual Size and 75 % (72 pixels per inch) on a 7.5-inch page: no
// room beside it for the information, which goes below it at full size. The picture is exactly
// what the picture alone draws (nothing covers it), and the information's text is as tall as two
// summary lines and a list row at the full size of its font.
void CheckWideActualSize() {
    const int32_t dpi = 72;
    Design* design = CreateDesign(FileTypePec, 8);
    AppendColourChange(design, RedThread);
    AppendRecord(design, -876, -200, Move);
    AppendRecord(design, 876, -200, Stitch);
    AppendColourChange(design, BlueThread);
    AppendRecord(design, 876, 200, Stitch);
    AppendRecord(design, -876, 200, Stitch);
    design->stitchCount = 3;
    FinishReadDesign(design, DesignRect{-876, -200, 876, 200}, DesignPoint{-876, -200},
                     DesignRect{0, 0, 1800, 600});
    Canvas page(540, 720, Grey), alone(540, 720, Grey);
    CreateCellFonts(page.Dc(), dpi, dpi);
    DrawStitchCell(page.Dc(), design, 0, 0, 540, 720, 0, dpi, dpi, SummaryActualSize, "wide.pec");
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    RECT picture = RectOf(LayOutActualSize(DesignRect{0, 0, 540, 720}, display, dpi, dpi).picture);
    DrawDesignPicture(alone.Dc(), design, 1, picture, display, hoop, 0);
    int32_t differing = 0;
    for (int32_t y = picture.top; y < picture.bottom; ++y)
        for (int32_t x = picture.left; x < picture.right; ++x) differing += page.At(x, y) != alone.At(x, y);
    char what[200];
    snprintf(what, sizeof what, "wide design at actual size: nothing covers the picture (%d pixels differ)",
             int(differing));
    Check(picture.right - picture.left > 450 && differing == 0, what);
    int32_t first = -1, last = -1;
    for (int32_t y = picture.bottom; y < 720; ++y)
        if (page.Count(RECT{0, y, 540, y + 1}, IsDark) > 0) {
            if (first < 0) first = y;
            last = y;
        }
    int32_t line = CellFontLineHeight(page.Dc(), 3);
    snprintf(what, sizeof what,
             "wide design at actual size: the information below it is at full size (%d rows, lines of %d)",
             int(last - first + 1), int(line));
    Check(first >= 0 && last - first + 1 >= 3 * line - line / 2, what);
    CreateCellFonts(page.Dc(), ScreenDpi, ScreenDpi);
    FreeDesign(design);
}

// A 9-colour design at actual size over a sweep of cell sizes and resolutions: the information
// block's white box holds its summary and every row of its colour list. Below the box's last
// white row (at its right edge) nothing of the block is drawn, neither text nor its background.
void CheckInformationBox(const std::string& corpus) {
    std::string path = corpus + "/pes/myemb-little-chick-in-egg.pes";
    int32_t result = -1;
    Design* design = static_cast<Design*>(LoadDesign(FileTypePes, path.c_str(), nullptr, &result, 0));
    if (!Check(design != nullptr && design->info.colourCount == 9, "information box: the 9-colour chick loads"))
        return;
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    Canvas canvas(1000, 1000, Grey);
    int32_t cases = 0, hanging = 0;
    std::string first;
    for (int32_t dpi : {60, 72, 96, 120, 144}) {
        CreateCellFonts(canvas.Dc(), dpi, dpi);
        for (int32_t width = 260; width <= 1000; width += 37)
            for (int32_t height = 260; height <= 1000; height += 61) {
                RECT whole = {0, 0, width, height};
                canvas.Fill(Grey);
                DrawStitchCell(canvas.Dc(), design, 0, 0, width, height, 0, dpi, dpi, SummaryActualSize, "chick.pes");
                InformationSize texts = MeasureInformation(canvas.Dc(), dpi, dpi, &design->info);
                RECT block = RectOf(LayOutActualSize(DesignRectOf(whole), display, dpi, dpi, texts).information);
                if (block.right - block.left < 2 || block.bottom <= block.top) continue;
                ++cases;
                // The box's edges: the outermost columns drawn in any row of the block. A row of
                // the box is drawn across from one to the other; a row that hangs out is not.
                auto drawn = [&](int32_t x, int32_t y) { return !(canvas.At(x, y) == Grey); };
                int32_t left = block.right, right = block.left - 1;
                for (int32_t y = block.top; y < block.bottom; ++y)
                    for (int32_t x = block.left; x < block.right; ++x)
                        if (drawn(x, y)) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                bool clean = right >= left;
                for (int32_t y = block.top; y < block.bottom && clean; ++y) {
                    bool any = false;
                    for (int32_t x = left; x <= right && !any; ++x) any = drawn(x, y);
                    clean = !any || (drawn(left, y) && drawn(right, y));
                }
                if (clean) continue;
                if (hanging++ == 0)
                    first = std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(dpi) +
                            " dpi; block " + std::to_string(block.left) + "," + std::to_string(block.top) + "-" +
                            std::to_string(block.right) + "," + std::to_string(block.bottom);
            }
    }
    CreateCellFonts(canvas.Dc(), ScreenDpi, ScreenDpi);
    char line[200];
    snprintf(line, sizeof line, "information box: the colour list stays inside its white box (%d of %d cells hang out%s%s)",
             int(hanging), int(cases), hanging > 0 ? ", first " : "", first.c_str());
    Check(cases > 100 && hanging == 0, line);
    FreeDesignObject(FileTypePes, design);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        printf("usage: test_render CORPUS_DIR SAMPLE.pec OUTPUT.bmp\n");
        return 2;
    }
    {
        Canvas probe(10, 10);
        if (!Check(probe.Ok(), "a DIB section can be made")) return Finish();
        CreateCellFonts(probe.Dc(), ScreenDpi, ScreenDpi);
        Check(CellFont(0) != nullptr && CellFont(4) != nullptr && CellFont(5) == nullptr,
              "cell fonts 0 to 4 made");
        int32_t small = CellFontLineHeight(probe.Dc(), 4), large = CellFontLineHeight(probe.Dc(), 2);
        Check(small > 8 && large > small, "a 12 pt font is taller than a 9 pt one");
    }
    Design* design = MakeTestDesign();
    strcpy(design->info.notes,
           "These notes belong to the test design and are long enough to wrap over more than "
           "one line of the notes area under the picture.");
    CheckThumbnail(design);
    CheckActualSize(design);
    CheckWideActualSize();
    CheckNotices(design);
    CheckColourBreaks(design);
    CheckPrintQuality(design);
    CheckOverflow();
    CheckEmptyDesigns();
    CheckLongName(design);
    CheckScreenCell(design);

    CheckTextBox();
    CheckNamesThatJustOverflow();
    CheckInformationBox(argv[1]);

    Canvas sheet(1600, 1430, Grey);
    CheckRealDesigns(argv[1], argv[2], &sheet);
    // The test design at actual size with its notes and both notices, and as a Color Breaks cell.
    design->info.noCardData = design->info.tooManyColours = 1;
    DrawStitchCell(sheet.Dc(), design, 0, 810, 900, 1430, 0, ScreenDpi, ScreenDpi, SummaryActualSize,
                   "test.pec");
    DrawStitchCell(sheet.Dc(), design, 910, 810, 1210, 1070, 0, ScreenDpi, ScreenDpi, SummaryColorBreaks,
                   "test.pec");
    Check(sheet.SaveBmp(argv[3]), "the sheet of cells is saved");
    FreeDesign(design);
    DeleteCellFonts();
    DeleteThreadPalette();
    return Finish();
}
