// ART files on real structured storage: compound files made here with StgCreateDocfile, loaded
// through the type table (ole32 opens them) and drawn as bitmap cells into DIB sections; the same
// file inside a ZIP file gives the same picture.
// Usage: test_art SCRATCH_DIR PICTURE.bmp (the drawn ART cell is saved there)
#include <windows.h>

#include <objbase.h>
#include <ole2.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "storage/zip_folders.h"
#include "formats/art.h"
#include "design/type_handlers.h"
#include "dib_canvas.h"
#include "formats/bmp_file.h"
#include "render/win32/cell_text.h"
#include "render/win32/draw_handlers.h"
#include "win32_test.h"

namespace {

typedef std::vector<uint8_t> Bytes;

const int32_t Dpi = 96;
const Rgb Grey = {128, 128, 128};
// The picture: 40 x 30 pixels in four bands, top to bottom, of these colours.
const int32_t PictureWidth = 40, PictureHeight = 30;
const Rgb Bands[4] = {{220, 30, 30}, {20, 160, 60}, {30, 60, 220}, {240, 220, 20}};
const int32_t BandEnds[4] = {8, 15, 23, 30}; // rows, counted from the top

void Put32(Bytes* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = uint8_t(v >> (8 * i));
}

int32_t BandOfRow(int32_t row) {
    int32_t band = 0;
    while (row >= BandEnds[band])
        ++band;
    return band;
}

// The picture as an 8-bit BMP file with a four-colour table; its rows run bottom-up.
Bytes BandsBmp() {
    const uint32_t rowSize = 40, table = 4 * 4;
    Bytes file(54 + table + rowSize * PictureHeight, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file, 2, uint32_t(file.size()));
    Put32(&file, 10, 54 + table);
    Put32(&file, 14, 40);
    Put32(&file, 18, PictureWidth);
    Put32(&file, 22, PictureHeight);
    file[26] = 1;
    file[28] = 8;
    Put32(&file, 46, 4);
    for (int i = 0; i < 4; ++i) {
        file[54 + i * 4] = uint8_t(Bands[i].blue);
        file[55 + i * 4] = uint8_t(Bands[i].green);
        file[56 + i * 4] = uint8_t(Bands[i].red);
    }
    for (int32_t y = 0; y < PictureHeight; ++y)
        memset(&file[54 + table + size_t(y) * rowSize], BandOfRow(PictureHeight - 1 - y), PictureWidth);
    return file;
}

// The "DESIGN_ICON" stream of a picture as ART files store it: the unpacked length and the zlib
// bytes, every byte rotated right by one bit and then combined with 0xD2.
Bytes IconStream(const Bytes& plain) {
    uLongf size = compressBound(uLong(plain.size()));
    Bytes stream(4 + size);
    Put32(&stream, 0, uint32_t(plain.size()));
    if (compress(&stream[4], &size, plain.data(), uLong(plain.size())) != Z_OK) return Bytes();
    stream.resize(4 + size);
    for (uint8_t& b : stream)
        b = uint8_t((b >> 1 | b << 7) ^ 0xD2);
    return stream;
}

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0], int(wide.size()));
    wide.resize(size_t(length > 0 ? length : 0));
    return wide;
}

// Makes the compound file `path` holding the streams in order.
bool WriteCompoundFile(const std::string& path,
                       const std::vector<std::pair<const wchar_t*, Bytes>>& streams) {
    IStorage* storage = nullptr;
    if (FAILED(StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                &storage)))
        return false;
    bool ok = true;
    for (const auto& s : streams) {
        IStream* stream = nullptr;
        ULONG written = 0;
        ok = ok && SUCCEEDED(storage->CreateStream(s.first, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                                   0, 0, &stream));
        ok = ok && (s.second.empty() ||
                    (SUCCEEDED(stream->Write(s.second.data(), ULONG(s.second.size()), &written)) &&
                     written == s.second.size()));
        if (stream != nullptr) stream->Release();
    }
    ok = ok && SUCCEEDED(storage->Commit(STGC_DEFAULT));
    storage->Release();
    return ok;
}

Bytes DibBytes(DibHandle dib) {
    Bytes bytes;
    const uint8_t* block = LockDib(dib);
    if (block != nullptr) bytes.assign(block, block + DibBlockSize(dib));
    UnlockDib(dib);
    return bytes;
}

// The cell every picture here is drawn in, and where the picture lands in it: the picture area
// (the cell above the name line) holds the 40 x 30 picture as large as fits, centred.
const RECT Cell = {10, 10, 210, 170};
RECT PictureBox(HDC dc) {
    int32_t width = Cell.right - Cell.left;
    int32_t areaHeight = Cell.bottom - Cell.top - CellFontLineHeight(dc, 0) - 2;
    int32_t drawnWidth = width, drawnHeight = width * PictureHeight / PictureWidth;
    if (drawnHeight > areaHeight) {
        drawnHeight = areaHeight;
        drawnWidth = areaHeight * PictureWidth / PictureHeight;
    }
    int32_t left = Cell.left + (width - drawnWidth) / 2, top = Cell.top + (areaHeight - drawnHeight) / 2;
    return RECT{left, top, left + drawnWidth, top + drawnHeight};
}

// The four bands, each in its colour down the middle of the picture's box.
bool ShowsTheBands(const Canvas& canvas, const RECT& box) {
    int32_t x = (box.left + box.right) / 2, height = box.bottom - box.top;
    int32_t start = 0;
    for (int band = 0; band < 4; ++band) {
        int32_t middle = (start + BandEnds[band]) * height / (2 * PictureHeight);
        if (canvas.At(x, box.top + middle) != Bands[band]) return false;
        start = BandEnds[band];
    }
    return true;
}

// Draws a loaded object of `type` into a fresh canvas through the type's draw entry.
void DrawCell(Canvas* canvas, FileTypeId type, void* object, const char* name) {
    DrawDesign(type, canvas->Dc(), object, Cell.left, Cell.top, Cell.right, Cell.bottom, 0, Dpi, Dpi, 1,
               name);
}

struct Good {
    Bytes dib;                    // the DIB the ART file gave
    std::unique_ptr<Canvas> cell; // its cell as drawn
};

void TestGoodFile(const std::string& scratch, const char* picturePath, Good* good) {
    Bytes bmp = BandsBmp();
    std::string path = scratch + "\\rose.art";
    Bytes design(300, 0x5A);
    if (!Check(WriteCompoundFile(path, {{L"DESIGN_DATA", design}, {L"DESIGN_ICON", IconStream(bmp)}}),
               "rose.art made: an unrelated stream, then DESIGN_ICON"))
        return;
    char name[DesignNameSize] = "stale";
    int32_t result = -1;
    void* dib = LoadDesign(FileTypeArt, path.c_str(), name, &result, 0);
    CheckEqual(result, ResultOk, "rose.art: result 0");
    Check(strcmp(name, "rose.art") == 0, "rose.art: the name is the file's name");
    if (!Check(dib != nullptr, "rose.art: a DIB")) return;
    good->dib = DibBytes(dib);
    const uint8_t* block = good->dib.data();
    Check(good->dib.size() >= 40 && DibWidth(block) == PictureWidth && DibHeight(block) == PictureHeight &&
              DibBitsPerPixel(block) == 8 && DibColourCount(block) == 4,
          "rose.art: a 40 x 30 DIB at 8 bits with four colours");
    int32_t plainResult = -1;
    DibHandle plain = ReadBmpMemory(bmp.data(), bmp.data() + bmp.size(), &plainResult);
    Check(plain != nullptr && DibBytes(plain) == good->dib,
          "rose.art: the DIB of the bitmap inside, byte for byte");

    // Drawn by the ART row's draw entry: the picture, the same cell as the bitmap itself makes.
    Check(DrawEntryOf(FileTypeArt) == DrawEntryOf(FileTypeBmp), "ART objects are drawn by the bitmap cell");
    good->cell.reset(new Canvas(220, 180, Grey));
    DrawCell(good->cell.get(), FileTypeArt, dib, name);
    Check(ShowsTheBands(*good->cell, PictureBox(good->cell->Dc())), "ART cell: the four bands in place");
    Check(!good->cell
               ->DarkBands(Cell.left, Cell.right, Cell.bottom - CellFontLineHeight(good->cell->Dc(), 0),
                           Cell.bottom)
               .empty(),
          "ART cell: the file name under the picture");
    Canvas bitmapCell(220, 180, Grey);
    DrawCell(&bitmapCell, FileTypeBmp, plain, name);
    Check(good->cell->SameAs(bitmapCell), "ART cell: the same pixels as the BMP cell of the picture");
    Check(good->cell->SaveBmp(picturePath), "ART cell saved for people to look at");
    FreeDib(plain);
    FreeDesignObject(FileTypeArt, dib);

    // The load let go of the file: it opens again (exclusively).
    dib = LoadDesign(FileTypeArt, path.c_str(), name, &result, 0);
    Check(dib != nullptr && result == ResultOk && DibBytes(dib) == good->dib, "rose.art loads a second time");
    FreeDesignObject(FileTypeArt, dib);
}

void TestBadFiles(const std::string& scratch) {
    Bytes bmp = BandsBmp();
    Bytes icon = IconStream(bmp);
    Bytes cut(icon.begin(), icon.begin() + icon.size() / 2);
    Bytes wrongCheck = icon;
    wrongCheck.back() ^= 0x5A; // a byte of the zlib check value
    const char text[] = "Not a bitmap: just some words standing where the picture should be.";
    enum Kind { Compound, Plain, Missing };
    struct Case {
        const char* file;
        Kind kind;
        std::vector<std::pair<const wchar_t*, Bytes>> streams; // of a compound file
        int32_t result;
        const char* what;
    } cases[] = {
        {"nopicture.art",
         Compound,
         {{L"DESIGN_DATA", Bytes(64, 1)}},
         ResultErrorReadingFile,
         "no DESIGN_ICON stream: 5"},
        {"cut.art", Compound, {{L"DESIGN_ICON", cut}}, ResultErrorReadingFile, "DESIGN_ICON cut in half: 5"},
        {"checksum.art",
         Compound,
         {{L"DESIGN_ICON", wrongCheck}},
         ResultErrorReadingFile,
         "damaged zlib data: 5"},
        {"empty.art",
         Compound,
         {{L"DESIGN_ICON", Bytes()}},
         ResultErrorReadingFile,
         "empty DESIGN_ICON stream: 5"},
        {"words.art",
         Compound,
         {{L"DESIGN_ICON", IconStream(Bytes(text, text + sizeof text))}},
         ResultNotDib,
         "no bitmap inside: 1"},
        {"plain.art",
         Plain,
         {},
         ResultErrorReadingFile,
         "a plain file of the stream's bytes, no compound file: 5"},
        {"missing.art", Missing, {}, ResultErrorReadingFile, "a missing file: 5"},
    };
    for (const Case& c : cases) {
        std::string path = scratch + "\\" + c.file;
        DeleteFileA(path.c_str());
        bool made = true;
        if (c.kind == Compound) made = WriteCompoundFile(path, c.streams);
        if (c.kind == Plain) made = WriteFileBytes(path, icon.data(), icon.size());
        char name[DesignNameSize] = "stale";
        int32_t result = -1;
        void* dib = made ? LoadDesign(FileTypeArt, path.c_str(), name, &result, 0) : nullptr;
        bool ok = made && dib == nullptr && strcmp(name, c.file) == 0;
        if (!ok || result != c.result)
            printf("     %s: made %d, result %d, name \"%s\"\n", c.file, made, result, name);
        Check(ok && result == c.result, c.what);
        FreeDesignObject(FileTypeArt, dib);
    }
}

// The good file as an entry of a ZIP file shown as a folder. Needs the ZIP folders layer.
void TestInsideZip(const std::string& scratch, const Good& good) {
    std::string zip = scratch + "\\pack.zip";
    DeleteFileA(zip.c_str());
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes((scratch + "\\rose.art").c_str(), &size);
    StartZipFolders(false);
    SetZipDisplayMode(ZipShowAsFolders);
    std::string entry = zip + "\\rose.art";
    bool stored = bytes != nullptr && WriteZipEntry(entry.c_str(), bytes, size);
    free(bytes);
    if (!Check(stored, "ZIP: rose.art stored as an entry of pack.zip (needs the ZIP folders layer)")) return;
    char name[DesignNameSize] = "stale";
    int32_t result = -1;
    void* dib = LoadDesign(FileTypeArt, entry.c_str(), name, &result, 0);
    CheckEqual(result, ResultOk, "ZIP: pack.zip\\rose.art loads, result 0");
    Check(strcmp(name, "rose.art") == 0, "ZIP: the name is the entry's name");
    if (!Check(dib != nullptr && DibBytes(dib) == good.dib, "ZIP: the same DIB as the file outside")) {
        FreeDesignObject(FileTypeArt, dib);
        return;
    }
    Canvas cell(220, 180, Grey);
    DrawCell(&cell, FileTypeArt, dib, name);
    Check(good.cell != nullptr && cell.SameAs(*good.cell), "ZIP: the same cell as the file outside");
    FreeDesignObject(FileTypeArt, dib);
    std::string missing = zip + "\\other.art";
    dib = LoadDesign(FileTypeArt, missing.c_str(), name, &result, 0);
    Check(dib == nullptr && result == ResultErrorReadingFile && strcmp(name, "other.art") == 0,
          "ZIP: a missing entry gives 5 and its name");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        printf("usage: test_art SCRATCH_DIR PICTURE.bmp\n");
        return 2;
    }
    std::string scratch = WindowsPath(argv[1]);
    CreateDirectoryA(scratch.c_str(), nullptr);
    HDC screen = GetDC(nullptr);
    CreateCellFonts(screen, Dpi, Dpi);
    ReleaseDC(nullptr, screen);
    Good good;
    TestGoodFile(scratch, argv[2], &good);
    TestBadFiles(scratch);
    TestInsideZip(scratch, good);
    DeleteCellFonts();
    return Finish();
}
