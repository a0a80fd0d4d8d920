// How long one cell of a 100,000-stitch design takes to draw: a thumbnail straight into a DIB
// section, the same composed as a screen cell, the actual-size layout, and a printed cell at
// 600 dpi as vectors and through the reduced bitmap. Prints milliseconds per cell.
// Usage: bench_render [REPEATS]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include "design/design.h"
#include "render/design_text.h"
#include "render/win32/cell_text.h"
#include "render/win32/draw_handlers.h"
#include "render/win32/gdi_draw.h"
#include "render/win32/stitch_cell.h"
#include "dib_canvas.h"

namespace {

// 100,000 stitches in 20 colour blocks: rows of a satin-like zigzag across a 130 x 180 mm area.
Design* MakeBigDesign(int32_t stitches) {
    Design* design = CreateDesign(FileTypePec, stitches + 64);
    const int32_t blocks = 20, perBlock = stitches / blocks;
    int32_t x = -650, y = -900, step = 1;
    for (int32_t b = 0; b < blocks; ++b) {
        AppendColourChange(design, 1 + b * 3 % 60);
        for (int32_t i = 0; i < perBlock; ++i) {
            x += 13 * step;
            if (x > 650 || x < -650) {
                step = -step;
                x += 26 * step;
                y += 2;
                if (y > 900) y = -900;
            }
            AppendRecord(design, x, y + (i & 1) * 30, Stitch);
        }
        AppendRecord(design, x, y, Jump);
    }
    design->stitchCount = blocks * perBlock;
    FinishReadDesign(design, DesignRect{-650, -900, 650, 930}, DesignPoint{-650, -900},
                     DesignRect{0, 0, 1300, 1800});
    return design;
}

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

template <typename Draw> void Time(const char* what, int32_t repeats, Draw draw) {
    draw(); // warm up: fonts, palette
    GdiFlush();
    double start = Now();
    for (int32_t i = 0; i < repeats; ++i)
        draw();
    GdiFlush();
    printf("%-52s %8.2f ms per cell\n", what, (Now() - start) / repeats);
}

} // namespace

int main(int argc, char** argv) {
    int32_t repeats = argc > 1 ? atoi(argv[1]) : 10;
    if (repeats < 1) repeats = 1;
    Design* design = MakeBigDesign(100000);
    printf("design: %d records, %d colour blocks\n", int(design->recordCount), int(design->info.colourCount));

    {
        Canvas screen(240, 300);
        CreateCellFonts(screen.Dc(), 96, 96);
        Time("thumbnail 240x300, Sew Summary, into a DIB section", repeats, [&] {
            DrawStitchCell(screen.Dc(), design, 0, 0, 240, 300, 0, 96, 96, SummarySewSummary, "big.pec");
        });
        RECT cell = {0, 0, 240, 300};
        Time("screen cell 240x300 (offscreen bitmap and copy)", repeats, [&] {
            DrawScreenCell(screen.Dc(), DrawStitchCell, design, cell, 96, 96, SummarySewSummary, "big.pec");
        });
        Time("thumbnail 240x300, Color Breaks", repeats, [&] {
            DrawStitchCell(screen.Dc(), design, 0, 0, 240, 300, 0, 96, 96, SummaryColorBreaks, "big.pec");
        });
    }
    {
        Canvas page(1100, 900);
        CreateCellFonts(page.Dc(), 96, 96);
        Time("actual size at 96 dpi (1100x900, detail)", repeats, [&] {
            DrawStitchCell(page.Dc(), design, 0, 0, 1100, 900, 0, 96, 96, SummaryActualSize, "big.pec");
        });
    }
    {
        // A printed cell: 2 x 2.5 inches at 600 dpi.
        Canvas printer(1200, 1500);
        CreateCellFonts(printer.Dc(), 600, 600);
        PrintQuality = 1;
        Time("printed cell 1200x1500 at 600 dpi, vectors", repeats, [&] {
            DrawStitchCell(printer.Dc(), design, 0, 0, 1200, 1500, 1, 600, 600, SummarySewSummary, "big.pec");
        });
        PrintQuality = 3;
        Time("printed cell 1200x1500 at 600 dpi, print quality 3", repeats, [&] {
            DrawStitchCell(printer.Dc(), design, 0, 0, 1200, 1500, 1, 600, 600, SummarySewSummary, "big.pec");
        });
        PrintQuality = 1;
    }
    DeleteCellFonts();
    DeleteThreadPalette();
    FreeDesign(design);
    return 0;
}
