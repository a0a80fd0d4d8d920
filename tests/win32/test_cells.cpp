// Bitmap, object-based PES, text, other-file and error cells and the DIB helpers on real GDI: cells drawn into DIB
// sections and their pixels checked, with a bitmap made here (known colours at known places).
// Usage: test_cells SCRATCH_DIR
#include <windows.h>

#include <shellapi.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "design/threads.h"
#include "design/type_handlers.h"
#include "print/page_geometry.h"
#include "print/win32/page_geometry_win32.h"
#include "formats/bmp_file.h"
#include "render/win32/bitmap_cell.h"
#include "render/win32/cell_text.h"
#include "render/win32/dib.h"
#include "render/win32/draw_handlers.h"
#include "render/win32/error_cell.h"
#include "render/win32/other_cell.h"
#include "render/win32/text_cell.h"
#include "dib_canvas.h"
#include "win32_test.h"

namespace {

const int32_t Dpi = 96;

const Rgb Grey = {128, 128, 128};
const Rgb White = {255, 255, 255};
// The four quadrants of the test bitmap.
const Rgb TopLeft = {255, 0, 0}, TopRight = {0, 160, 0}, BottomLeft = {0, 0, 255}, BottomRight = {255, 255, 0};

bool IsDark(const Rgb& c) { return c.red < 110 && c.green < 110 && c.blue < 110; }


void Put16(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    (*b)[at] = uint8_t(v);
    (*b)[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// A BMP file of `width` x `height` pixels, four quadrants in the colours above: at 8 bits with a
// four-colour table, or at 24 bits.
std::vector<uint8_t> QuadrantBmp(int32_t width, int32_t height, int32_t bits) {
    const Rgb colours[4] = {TopLeft, TopRight, BottomLeft, BottomRight};
    uint32_t tableColours = bits == 8 ? 4 : 0;
    uint32_t rowSize = uint32_t(DibRowSize(width, uint32_t(bits)));
    std::vector<uint8_t> file(54 + tableColours * 4 + rowSize * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file, 2, uint32_t(file.size()));
    Put32(&file, 10, 54 + tableColours * 4);
    Put32(&file, 14, 40);
    Put32(&file, 18, uint32_t(width));
    Put32(&file, 22, uint32_t(height));
    Put16(&file, 26, 1);
    Put16(&file, 28, uint32_t(bits));
    Put32(&file, 46, tableColours);
    for (uint32_t i = 0; i < tableColours; ++i) {
        file[54 + i * 4] = uint8_t(colours[i].blue);
        file[55 + i * 4] = uint8_t(colours[i].green);
        file[56 + i * 4] = uint8_t(colours[i].red);
    }
    uint8_t* rows = file.data() + 54 + tableColours * 4;
    for (int32_t y = 0; y < height; ++y) {          // file rows run bottom-up
        for (int32_t x = 0; x < width; ++x) {
            int quadrant = (y < height / 2 ? 2 : 0) + (x < width / 2 ? 0 : 1);
            uint8_t* p = rows + size_t(y) * rowSize;
            if (bits == 8) {
                p[x] = uint8_t(quadrant);
            } else {
                p[x * 3] = uint8_t(colours[quadrant].blue);
                p[x * 3 + 1] = uint8_t(colours[quadrant].green);
                p[x * 3 + 2] = uint8_t(colours[quadrant].red);
            }
        }
    }
    return file;
}

DibHandle ReadFromBytes(const std::vector<uint8_t>& file) {
    int32_t result = -1;
    return ReadBmpMemory(file.data(), file.data() + file.size(), &result);
}

// The quadrants of a picture expected in the box (left, top, width, height).
bool QuadrantsAt(const Canvas& canvas, int32_t left, int32_t top, int32_t width, int32_t height) {
    return canvas.At(left + width / 4, top + height / 4) == TopLeft &&
           canvas.At(left + 3 * width / 4, top + height / 4) == TopRight &&
           canvas.At(left + width / 4, top + 3 * height / 4) == BottomLeft &&
           canvas.At(left + 3 * width / 4, top + 3 * height / 4) == BottomRight;
}

void TestStretchDibToRect() {
    // A bitmap 200 x 100 pixels with no pixels per metre on a device of equal resolutions fills the
    // picture's width and is centred down it.
    for (int32_t bits : {8, 24}) {
        DibHandle dib = ReadFromBytes(QuadrantBmp(200, 100, bits));
        if (!Check(dib != nullptr, "the made bitmap reads")) return;
        Canvas canvas(300, 300, Grey);
        RECT rect = {10, 20, 290, 280};
        CheckEqual(StretchDibToRect(canvas.Dc(), dib, rect, Dpi, Dpi), ResultOk, "StretchDibToRect answers 0");
        // 280 wide, so 140 high, centred in 260: rows 20 + 60 .. 20 + 200.
        Check(QuadrantsAt(canvas, 10, 80, 280, 140), bits == 8 ? "8-bit picture: quadrants in place"
                                                                 : "24-bit picture: quadrants in place");
        Check(canvas.At(150, 78) == Grey && canvas.At(150, 221) == Grey && canvas.At(150, 81) == TopRight,
              "picture centred vertically, grey above and below");
        // Pixels twice as tall as wide (per metre) make the picture twice as tall: now height-bound.
        uint8_t* block = LockDib(dib);
        block[24] = 100; // x per metre
        block[28] = 50;  // y per metre
        UnlockDib(dib);
        Canvas tall(300, 300, Grey);
        StretchDibToRect(tall.Dc(), dib, rect, Dpi, Dpi);
        Check(tall.At(15, 150) == Grey && tall.At(150, 25) == TopRight && QuadrantsAt(tall, 20, 20, 260, 260),
              "physical pixel shape keeps the proportions (square picture centred across)");
        FreeDib(dib);
    }
    Canvas canvas(10, 10, Grey);
    RECT rect = {0, 0, 10, 10};
    CheckEqual(StretchDibToRect(canvas.Dc(), nullptr, rect, Dpi, Dpi), ResultInvalidHandle, "no DIB: 25");
}

void TestPaletteAndConversions() {
    DibHandle paletted = ReadFromBytes(QuadrantBmp(40, 20, 8));
    DibHandle trueColour = ReadFromBytes(QuadrantBmp(40, 20, 24));
    HPALETTE palette = CreateDibPalette(paletted);
    PALETTEENTRY entries[8] = {};
    UINT count = palette != nullptr ? GetPaletteEntries(palette, 0, 8, entries) : 0;
    Check(count == 4 && entries[0].peRed == 255 && entries[1].peGreen == 160 && entries[2].peBlue == 255 &&
              entries[3].peGreen == 255 && entries[0].peFlags == 0,
          "CreateDibPalette: the colour table's entries");
    Check(CreateDibPalette(trueColour) == nullptr, "CreateDibPalette: none without a colour table");

    // Not allowed, or no colour table: none.
    Check(ChangeDibFormat(paletted, 0, BI_RLE4) == nullptr, "ChangeDibFormat: run-length 4 of an 8-bit DIB refused");
    Check(ChangeDibFormat(paletted, 16, BI_RGB) == nullptr, "ChangeDibFormat: 16 bits refused");
    Check(ChangeDibFormat(paletted, 24, BI_RLE8) == nullptr, "ChangeDibFormat: compressed 24 bits refused");
    Check(ChangeDibFormat(trueColour, 0, BI_RGB) == nullptr, "ChangeDibFormat: none without a colour table");
    struct Case {
        int32_t bits;
        uint32_t compression;
        uint32_t depth;
        const char* what;
    } cases[] = {{0, BI_RGB, 8, "ChangeDibFormat: same depth, plain rows, same picture"},
                 // Run-length targets are not checked: Wine's GetDIBits makes no compressed rows.
                 {24, BI_RGB, 24, "ChangeDibFormat: 24 bits, same picture"}};
    for (const Case& c : cases) {
        DibHandle changed = ChangeDibFormat(paletted, c.bits, c.compression);
        bool ok = changed != nullptr;
        if (ok) {
            const uint8_t* block = LockDib(changed);
            ok = DibBitsPerPixel(block) == c.depth && block[16] == c.compression && DibWidth(block) == 40 &&
                 DibHeight(block) == 20;
            UnlockDib(changed);
            Canvas canvas(40, 20, Grey);
            RECT rect = {0, 0, 40, 20};
            StretchDibToRect(canvas.Dc(), changed, rect, Dpi, Dpi);
            ok = ok && QuadrantsAt(canvas, 0, 0, 40, 20);
        }
        Check(ok, c.what);
        FreeDib(changed);
    }

    // DIB to a screen bitmap and back: the same pixels, and BlitBitmap copies and stretches it.
    HBITMAP bitmap = DibToBitmap(trueColour, nullptr);
    DibHandle back = BitmapToDib(bitmap, nullptr);
    bool same = back != nullptr;
    if (same) {
        const uint8_t* block = LockDib(back);
        same = DibBitsPerPixel(block) == 24 && DibWidth(block) == 40 && DibHeight(block) == 20;
        UnlockDib(back);
        Canvas canvas(40, 20, Grey);
        RECT rect = {0, 0, 40, 20};
        StretchDibToRect(canvas.Dc(), back, rect, Dpi, Dpi);
        same = same && QuadrantsAt(canvas, 0, 0, 40, 20);
    }
    Check(same, "DibToBitmap then BitmapToDib: a 24-bit DIB of the same picture");
    std::vector<uint8_t> written;
    Canvas copy(100, 60, Grey);
    RECT source = {0, 0, 40, 20}, same1 = {5, 5, 45, 25}, stretched = {50, 10, 90, 50};
    Check(BlitBitmap(copy.Dc(), same1, bitmap, source, palette) != FALSE && QuadrantsAt(copy, 5, 5, 40, 20),
          "BlitBitmap: a block copy at the same size");
    Check(BlitBitmap(copy.Dc(), stretched, bitmap, source, nullptr) != FALSE && QuadrantsAt(copy, 50, 10, 40, 40),
          "BlitBitmap: a stretch to another size");
    DeleteObject(bitmap);
    FreeDib(back);
    DeleteObject(palette);
    FreeDib(paletted);
    FreeDib(trueColour);
}

void TestBitmapCell(const std::string& scratch) {
    HDC screen = GetDC(nullptr);
    CreateCellFonts(screen, Dpi, Dpi);
    ReleaseDC(nullptr, screen);
    // Through the type table, from a file, as the page composition draws it.
    std::string path = scratch + "\\quadrants.bmp";
    std::vector<uint8_t> file = QuadrantBmp(200, 100, 8);
    if (!Check(WriteFileBytes(path, file.data(), file.size()), "bitmap file written")) return;
    for (int32_t printing : {0, 1}) {
        char name[DesignNameSize] = "";
        int32_t result = -1;
        void* dib = LoadDesign(FileTypeBmp, path.c_str(), name, &result, 0);
        if (!Check(dib != nullptr && result == ResultOk, "LoadDesign reads the bitmap")) return;
        Canvas canvas(220, 160, Grey);
        DrawDesign(FileTypeBmp, canvas.Dc(), dib, 10, 10, 210, 150, printing, Dpi, Dpi, 1, name);
        FreeDesignObject(FileTypeBmp, dib);
        int32_t line = CellFontLineHeight(canvas.Dc(), 0);
        // Picture area 200 x (140 - line - 2): the picture 200 x 100 centred in it.
        int32_t areaHeight = 140 - line - 2, top = 10 + (areaHeight - 100) / 2;
        Check(QuadrantsAt(canvas, 10, top, 200, 100),
              printing ? "bitmap cell (printing): quadrants in place" : "bitmap cell: quadrants in place");
        Check(canvas.At(110, top - 2) == Grey, "bitmap cell: the cell is not filled round the picture");
        Check(!canvas.DarkBands(10, 210, 150 - line, 150).empty(), "bitmap cell: the file name under the picture");
    }
    Canvas empty(100, 100, Grey);
    DrawBitmapCell(empty.Dc(), nullptr, 0, 0, 100, 100, 0, Dpi, Dpi, 1, "x.bmp");
    Check(empty.At(50, 20) == Grey, "bitmap cell without a DIB draws only the name");
}

// An object-based PES file (its card-data offset points beyond the file): a rectangle filled with
// PEC colour 7 and outlined in 5, and an ellipse filled with 13, in the 100 x 100 mm canvas hoop.
std::vector<uint8_t> ObjectPes() {
    std::vector<uint8_t> b = {'#', 'P', 'E', 'S', '0', '0', '0', '1', 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 2, 0};
    auto put16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto shape = [&](const char* cls, int32_t l, int32_t t, int32_t r, int32_t bottom, int32_t outline, int32_t fill) {
        put16(0xFFFF);
        put16(0);
        put16(uint32_t(strlen(cls)));
        b.insert(b.end(), cls, cls + strlen(cls));
        size_t data = b.size();
        for (int i = 0; i < 2; ++i)
            for (int32_t v : {l, t, r, bottom})
                put16(uint32_t(v));
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        for (float f : identity) {
            uint32_t bits;
            memcpy(&bits, &f, 4);
            put16(bits);
            put16(bits >> 16);
        }
        b.resize(data + 0x4E, 0);
        b[data + 0x2A] = outline != 0; // outline on, kind 0, colour, width 4
        b[data + 0x2E] = uint8_t(outline);
        b[data + 0x30] = 4;
        b[data + 0x38] = 1; // fill on, colour
        b[data + 0x40] = uint8_t(fill);
        put16(0); // rectangle: square corners; ellipse: kind 0
        if (std::string(cls) == "CEmbCirc") {
            put16(0), put16(0), put16(0), put16(0); // angles
        }
        for (int32_t v : {l, t, r, bottom})
            put16(uint32_t(v));
    };
    shape("CEmbRect", 600, 600, 1400, 1000, 5, 7);
    shape("CEmbCirc", 700, 1050, 1300, 1450, 0, 13);
    return b;
}

Rgb ThreadColour(int32_t pecColour) {
    ThreadRgb24 rgb = ThreadRgb(ThreadIndexFor(pecColour, FileTypePes));
    return Rgb{rgb.red, rgb.green, rgb.blue};
}

// An object-based PES design drawn by GDI, on screen and on paper: its shapes in their thread colours.
void TestObjectPesCell(const std::string& scratch) {
    std::string path = scratch + "\\shapes.pes";
    std::vector<uint8_t> file = ObjectPes();
    if (!Check(WriteFileBytes(path, file.data(), file.size()), "object PES file written")) return;
    const Rgb outline = ThreadColour(5), fill = ThreadColour(7), ellipse = ThreadColour(13);
    for (int32_t printing : {0, 1}) {
        char name[DesignNameSize] = "";
        int32_t result = -1;
        void* design = LoadDesign(FileTypePes, path.c_str(), name, &result, 0);
        if (!Check(design != nullptr && result == ResultOk, "LoadDesign reads the object PES file")) return;
        Canvas canvas(300, 360, Grey);
        DrawDesign(FileTypePes, canvas.Dc(), design, 0, 0, 300, 360, printing, Dpi, Dpi, 0, name);
        FreeDesignObject(FileTypePes, design);
        int32_t fills = 0, outlines = 0, ellipses = 0;
        for (int32_t y = 0; y < 360; ++y)
            for (int32_t x = 0; x < 300; ++x) {
                Rgb c = canvas.At(x, y);
                fills += c == fill;
                outlines += c == outline;
                ellipses += c == ellipse;
            }
        // About 240 x 120 and 180 x 120 pixels filled, the outline round the first.
        Check(fills > 20000 && ellipses > 12000 && outlines > 400,
              printing ? "object PES cell (printing): shapes filled and outlined in their thread colours"
                       : "object PES cell: shapes filled and outlined in their thread colours");
    }
}

// Draws the text cell of `text` (its first `size` bytes) into a 300 x 700 canvas.
void DrawText(Canvas* canvas, const std::string& text, size_t size) {
    ByteSource source = {};
    source.type = FileTypeTxt;
    source.start = reinterpret_cast<const uint8_t*>(text.data());
    source.end = source.start + size;
    DrawDesign(FileTypeTxt, canvas->Dc(), &source, 0, 0, 300, 700, 0, Dpi, Dpi, 1, "notes.txt");
}

void TestTextCell() {
    // 2000 characters in lines of 25 (with CR LF): only the first 500 (20 lines) are shown.
    std::string text;
    for (int i = 1; text.size() < 2000; ++i) {
        char line[32];
        snprintf(line, sizeof line, "line %02d of the notes...\r\n", i);
        text += line;
    }
    text.resize(2000);
    Canvas whole(300, 700, Grey), first500(300, 700, Grey), first475(300, 700, Grey);
    DrawText(&whole, text, text.size());
    DrawText(&first500, text, 500);
    DrawText(&first475, text, 475);
    Check(whole.At(150, 650) == White && whole.At(1, 1) == White, "text cell: filled white");
    int32_t line = CellFontLineHeight(whole.Dc(), 4);
    std::vector<std::pair<int32_t, int32_t>> bands = whole.DarkBands(2, 298, 2, 700 - 30);
    Check(!bands.empty() && bands[0].first < 2 + line, "text cell: the first line at the top");
    Check(bands.size() == 20, "text cell: 20 lines of text shown");
    Check(whole.SameAs(first500), "text cell: a 2000-character file shows only its first 500");
    Check(!whole.SameAs(first475), "text cell: fewer characters show fewer lines");
    Check(!whole.DarkBands(0, 300, 700 - CellFontLineHeight(whole.Dc(), 0), 700).empty(),
          "text cell: the file name at the bottom");
}

void TestOtherAndErrorCells(const std::string& scratch) {
    // A 200 x 200 cell: the name in font 0 along the bottom, the rest in font 2 in the area above.
    Canvas probe(10, 10, Grey);
    int32_t nameLine = CellFontLineHeight(probe.Dc(), 0);
    int32_t areaBottom = 200 - (nameLine + nameLine / 6);
    RECT cell = {0, 0, 200, 200};

    std::string path = scratch + "\\letter.wrx";
    SHFILEINFOA info = {};
    SHGetFileInfoA(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    size_t words = info.szTypeName[0] != 0 ? 1 : 0;
    for (const char* c = info.szTypeName; *c; ++c) words += *c == ' ';
    printf("     shell type name: \"%s\"\n", info.szTypeName);
    Canvas other(200, 200, Grey);
    DrawOtherFileCell(other.Dc(), cell, 0, 1, path.c_str());
    Check(other.At(5, 5) == White, "other cell: filled white");
    CheckEqual(long(other.DarkBands(0, 200, 0, areaBottom).size()), long(words),
               "other cell: one line per word of the type name");
    Check(words > 0, "other cell: the shell names the type");
    Check(!other.DarkBands(0, 200, 200 - nameLine, 200).empty(), "other cell: the file name at the bottom");

    struct Case {
        int32_t mode, result;
        size_t lines;
        const char* what;
    } cases[] = {{1, ResultCorruptedFile, 2, "error cell: \"Corrupted\\nFile\" on two lines above the name"},
                 {3, ResultCorruptedFile, 2, "error cell in Actual Size: only the message, centred in the cell"},
                 {2, ResultErrorReadingFile, 3, "error cell: \"Error\\nReading\\nFile\" on three lines"},
                 {1, ResultOk, 0, "error cell with no message: the name alone"}};
    for (const Case& c : cases) {
        Canvas canvas(200, 200, Grey);
        DrawErrorCell(canvas.Dc(), cell, 0, c.mode, "Z:\\some\\broken.pes", c.result);
        bool actual = c.mode == 3;
        int32_t bottom = actual ? 200 : areaBottom;
        std::vector<std::pair<int32_t, int32_t>> bands = canvas.DarkBands(0, 200, 0, bottom);
        bool ok = canvas.At(2, 2) == White && bands.size() == c.lines;
        if (ok && !bands.empty()) {
            // Centred both ways: the block's middle near the area's middle.
            int32_t middle = (bands.front().first + bands.back().second) / 2;
            ok = abs(middle - bottom / 2) <= 3;
            int32_t leftmost = 200, rightmost = 0;
            for (int32_t y = bands.front().first; y < bands.back().second; ++y)
                for (int32_t x = 0; x < 200; ++x)
                    if (IsDark(canvas.At(x, y))) {
                        if (x < leftmost) leftmost = x;
                        if (x > rightmost) rightmost = x;
                    }
            ok = ok && abs((leftmost + rightmost) / 2 - 100) <= 3;
        }
        // The name stands at the bottom except in Actual Size.
        bool name = !canvas.DarkBands(0, 200, areaBottom, 200).empty();
        Check(ok && name == !actual, c.what);
    }
}

void TestHeaderHeight() {
    Canvas canvas(10, 10, Grey);
    CheckEqual(HeaderHeight(canvas.Dc()),
               2 * CellFontLineHeight(canvas.Dc(), 1) + CellFontLineHeight(canvas.Dc(), 3),
               "HeaderHeight: two lines of font 1 and one of font 3");
    Check(HeaderHeight(canvas.Dc()) > 30, "HeaderHeight: measured in the device context");
}

void TestWriteBack(const std::string& scratch) {
    DibHandle dib = ReadFromBytes(QuadrantBmp(30, 10, 24));
    HBITMAP bitmap = DibToBitmap(dib, nullptr);
    DibHandle back = BitmapToDib(bitmap, nullptr);
    std::string path = scratch + "\\written.bmp";
    CheckEqual(WriteBmpFile(back, path.c_str()), ResultOk, "WriteBmpFile of a fetched DIB");
    int32_t result = -1;
    DibHandle again = ReadBmpFile(path.c_str(), &result);
    bool same = again != nullptr && DibBlockSize(again) >= DibBlockSize(dib);
    if (same) {
        const uint8_t* a = LockDib(dib);
        const uint8_t* b = LockDib(again);
        same = memcmp(a + 40, b + DibBits(b), DibBlockSize(dib) - 40) == 0;
        UnlockDib(dib);
        UnlockDib(again);
    }
    Check(same, "the written file reads back with the same rows");
    FreeDib(again);
    FreeDib(back);
    DeleteObject(bitmap);
    FreeDib(dib);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printf("usage: test_cells SCRATCH_DIR\n");
        return 2;
    }
    std::string scratch = argv[1];
    CreateDirectoryA(scratch.c_str(), nullptr);
    TestStretchDibToRect();
    TestPaletteAndConversions();
    TestBitmapCell(scratch);
    TestObjectPesCell(scratch);
    TestTextCell();
    TestOtherAndErrorCells(scratch);
    TestHeaderHeight();
    TestWriteBack(scratch);
    DeleteCellFonts();
    return Finish();
}
