// wrenthumb.dll, the shell's thumbnail handler, used as the shell uses it: registered with its own
// DllRegisterServer, created through COM by class, initialised with a stream over each corpus
// file's bytes, asked for a bitmap. The bitmaps are compared with the catalog's own drawing of the
// same file loaded from its path; damaged, empty, endless and failing streams must fail cleanly;
// unregistering must leave the classes registry as it was (a handler of another program that
// registering replaced comes back). A contact sheet of thumbnails is saved to look at.
// Usage: test_thumbnail_handler WRENTHUMB.DLL CORPUS_DIR SHEET.bmp
#include <windows.h>

#include <objbase.h>
#include <ole2.h>
#include <propsys.h>
#include <shlwapi.h>
#include <stdio.h>
#include <string.h>
#include <thumbcache.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "design/threads.h"
#include "design/type_handlers.h"
#include "render/design_text.h"
#include "render/win32/gdi_draw.h"
#include "render/win32/stitch_cell.h"
#include "tests/corpus_manifest.h"
#include "thumbnail_handler/handler_classes.h"
#include "dib_canvas.h"
#include "win32_test.h"

namespace {

typedef std::vector<uint8_t> Bytes;
typedef HRESULT(WINAPI* EntryPoint)();

EntryPoint Entry(HMODULE library, const char* name) {
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const int32_t Side = 256;
const char* const ForeignHandler = "{0BADF00D-1111-2222-3333-444444444444}";

std::string Narrow(const std::wstring& wide) {
    std::string text;
    for (wchar_t c : wide)
        text += c < 128 ? char(c) : '?';
    return text;
}

// Every key and value under `key` of `root`, one line each, sorted: a picture of the registry.
void DumpKey(HKEY root, const std::wstring& key, std::vector<std::string>* lines) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    lines->push_back(Narrow(key));
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        BYTE data[2048];
        DWORD nameSize = 512, dataSize = sizeof data, type = 0;
        LONG read = RegEnumValueW(opened, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (read == ERROR_NO_MORE_ITEMS) break;
        std::string line = Narrow(key) + " [" + Narrow(name) + "] " + std::to_string(type) + " ";
        if (read == ERROR_SUCCESS)
            for (DWORD b = 0; b < dataSize; ++b)
                line += char('a' + (data[b] >> 4)), line += char('a' + (data[b] & 15));
        lines->push_back(line);
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameSize = 512;
        if (RegEnumKeyExW(opened, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.push_back(name);
    }
    RegCloseKey(opened);
    for (const std::wstring& subkey : subkeys)
        DumpKey(root, key + L"\\" + subkey, lines);
}

std::vector<std::string> ClassesRegistry() {
    std::vector<std::string> lines;
    DumpKey(HKEY_LOCAL_MACHINE, L"Software\\Classes", &lines);
    size_t machine = lines.size();
    DumpKey(HKEY_CURRENT_USER, L"Software\\Classes", &lines);
    for (size_t i = machine; i < lines.size(); ++i)
        lines[i] = "HKCU " + lines[i];
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Prints the lines of one picture missing from the other, a few at most.
void PrintDifferences(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<std::string> gone, added;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    for (size_t i = 0; i < gone.size() && i < 10; ++i)
        printf("     gone:  %s\n", gone[i].c_str());
    for (size_t i = 0; i < added.size() && i < 10; ++i)
        printf("     added: %s\n", added[i].c_str());
}

std::string ReadRegString(HKEY root, const char* key, const char* name) {
    char value[1024] = "";
    DWORD size = sizeof value - 1, type = 0;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return "(no key)";
    LONG read = RegQueryValueExA(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS || type != REG_SZ) return "(no value)";
    value[size] = 0;
    return value;
}

bool SetRegString(HKEY root, const char* key, const char* value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExA(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(strlen(value) + 1)) ==
              ERROR_SUCCESS;
    RegCloseKey(opened);
    return ok;
}

// Streams the shell never hands over but a hostile or broken one might: one that never ends and
// does not say its size, one whose reads fail.
class OddStream : public IStream {
  public:
    enum Kind { Endless, Failing };
    explicit OddStream(Kind kind) : kind_(kind) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStream) || IsEqualIID(iid, IID_ISequentialStream)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP Read(void* to, ULONG count, ULONG* done) override {
        if (kind_ == Failing) return STG_E_READFAULT;
        memset(to, 0x5A, count);
        read_ += count;
        if (done != nullptr) *done = count;
        return S_OK;
    }
    STDMETHODIMP Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }
    uint64_t BytesRead() const { return read_; }

  private:
    virtual ~OddStream() {}
    Kind kind_;
    ULONG references_ = 1;
    uint64_t read_ = 0;
};

// A handler of `type` made through COM; null when it cannot be made.
IThumbnailProvider* NewHandler(FileTypeId type) {
    const HandlerClass* handlerClass = HandlerClassOfType(type);
    IThumbnailProvider* provider = nullptr;
    if (handlerClass == nullptr ||
        FAILED(CoCreateInstance(handlerClass->clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IThumbnailProvider),
                                reinterpret_cast<void**>(&provider))))
        return nullptr;
    return provider;
}

HRESULT Initialise(IThumbnailProvider* provider, IStream* stream) {
    IInitializeWithStream* initialise = nullptr;
    HRESULT asked = provider->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialise));
    if (FAILED(asked)) return asked;
    HRESULT result = initialise->Initialize(stream, STGM_READ);
    initialise->Release();
    return result;
}

HRESULT InitialiseWithBytes(IThumbnailProvider* provider, const Bytes& bytes) {
    IStream* stream = SHCreateMemStream(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
    if (stream == nullptr) return E_OUTOFMEMORY;
    HRESULT result = Initialise(provider, stream);
    stream->Release();
    return result;
}

struct Thumbnail {
    HRESULT result = E_FAIL;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    bool topDown32 = false;     // a 32-bit top-down DIB section
    std::unique_ptr<Canvas> pixels;
};

Thumbnail GetThumbnail(IThumbnailProvider* provider, UINT side) {
    Thumbnail thumbnail;
    HBITMAP bitmap = nullptr;
    thumbnail.result = provider->GetThumbnail(side, &bitmap, &thumbnail.alpha);
    if (bitmap == nullptr) return thumbnail;
    // GetObject reports the height of a DIB section as positive either way: the rows in memory,
    // compared with the picture, tell top-down from bottom-up. Every alpha byte must be 255.
    DIBSECTION section = {};
    bool isSection = GetObjectA(bitmap, sizeof section, &section) == sizeof section &&
                     section.dsBm.bmBitsPixel == 32 && section.dsBm.bmBits != nullptr;
    thumbnail.pixels = CanvasOfBitmap(bitmap);
    if (isSection && thumbnail.pixels != nullptr) {
        GdiFlush();
        const uint32_t* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
        const Canvas& pixels = *thumbnail.pixels;
        bool rowsMatch = true;
        for (int32_t y = 0; rowsMatch && y < pixels.Height(); ++y)
            for (int32_t x = 0; rowsMatch && x < pixels.Width(); ++x) {
                uint32_t v = bits[size_t(y) * size_t(pixels.Width()) + size_t(x)];
                Rgb c = pixels.At(x, y);
                rowsMatch = v >> 24 == 255 && c == Rgb{int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
            }
        thumbnail.topDown32 = rowsMatch;
    }
    DeleteObject(bitmap);
    return thumbnail;
}

// The catalog's own picture of a design loaded from its file: what the program's cells draw.
std::unique_ptr<Canvas> CatalogPicture(const Design* design, int32_t width, int32_t height) {
    std::unique_ptr<Canvas> canvas(new Canvas(width, height, Rgb{255, 255, 255}));
    HPALETTE old = SelectPalette(canvas->Dc(), ThreadPalette(), FALSE);
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    DrawDesignPicture(canvas->Dc(), design, 0, RECT{0, 0, width, height}, display, hoop, 0);
    SelectPalette(canvas->Dc(), old, FALSE);
    return canvas;
}

// Pixels whose colour differs between two pictures of one size (alpha aside); -1 for other sizes.
int32_t DifferentPixels(const Canvas& a, const Canvas& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int32_t different = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            different += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return different;
}

// Pixels in one of the design's thread colours (white threads left out: they vanish on white).
int32_t ThreadColouredPixels(const Canvas& canvas, const Design* design) {
    std::vector<Rgb> colours;
    for (int32_t i = 0; i < design->info.colourCount && i < DesignColourRoom; ++i) {
        ThreadRgb24 rgb = ThreadRgb(design->info.colours[i]);
        Rgb c = {rgb.red, rgb.green, rgb.blue};
        if (Lowest(c) < 230) colours.push_back(c);
    }
    return canvas.Count(canvas.Whole(), [&](const Rgb& p) {
        return std::find(colours.begin(), colours.end(), p) != colours.end();
    });
}

// The proportions of `width` x `height` are those of `display` to within a pixel.
bool SameProportions(int32_t width, int32_t height, const DesignRect& display) {
    int64_t dw = display.right - display.left, dh = display.bottom - display.top;
    int64_t across = int64_t(width) * dh, down = int64_t(height) * dw;
    return (across > down ? across - down : down - across) <= (dw > dh ? dw : dh);
}

// --- ART: a compound file made in memory with a picture of four bands ---

const int32_t ArtWidth = 40, ArtHeight = 30;
const Rgb ArtBands[4] = {{220, 30, 30}, {20, 160, 60}, {30, 60, 220}, {240, 220, 20}};

void Put32(Bytes* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = uint8_t(v >> (8 * i));
}

// An 8-bit BMP file of four horizontal bands, top to bottom in the order of ArtBands.
Bytes BandsBmp() {
    const uint32_t rowSize = 40, table = 16;
    Bytes file(54 + table + rowSize * ArtHeight, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file, 2, uint32_t(file.size()));
    Put32(&file, 10, 54 + table);
    Put32(&file, 14, 40);
    Put32(&file, 18, ArtWidth);
    Put32(&file, 22, ArtHeight);
    file[26] = 1;
    file[28] = 8;
    Put32(&file, 46, 4);
    for (int i = 0; i < 4; ++i) {
        file[54 + i * 4] = uint8_t(ArtBands[i].blue);
        file[55 + i * 4] = uint8_t(ArtBands[i].green);
        file[56 + i * 4] = uint8_t(ArtBands[i].red);
    }
    for (int32_t y = 0; y < ArtHeight; ++y) // bottom-up rows
        memset(&file[54 + table + size_t(y) * rowSize], (ArtHeight - 1 - y) * 4 / ArtHeight, ArtWidth);
    return file;
}

// The whole compound file of an ART design holding the picture in "DESIGN_ICON" as ART files
// store it (length, zlib bytes, every byte scrambled); empty when it cannot be made.
Bytes ArtFile() {
    Bytes plain = BandsBmp();
    uLongf size = compressBound(uLong(plain.size()));
    Bytes icon(4 + size);
    Put32(&icon, 0, uint32_t(plain.size()));
    if (compress(&icon[4], &size, plain.data(), uLong(plain.size())) != Z_OK) return Bytes();
    icon.resize(4 + size);
    for (uint8_t& b : icon)
        b = uint8_t((b >> 1 | b << 7) ^ 0xD2);

    Bytes file;
    ILockBytes* lockBytes = nullptr;
    IStorage* storage = nullptr;
    IStream* stream = nullptr;
    ULONG written = 0;
    bool ok = SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes)) &&
              SUCCEEDED(StgCreateDocfileOnILockBytes(lockBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                     &storage)) &&
              SUCCEEDED(storage->CreateStream(L"DESIGN_ICON", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                              &stream)) &&
              SUCCEEDED(stream->Write(icon.data(), ULONG(icon.size()), &written)) && written == icon.size();
    if (stream != nullptr) stream->Release();
    ok = ok && SUCCEEDED(storage->Commit(STGC_DEFAULT));
    if (storage != nullptr) storage->Release();
    STATSTG status = {};
    HGLOBAL block = nullptr;
    if (ok && SUCCEEDED(lockBytes->Stat(&status, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromILockBytes(lockBytes, &block))) {
        const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
        if (bytes != nullptr) file.assign(bytes, bytes + status.cbSize.QuadPart);
        GlobalUnlock(block);
    }
    if (lockBytes != nullptr) lockBytes->Release();
    return file;
}

// --- the checks ---

struct Registered {
    HMODULE library;
    std::string path;
};

void CheckRegistration(const Registered& dll) {
    int32_t classesRight = 0, extensionsRight = 0, extensions = 0;
    for (const HandlerClass& c : HandlerClasses) {
        std::string key = std::string("CLSID\\") + c.clsidText + "\\InprocServer32";
        if (_stricmp(ReadRegString(HKEY_CLASSES_ROOT, key.c_str(), nullptr).c_str(), dll.path.c_str()) == 0 &&
            ReadRegString(HKEY_CLASSES_ROOT, key.c_str(), "ThreadingModel") == "Apartment")
            ++classesRight;
        else
            printf("     %s: InprocServer32 \"%s\"\n", c.clsidText, ReadRegString(HKEY_CLASSES_ROOT, key.c_str(), nullptr).c_str());
        for (int32_t i = 0; i < HandlerExtensionRoom && c.extensions[i] != nullptr; ++i, ++extensions) {
            std::string handler = std::string(c.extensions[i]) + "\\ShellEx\\" + ThumbnailShellExKey;
            if (_stricmp(ReadRegString(HKEY_CLASSES_ROOT, handler.c_str(), nullptr).c_str(), c.clsidText) == 0)
                ++extensionsRight;
        }
    }
    CheckEqual(classesRight, HandlerClassCount, "every class: InprocServer32 is the DLL, ThreadingModel Apartment");
    CheckEqual(extensionsRight, extensions, "every extension's ShellEx thumbnail key names its class");
}

// Every corpus file through the handler of its type, against the catalog loading it from its path.
void CheckCorpus(const std::string& corpus, Canvas* sheet, int32_t* sheetCells) {
    std::map<std::string, int32_t> colouredByFormat;
    int32_t files = 0, agree = 0, drawn = 0, shapeRight = 0, sameAsCatalog = 0, coloured = 0, designsWithColour = 0,
            redrawn = 0, loadedCount = 0;
    std::map<std::string, bool> onSheet;
    for (const CorpusEntry& entry : ReadCorpusManifest(corpus)) {
        std::string path = corpus + "/" + entry.file;
        FileTypeId type = FileTypeOfPath(path.c_str());
        if (HandlerClassOfType(type) == nullptr) continue; // ZIP files: folders, not designs
        ++files;
        size_t size = 0;
        uint8_t* raw = ReadFileBytes(path.c_str(), &size);
        Bytes bytes(raw, raw + (raw != nullptr ? size : 0));
        free(raw);
        int32_t result = 0;
        Design* design = static_cast<Design*>(LoadDesign(type, path.c_str(), nullptr, &result, 0));
        IThumbnailProvider* provider = NewHandler(type);
        if (provider == nullptr) {
            printf("     %s: no handler made\n", entry.file.c_str());
            FreeDesignObject(type, design);
            continue;
        }
        HRESULT initialised = InitialiseWithBytes(provider, bytes);
        if (SUCCEEDED(initialised) == (design != nullptr))
            ++agree;
        else
            printf("     %s: catalog %s, handler 0x%08lx\n", entry.file.c_str(), design ? "loads" : "fails",
                   (unsigned long)initialised);
        if (design != nullptr && SUCCEEDED(initialised)) {
            ++loadedCount;
            Thumbnail thumbnail = GetThumbnail(provider, Side);
            DesignRect display, hoop;
            GetDisplayRect(design, &display, &hoop);
            if (SUCCEEDED(thumbnail.result) && thumbnail.pixels != nullptr && thumbnail.topDown32 &&
                thumbnail.alpha == WTSAT_RGB) {
                ++drawn;
                const Canvas& pixels = *thumbnail.pixels;
                int32_t w = pixels.Width(), h = pixels.Height();
                if ((w == Side || h == Side) && w <= Side && h <= Side && SameProportions(w, h, display))
                    ++shapeRight;
                else
                    printf("     %s: %d x %d for a display of %d x %d\n", entry.file.c_str(), w, h,
                           display.right - display.left, display.bottom - display.top);
                int32_t different = DifferentPixels(*CatalogPicture(design, w, h), pixels);
                if (different == 0)
                    ++sameAsCatalog;
                else
                    printf("     %s: %d pixels unlike the catalog's picture\n", entry.file.c_str(), different);
                if (design->info.colourCount > 0 && design->info.stitchCount > 0) {
                    ++designsWithColour;
                    if (ThreadColouredPixels(pixels, design) >= 20) {
                        ++coloured;
                        ++colouredByFormat[entry.format];
                    } else {
                        printf("     %s: no pixels in its thread colours\n", entry.file.c_str());
                    }
                }
                // One of each format on the contact sheet, centred in its cell: the first with
                // four colours or more.
                if (!onSheet[entry.format] && design->info.colourCount >= 4 && *sheetCells < 15) {
                    onSheet[entry.format] = true;
                    int32_t cell = *sheetCells;
                    ++*sheetCells;
                    Thumbnail small = GetThumbnail(provider, 128);
                    if (small.pixels != nullptr) {
                        int32_t x = 8 + (cell % 5) * 136 + (128 - small.pixels->Width()) / 2;
                        int32_t y = 8 + (cell / 5) * 136 + (128 - small.pixels->Height()) / 2;
                        BitBlt(sheet->Dc(), x, y, small.pixels->Width(), small.pixels->Height(), small.pixels->Dc(), 0,
                               0, SRCCOPY);
                    }
                }
            }
            // Loaded once, drawn as often as asked: a second, smaller picture from the same object.
            Thumbnail again = GetThumbnail(provider, 48);
            if (SUCCEEDED(again.result) && again.pixels != nullptr &&
                std::max(again.pixels->Width(), again.pixels->Height()) == 48)
                ++redrawn;
        }
        provider->Release();
        FreeDesignObject(type, design);
    }
    printf("     %d corpus files, %d loaded\n", files, loadedCount);
    Check(files > 100, "the corpus files of every handled type are there");
    CheckEqual(agree, files, "the handler reads a file from its stream exactly when the catalog loads it");
    CheckEqual(drawn, loadedCount, "every loaded design gives a 32-bit top-down DIB section, every alpha 255 (WTSAT_RGB)");
    CheckEqual(shapeRight, loadedCount, "each bitmap is the requested size along its longer side, in the hoop's proportions");
    CheckEqual(sameAsCatalog, loadedCount, "each bitmap is pixel for pixel the catalog's picture of the file");
    CheckEqual(coloured, designsWithColour, "every design with stitches shows its thread colours");
    CheckEqual(redrawn, loadedCount, "a second thumbnail of another size from the same handler");
    for (const auto& format : colouredByFormat)
        printf("     %s: %d designs in their colours\n", format.first.c_str(), format.second);
    const char* formats[] = {"PES", "PEC", "DST", "EXP", "HUS", "PCS", "PCQ", "SEW", "CSD", "XXX"};
    int32_t formatsShown = 0;
    for (const char* f : formats)
        formatsShown += colouredByFormat[f] > 0 ? 1 : 0;
    CheckEqual(formatsShown, 10, "designs of every corpus format drawn in their colours");
}

void CheckArt(Canvas* sheet, int32_t* sheetCells) {
    Bytes art = ArtFile();
    if (!Check(!art.empty(), "an ART compound file made in memory")) return;
    IThumbnailProvider* provider = NewHandler(FileTypeArt);
    if (!Check(provider != nullptr, "the ART handler is made through COM")) return;
    Check(SUCCEEDED(InitialiseWithBytes(provider, art)), "the ART handler reads the compound file from its stream");
    Thumbnail thumbnail = GetThumbnail(provider, Side);
    provider->Release();
    if (!Check(SUCCEEDED(thumbnail.result) && thumbnail.pixels != nullptr, "ART: a thumbnail of the stored picture"))
        return;
    const Canvas& pixels = *thumbnail.pixels;
    CheckEqual(pixels.Width(), Side, "ART: as wide as asked");
    CheckEqual(pixels.Height(), Side * ArtHeight / ArtWidth, "ART: in the picture's proportions");
    bool bands = true;
    for (int band = 0; band < 4; ++band)
        bands = bands && pixels.At(pixels.Width() / 2, (2 * band + 1) * pixels.Height() / 8) == ArtBands[band];
    Check(bands, "ART: the picture's four bands, top to bottom, in their colours");
    if (*sheetCells < 15) {
        int32_t cell = (*sheetCells)++;
        IThumbnailProvider* again = NewHandler(FileTypeArt);
        Thumbnail small;
        if (again != nullptr) small = GetThumbnail(again, 128);
        Check(small.result == E_UNEXPECTED && small.pixels == nullptr, "no thumbnail before Initialize");
        if (again != nullptr && SUCCEEDED(InitialiseWithBytes(again, art))) {
            small = GetThumbnail(again, 128);
            if (small.pixels != nullptr)
                BitBlt(sheet->Dc(), 8 + (cell % 5) * 136, 8 + (cell / 5) * 136 + (128 - small.pixels->Height()) / 2,
                       small.pixels->Width(), small.pixels->Height(), small.pixels->Dc(), 0, 0, SRCCOPY);
        }
        if (again != nullptr) again->Release();
    }
}

// Damaged and hostile input: a failure HRESULT from Initialize, and no thumbnail afterwards.
void CheckBadInput(const std::string& corpus) {
    size_t size = 0;
    uint8_t* raw = ReadFileBytes((corpus + "/pes/emm-star.pes").c_str(), &size);
    Bytes pes(raw, raw + (raw != nullptr ? size : 0));
    free(raw);
    Bytes noise(4096);
    uint32_t seed = 12345;
    for (uint8_t& b : noise)
        b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    Bytes cutPes(pes.begin(), pes.begin() + (pes.size() > 24 ? 24 : pes.size()));
    struct Case {
        const char* what;
        FileTypeId type;
        Bytes bytes;
    };
    const Case cases[] = {
        {"random bytes as PES", FileTypePes, noise},
        {"a PES file cut after 24 bytes", FileTypePes, cutPes},
        {"random bytes as ART (no compound file)", FileTypeArt, noise},
        {"an empty stream as DST", FileTypeDst, Bytes()},
        {"an empty stream as PEC", FileTypePec, Bytes()},
    };
    for (const Case& c : cases) {
        IThumbnailProvider* provider = NewHandler(c.type);
        if (provider == nullptr) {
            Check(false, c.what);
            continue;
        }
        HRESULT result = InitialiseWithBytes(provider, c.bytes);
        Thumbnail after = GetThumbnail(provider, Side);
        provider->Release();
        std::string what = std::string(c.what) + ": Initialize fails, no thumbnail follows";
        Check(FAILED(result) && after.result == E_UNEXPECTED && after.pixels == nullptr, what.c_str());
    }

    IThumbnailProvider* provider = NewHandler(FileTypeDst);
    OddStream* endless = new OddStream(OddStream::Endless);
    HRESULT result = provider != nullptr ? Initialise(provider, endless) : E_FAIL;
    CheckEqual(result, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "a stream without end is refused as too large");
    Check(endless->BytesRead() <= (uint64_t(65) << 20), "and is not read far past the limit");
    endless->Release();
    if (provider != nullptr) provider->Release();

    provider = NewHandler(FileTypeDst);
    OddStream* failing = new OddStream(OddStream::Failing);
    result = provider != nullptr ? Initialise(provider, failing) : E_FAIL;
    CheckEqual(result, STG_E_READFAULT, "a stream whose reads fail gives its failure back");
    failing->Release();
    if (provider != nullptr) provider->Release();

    // A handler is initialised once.
    provider = NewHandler(FileTypePes);
    if (provider != nullptr) {
        Check(SUCCEEDED(InitialiseWithBytes(provider, pes)), "emm-star.pes initialises a handler");
        CheckEqual(InitialiseWithBytes(provider, pes), HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED),
                   "a second Initialize is refused");
        HBITMAP bitmap = nullptr;
        WTS_ALPHATYPE alpha;
        CheckEqual(provider->GetThumbnail(0, &bitmap, &alpha), E_INVALIDARG, "a thumbnail of size 0 is refused");
        Check(SUCCEEDED(provider->GetThumbnail(100000, &bitmap, &alpha)) && bitmap != nullptr,
              "a huge size is drawn at the largest size instead");
        BITMAP info = {};
        if (bitmap != nullptr) GetObjectA(bitmap, sizeof info, &info);
        Check(info.bmWidth <= 2560 && info.bmHeight <= 2560, "no side beyond 2560 pixels");
        if (bitmap != nullptr) DeleteObject(bitmap);
        provider->Release();
    }
}

// --- several threads at once, as the shell's thumbnail cache draws ---

struct ThreadWork {
    const std::vector<std::pair<FileTypeId, Bytes>>* files;
    const std::vector<std::unique_ptr<Canvas>>* expected;
    int32_t drawn = 0;
    int32_t unlike = 0;
};

DWORD WINAPI DrawOnThread(void* parameter) {
    ThreadWork* work = static_cast<ThreadWork*>(parameter);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    for (int round = 0; round < 4; ++round)
        for (size_t i = 0; i < work->files->size(); ++i) {
            IThumbnailProvider* provider = NewHandler((*work->files)[i].first);
            if (provider == nullptr) continue;
            Thumbnail thumbnail;
            if (SUCCEEDED(InitialiseWithBytes(provider, (*work->files)[i].second)))
                thumbnail = GetThumbnail(provider, 128);
            provider->Release();
            if (thumbnail.pixels == nullptr) continue;
            ++work->drawn;
            if (DifferentPixels(*thumbnail.pixels, *(*work->expected)[i]) != 0) ++work->unlike;
        }
    CoUninitialize();
    return 0;
}

// Three threads draw the same designs over and over; every picture must be the one drawn alone.
void CheckThreads(const std::string& corpus) {
    const char* names[] = {"pes/emm-star.pes", "pes/libpes-frno7-complex-v1.pes", "dst/myemb-big-bunny.dst",
                           "hus/myemb-flower-corner.hus", "csd/myemb-love-bird-house.csd", "xxx/emm-shamrockin.xxx"};
    std::vector<std::pair<FileTypeId, Bytes>> files;
    std::vector<std::unique_ptr<Canvas>> expected;
    for (const char* name : names) {
        std::string path = corpus + "/" + name;
        size_t size = 0;
        uint8_t* raw = ReadFileBytes(path.c_str(), &size);
        if (raw == nullptr) continue;
        Bytes bytes(raw, raw + size);
        free(raw);
        IThumbnailProvider* provider = NewHandler(FileTypeOfPath(path.c_str()));
        Thumbnail alone;
        if (provider != nullptr && SUCCEEDED(InitialiseWithBytes(provider, bytes))) alone = GetThumbnail(provider, 128);
        if (provider != nullptr) provider->Release();
        if (alone.pixels == nullptr) continue;
        files.push_back({FileTypeOfPath(path.c_str()), bytes});
        expected.push_back(std::move(alone.pixels));
    }
    if (!CheckEqual(long(files.size()), 6, "six designs drawn alone")) return;
    ThreadWork work[3];
    HANDLE threads[3];
    for (int i = 0; i < 3; ++i) {
        work[i].files = &files;
        work[i].expected = &expected;
        threads[i] = CreateThread(nullptr, 0, DrawOnThread, &work[i], 0, nullptr);
    }
    WaitForMultipleObjects(3, threads, TRUE, 120000);
    int32_t drawn = 0, unlike = 0;
    for (int i = 0; i < 3; ++i) {
        CloseHandle(threads[i]);
        drawn += work[i].drawn;
        unlike += work[i].unlike;
    }
    CheckEqual(drawn, 3 * 4 * 6, "three threads at once: every thumbnail drawn");
    CheckEqual(unlike, 0, "and each is the picture drawn alone");
}

// regsvr32, as a user registers the handler: its keys, and unregistering it leaves the registry
// as it found it.
void CheckRegsvr32(const Registered& dll) {
    std::vector<std::string> before = ClassesRegistry();
    std::string quoted = "\"" + dll.path + "\"";
    CheckEqual(RunAndWait("regsvr32 /s " + quoted, "", 60000), 0, "regsvr32 registers wrenthumb.dll");
    CheckRegistration(dll);
    CheckEqual(RunAndWait("regsvr32 /u /s " + quoted, "", 60000), 0, "regsvr32 /u unregisters it");
    std::vector<std::string> after = ClassesRegistry();
    if (before != after) PrintDifferences(before, after);
    Check(before == after, "after regsvr32 /u the classes registry is as before");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: test_thumbnail_handler WRENTHUMB.DLL CORPUS_DIR SHEET.bmp\n");
        return 2;
    }
    std::string corpus = argv[2];
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
    Registered dll = {LoadLibraryA(argv[1]), ""};
    if (!Check(dll.library != nullptr, "wrenthumb.dll loads")) return Finish();
    char path[MAX_PATH];
    GetModuleFileNameA(dll.library, path, MAX_PATH);
    dll.path = path;
    EntryPoint registerServer = Entry(dll.library, "DllRegisterServer");
    EntryPoint unregisterServer = Entry(dll.library, "DllUnregisterServer");
    EntryPoint canUnloadNow = Entry(dll.library, "DllCanUnloadNow");
    if (!Check(registerServer && unregisterServer && canUnloadNow && GetProcAddress(dll.library, "DllGetClassObject"),
               "the four COM server entry points are exported"))
        return Finish();

    // Whatever an earlier run left: our classes, and this test's stand-in for another program's
    // DST thumbnail handler, which registering must replace and unregistering put back.
    unregisterServer();
    const char* foreignKey = ".dst\\ShellEx\\" ThumbnailShellExKey;
    if (ReadRegString(HKEY_CLASSES_ROOT, foreignKey, nullptr) == ForeignHandler)
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.dst");
    bool dstKeyBefore = ReadRegString(HKEY_LOCAL_MACHINE, "Software\\Classes\\.dst", nullptr) != "(no key)";
    Check(SetRegString(HKEY_LOCAL_MACHINE, "Software\\Classes\\.dst\\ShellEx\\" ThumbnailShellExKey, ForeignHandler),
          "another program's DST thumbnail handler is registered");
    std::vector<std::string> before = ClassesRegistry();

    CheckRegsvr32(dll);
    CheckEqual(registerServer(), S_OK, "DllRegisterServer");
    CheckRegistration(dll);
    CheckEqual(registerServer(), S_OK, "DllRegisterServer a second time");

    Canvas sheet(8 + 5 * 136, 8 + 3 * 136, Rgb{200, 200, 200});
    int32_t sheetCells = 0;
    CheckCorpus(corpus, &sheet, &sheetCells);
    CheckArt(&sheet, &sheetCells);
    CheckBadInput(corpus);
    CheckThreads(corpus);
    Check(sheet.SaveBmp(argv[3]), "the contact sheet of thumbnails is saved");

    IThumbnailProvider* held = NewHandler(FileTypePec);
    CheckEqual(canUnloadNow(), S_FALSE, "DllCanUnloadNow: not while a handler lives");
    if (held != nullptr) held->Release();
    CoFreeUnusedLibraries();
    CheckEqual(canUnloadNow(), S_OK, "DllCanUnloadNow once every handler is released");

    CheckEqual(unregisterServer(), S_OK, "DllUnregisterServer");
    std::vector<std::string> after = ClassesRegistry();
    printf("     %u lines in the classes registry\n", unsigned(after.size()));
    bool same = before == after;
    if (!same) PrintDifferences(before, after);
    Check(same && before.size() > 100, "unregistering leaves the classes registry exactly as before registering");
    CheckEqual(_stricmp(ReadRegString(HKEY_CLASSES_ROOT, foreignKey, nullptr).c_str(), ForeignHandler), 0,
               "the other program's DST handler is back");
    CheckEqual(unregisterServer(), S_OK, "DllUnregisterServer with nothing registered");
    Check(ClassesRegistry() == after, "and it touches nothing");

    // This test's stand-in goes again.
    if (dstKeyBefore)
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.dst\\ShellEx\\" ThumbnailShellExKey);
    else
        SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.dst");
    CoUninitialize();
    return Finish();
}
