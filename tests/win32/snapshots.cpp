// Contact sheets of every corpus file as the catalog draws it: one sheet per SummaryMode (0 Filename
// Only, 1 Sew Summary, 2 Color Breaks, 3 Actual Size), each with the screen's cells (96 dpi, through
// the grey offscreen cell) above the printer's (300 dpi, drawn directly with the printing flag, then
// shrunk onto the sheet). A bitmap, a text file, a damaged design and a file of no known type made
// here close each sheet, so every kind of cell is there to look at. Object-based PES designs come
// before them: copies of corpus PES files whose card data is cut off (drawn from their stitch
// objects) and the files of OBJECTS_DIR (shapes, punch objects and lettering).
// Usage: snapshots CORPUS_DIR SCRATCH_DIR OUTPUT_DIR [OBJECTS_DIR]  (writes OUTPUT_DIR/sheet-mode-N.bmp)
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "formats/bmp_file.h"
#include "render/win32/cell_text.h"
#include "render/win32/dib.h"
#include "render/win32/draw_handlers.h"
#include "render/win32/error_cell.h"
#include "render/win32/gdi_draw.h"
#include "render/win32/other_cell.h"
#include "tests/corpus_manifest.h"
#include "dib_canvas.h"
#include "win32_test.h"

namespace {

const int32_t ScreenDpi = 96, PrinterDpi = 300;
const int32_t Columns = 10;


std::vector<std::string> CorpusFiles(const std::string& corpus) {
    std::vector<std::string> files;
    for (const CorpusEntry& entry : ReadCorpusManifest(corpus))
        // ZIP files are shown as folders, not cells.
        if (!entry.file.empty() && entry.format != "ZIP") files.push_back(corpus + "/" + entry.file);
    return files;
}

// The extra files of each sheet: a bitmap, a text file, a damaged design, a file of no known type.
std::vector<std::string> MakeExtraFiles(const std::string& scratch) {
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::vector<std::string> files;
    // A 64 x 48 picture: a colour ramp across, lighter downwards, with a black frame.
    int32_t width = 64, height = 48, rowSize = 64 * 3;
    std::string bmp(54 + size_t(rowSize) * height, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, uint32_t(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    bmp[26] = 1;
    bmp[28] = 24;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            char* p = &bmp[54 + size_t(y) * rowSize + size_t(x) * 3];
            p[0] = frame ? 0 : char(255 - x * 4);
            p[1] = frame ? 0 : char(y * 5);
            p[2] = frame ? 0 : char(x * 4);
        }
    files.push_back(scratch + "\\ramp.bmp");
    WriteFileBytes(files.back(), bmp.data(), bmp.size());
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "Line " + std::to_string(i) + " of a note about the hoop and threads.\r\n";
    files.push_back(scratch + "\\notes.txt");
    WriteFileText(files.back(), text.c_str());
    files.push_back(scratch + "\\damaged.pes");
    WriteFileText(files.back(), "#PES0001 this is not a design");
    files.push_back(scratch + "\\letter.doc");
    WriteFileText(files.back(), "a file of no design type");
    return files;
}

// Corpus PES files saved again without their card data (the card-data offset points beyond the
// file), so the catalog draws them from their objects, and the object-based files of `objects`.
std::vector<std::string> MakeObjectFiles(const std::string& corpus, const std::string& scratch,
                                         const std::string& objects) {
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::vector<std::string> files;
    for (const char* name : {"myemb-love-bird-house", "pemb-pes1fix", "woven-july_and_august", "woven-hello_pem-4"}) {
        std::string path = corpus + "/pes/" + name + ".pes";
        size_t size = 0;
        uint8_t* bytes = ReadFileBytes(path.c_str(), &size);
        if (!Check(bytes != nullptr && size > 12, ("corpus file read: " + path).c_str())) continue;
        bytes[8] = bytes[9] = bytes[10] = 0xFF;
        files.push_back(scratch + "\\objects-" + name + ".pes");
        WriteFileBytes(files.back(), bytes, size);
        free(bytes);
    }
    if (objects.empty()) return files;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((objects + "\\*.pes").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return files;
    do
        files.push_back(objects + "\\" + found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return files;
}

// Draws one file into `cell` of `dc` as the page composition does.
void DrawFileCell(HDC dc, const RECT& cell, const std::string& path, int32_t printing, int32_t dpi, int32_t mode) {
    FileTypeId type = FileTypeOfPath(path.c_str());
    if (type <= 0) {
        DrawOtherFileCell(dc, cell, printing, mode, path.c_str());
        return;
    }
    char name[DesignNameSize] = "";
    int32_t result = 0;
    void* object = LoadDesign(type, path.c_str(), name, &result, 0);
    if (object == nullptr) {
        DrawErrorCell(dc, cell, printing, mode, path.c_str(), result);
        return;
    }
    if (printing || mode == 3) {
        // On paper (and in Actual Size) cells are drawn directly on the page's white.
        DrawDesign(type, dc, object, cell.left, cell.top, cell.right, cell.bottom, printing, dpi, dpi, mode, name);
    } else {
        DrawScreenCell(dc, DrawEntryOf(type), object, cell, dpi, dpi, mode, name);
    }
    FreeDesignObject(type, object);
}

// Pixels of `cell` that differ from its top-left corner, which every cell leaves as its background:
// a drawn cell has its stitches, hoop, picture or text there.
int32_t DrawnPixels(const Canvas& canvas, const RECT& cell) {
    Rgb background = canvas.At(cell.left, cell.top);
    return canvas.Count(cell, [&](const Rgb& c) { return c != background; });
}

// A cell with fewer drawn pixels than this is blank: a file name alone draws more.
const int32_t LeastDrawnPixels = 20;

void CheckNoneBlank(const std::vector<std::string>& blank, int32_t mode, const char* where) {
    std::string what = "mode " + std::to_string(mode) + ", " + where + ": every file draws its cell";
    if (!blank.empty()) what += " (blank: " + blank.front() + (blank.size() > 1 ? " and others)" : ")");
    Check(blank.empty(), what.c_str());
}

bool SaveSheet(const Canvas& sheet, const std::string& path) {
    DibHandle dib = BitmapToDib(sheet.Bitmap(), nullptr);
    int32_t result = dib != nullptr ? WriteBmpFile(dib, path.c_str()) : ResultDibGeneralError;
    FreeDib(dib);
    return result == ResultOk;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        printf("usage: snapshots CORPUS_DIR SCRATCH_DIR OUTPUT_DIR [OBJECTS_DIR]\n");
        return 2;
    }
    std::vector<std::string> files = CorpusFiles(argv[1]);
    Check(!files.empty(), "corpus files listed");
    for (const std::string& made : MakeObjectFiles(argv[1], argv[2], argc > 4 ? argv[4] : ""))
        files.push_back(made);
    for (const std::string& extra : MakeExtraFiles(argv[2])) files.push_back(extra);
    int32_t rows = (int32_t(files.size()) + Columns - 1) / Columns;
    for (int32_t mode = 0; mode <= 3; ++mode) {
        // Thumbnails 2 x 2.5 inches; the actual-size cell 3 x 3.7 inches (larger designs are cut
        // off, as on a page). Sheets stay within ImageMagick's 16000-pixel side.
        int32_t tenthsW = mode == 3 ? 30 : 20, tenthsH = mode == 3 ? 37 : 25;
        int32_t cellW = tenthsW * ScreenDpi / 10, cellH = tenthsH * ScreenDpi / 10, gap = 8;
        int32_t blockH = rows * (cellH + gap) + gap;
        Canvas sheet(Columns * (cellW + gap) + gap, 2 * blockH + 40, Rgb{255, 255, 255});
        if (!Check(sheet.Ok(), "sheet made")) break;
        // The screen's cells.
        CreateCellFonts(sheet.Dc(), ScreenDpi, ScreenDpi);
        std::vector<std::string> blank;
        for (size_t i = 0; i < files.size(); ++i) {
            int32_t x = gap + int32_t(i % Columns) * (cellW + gap), y = gap + int32_t(i / Columns) * (cellH + gap);
            RECT cell = {x, y, x + cellW, y + cellH};
            DrawFileCell(sheet.Dc(), cell, files[i], 0, ScreenDpi, mode);
            if (DrawnPixels(sheet, cell) < LeastDrawnPixels) blank.push_back(files[i]);
        }
        CheckNoneBlank(blank, mode, "screen");
        // The printer's cells at 300 dpi, each shrunk onto the sheet below a dividing rule.
        RECT rule = {0, blockH + 16, sheet.Width(), blockH + 20};
        FillRect(sheet.Dc(), &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        int32_t printW = tenthsW * PrinterDpi / 10, printH = tenthsH * PrinterDpi / 10;
        Canvas paper(printW, printH, Rgb{255, 255, 255});
        CreateCellFonts(paper.Dc(), PrinterDpi, PrinterDpi);
        SetStretchBltMode(sheet.Dc(), HALFTONE);
        SetBrushOrgEx(sheet.Dc(), 0, 0, nullptr);
        blank.clear();
        for (size_t i = 0; i < files.size(); ++i) {
            RECT whole = {0, 0, printW, printH};
            FillRect(paper.Dc(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            DrawFileCell(paper.Dc(), whole, files[i], 1, PrinterDpi, mode);
            if (DrawnPixels(paper, whole) < LeastDrawnPixels) blank.push_back(files[i]);
            int32_t x = gap + int32_t(i % Columns) * (cellW + gap);
            int32_t y = blockH + 40 + int32_t(i / Columns) * (cellH + gap);
            StretchBlt(sheet.Dc(), x, y, cellW, cellH, paper.Dc(), 0, 0, printW, printH, SRCCOPY);
        }
        CheckNoneBlank(blank, mode, "paper");
        std::string out = std::string(argv[3]) + "\\sheet-mode-" + std::to_string(mode) + ".bmp";
        Check(SaveSheet(sheet, out), ("sheet saved: " + out).c_str());
    }
    DeleteCellFonts();
    DeleteThreadPalette();
    return Finish();
}
