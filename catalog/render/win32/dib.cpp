#include "dib.h"

#include <stdlib.h>
#include <string.h>

#include "design/frame.h"
#include "formats/bmp_file.h"

namespace {

// Fields of the 40-byte header read here.
const size_t PelsPerMetreXField = 24, PelsPerMetreYField = 28;

int32_t Get32(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// The full colour table of a palette depth; none above 8 bits.
uint32_t FullTable(int32_t bits) { return bits <= 8 ? 1u << bits : 0; }

bool FormatAllowed(int32_t ownBits, int32_t bits, uint32_t compression) {
    switch (bits) {
    case 0:
        return compression == BI_RGB || (compression == BI_RLE4 && ownBits == 4) ||
               (compression == BI_RLE8 && ownBits == 8);
    case 1:
    case 24:
        return compression == BI_RGB;
    case 4:
        return compression == BI_RGB || compression == BI_RLE4;
    case 8:
        return compression == BI_RGB || compression == BI_RLE8;
    default:
        return false;
    }
}

// Fetches the rows of `bitmap` into a new DIB whose header and table room the caller filled into
// `header` (40 bytes, with width, height, depth and compression). The screen context realises
// `palette` meanwhile. Null on failure.
DibHandle FetchRows(HBITMAP bitmap, HPALETTE palette, const BITMAPINFOHEADER& header) {
    uint32_t tableBytes = 4 * FullTable(header.biBitCount);
    DibHandle dib = AllocDib(sizeof(BITMAPINFOHEADER) + tableBytes);
    if (dib == nullptr) return nullptr;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        FreeDib(dib);
        return nullptr;
    }
    HPALETTE old = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    bool ok = false;
    uint8_t* block = LockDib(dib);
    if (block != nullptr) {
        memcpy(block, &header, sizeof header);
        // A first fetch without rows completes the header.
        BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(block);
        ok = GetDIBits(screen, bitmap, 0, UINT(abs(header.biHeight)), nullptr, info, DIB_RGB_COLORS) != 0;
        BITMAPINFOHEADER completed = info->bmiHeader;
        UnlockDib(dib);
        if (completed.biSizeImage == 0 && completed.biCompression == BI_RGB)
            completed.biSizeImage = DWORD(DibRowSize(completed.biWidth, completed.biBitCount) * abs(completed.biHeight));
        // The full table always follows the header, so the rows sit where the size helpers say.
        completed.biClrUsed = 0;
        ok = ok && completed.biSizeImage != 0 &&
             uint64_t(completed.biSizeImage) + sizeof completed + tableBytes <= MaxDibBytes &&
             ResizeDib(&dib, sizeof completed + tableBytes + completed.biSizeImage);
        block = ok ? LockDib(dib) : nullptr;
        if (block != nullptr) {
            memcpy(block, &completed, sizeof completed);
            info = reinterpret_cast<BITMAPINFO*>(block);
            ok = GetDIBits(screen, bitmap, 0, UINT(abs(completed.biHeight)), block + sizeof completed + tableBytes, info,
                           DIB_RGB_COLORS) != 0;
            // GetDIBits may state a shorter table; the block keeps the full one.
            info->bmiHeader.biClrUsed = 0;
            UnlockDib(dib);
        } else {
            ok = false;
        }
    }
    SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
    if (!ok) {
        FreeDib(dib);
        return nullptr;
    }
    return dib;
}

} // namespace

int32_t StretchDibToRect(HDC dc, DibHandle dib, const RECT& rect, int32_t resolutionX, int32_t resolutionY) {
    if (dib == nullptr) return ResultInvalidHandle;
    const uint8_t* block = LockDib(dib);
    if (block == nullptr) return ResultLockFailed;
    int32_t width = DibWidth(block), height = abs(DibHeight(block));
    int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0 || resolutionX <= 0 || resolutionY <= 0) {
        UnlockDib(dib);
        return ResultOk; // nothing to draw, or nowhere to draw it
    }
    float aspect = (float(height) / float(width)) * (float(resolutionY) / float(resolutionX));
    int32_t xPerMetre = 0, yPerMetre = 0;
    if (Get32(block) >= int32_t(DibInfoHeaderSize)) {
        xPerMetre = Get32(block + PelsPerMetreXField);
        yPerMetre = Get32(block + PelsPerMetreYField);
    }
    if (xPerMetre > 0 && yPerMetre > 0) {
        aspect *= float(xPerMetre) / float(yPerMetre);
    } else {
        // A bitmap that does not say how large its pixels are is taken to have the screen's.
        HDC screen = GetDC(nullptr);
        if (screen != nullptr) {
            int32_t sx = GetDeviceCaps(screen, LOGPIXELSX), sy = GetDeviceCaps(screen, LOGPIXELSY);
            if (sx > 0 && sy > 0) aspect *= float(sx) / float(sy);
            ReleaseDC(nullptr, screen);
        }
    }
    int32_t newW = w, newH = int32_t(float(w) * aspect);
    if (newH > h) {
        newW = int32_t(float(h) / aspect);
        newH = h;
    }
    int32_t result = ResultOk;
    if (newW > 0 && newH > 0) {
        int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        int lines = StretchDIBits(dc, rect.left + (w - newW) / 2, rect.top + (h - newH) / 2, newW, newH, 0, 0, width,
                                  height, block + DibBits(block), reinterpret_cast<const BITMAPINFO*>(block),
                                  DIB_RGB_COLORS, SRCCOPY);
        if (oldMode != 0) SetStretchBltMode(dc, oldMode);
        if (lines == 0 || lines == int(GDI_ERROR)) result = ResultStretchDibFailed;
    }
    UnlockDib(dib);
    return result;
}

HPALETTE CreatePaletteOf(const PALETTEENTRY* entries, uint32_t count) {
    if (count == 0 || count > 256) return nullptr;
    // Room for 256 entries behind the palette's version and count.
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } logical;
    logical.version = 0x300;
    logical.count = WORD(count);
    memcpy(logical.entries, entries, count * sizeof(PALETTEENTRY));
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

HPALETTE CreateDibPalette(DibHandle dib) {
    const uint8_t* block = LockDib(dib);
    if (block == nullptr) return nullptr;
    uint32_t colours = DibColourCount(block);
    bool core = Get32(block) == int32_t(DibCoreHeaderSize);
    HPALETTE palette = nullptr;
    if (colours > 0 && colours <= 256 && DibBits(block) <= DibBlockSize(dib)) {
        PALETTEENTRY entries[256];
        const uint8_t* table = block + Get32(block);
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t* quad = table + i * (core ? 3 : 4); // blue, green, red
            entries[i] = PALETTEENTRY{quad[2], quad[1], quad[0], 0};
        }
        palette = CreatePaletteOf(entries, colours);
    }
    UnlockDib(dib);
    return palette;
}

HBITMAP DibToBitmap(DibHandle dib, HPALETTE palette) {
    const uint8_t* block = LockDib(dib);
    if (block == nullptr) return nullptr;
    HBITMAP bitmap = nullptr;
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
        HPALETTE old = nullptr;
        if (palette != nullptr) {
            old = SelectPalette(screen, palette, FALSE);
            RealizePalette(screen);
        }
        bitmap = CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(block), CBM_INIT,
                                block + DibBits(block), reinterpret_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS);
        if (old != nullptr) SelectPalette(screen, old, FALSE);
        ReleaseDC(nullptr, screen);
    }
    UnlockDib(dib);
    return bitmap;
}

DibHandle BitmapToDib(HBITMAP bitmap, HPALETTE palette) {
    BITMAP facts;
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof facts, &facts) == 0) return nullptr;
    int32_t depth = facts.bmPlanes * facts.bmBitsPixel;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = facts.bmWidth;
    header.biHeight = facts.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = WORD(depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24);
    header.biCompression = BI_RGB;
    if (palette == nullptr) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    return FetchRows(bitmap, palette, header);
}

DibHandle ChangeDibFormat(DibHandle dib, int32_t bitsPerPixel, uint32_t compression) {
    const uint8_t* block = LockDib(dib);
    if (block == nullptr) return nullptr;
    int32_t ownBits = int32_t(DibBitsPerPixel(block));
    int32_t width = DibWidth(block), height = DibHeight(block);
    UnlockDib(dib);
    if (!FormatAllowed(ownBits, bitsPerPixel, compression)) return nullptr;
    HPALETTE palette = CreateDibPalette(dib);
    if (palette == nullptr) return nullptr;
    DibHandle result = nullptr;
    HBITMAP bitmap = DibToBitmap(dib, palette);
    if (bitmap != nullptr) {
        BITMAPINFOHEADER header = {};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height < 0 ? -height : height;
        header.biPlanes = 1;
        header.biBitCount = WORD(bitsPerPixel != 0 ? bitsPerPixel : ownBits);
        header.biCompression = compression;
        result = FetchRows(bitmap, palette, header);
        DeleteObject(bitmap);
    }
    DeleteObject(palette);
    return result;
}

BOOL BlitBitmap(HDC dc, const RECT& destination, HBITMAP bitmap, const RECT& source, HPALETTE palette) {
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return FALSE;
    HPALETTE oldPalette = nullptr, oldMemoryPalette = nullptr;
    if (palette != nullptr) {
        oldPalette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        oldMemoryPalette = SelectPalette(memory, palette, FALSE);
        RealizePalette(memory);
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    int32_t dw = destination.right - destination.left, dh = destination.bottom - destination.top;
    int32_t sw = source.right - source.left, sh = source.bottom - source.top;
    BOOL copied;
    if (dw == sw && dh == sh) {
        copied = BitBlt(dc, destination.left, destination.top, dw, dh, memory, source.left, source.top, SRCCOPY);
    } else {
        int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        copied = StretchBlt(dc, destination.left, destination.top, dw, dh, memory, source.left, source.top, sw, sh,
                            SRCCOPY);
        if (oldMode != 0) SetStretchBltMode(dc, oldMode);
    }
    SelectObject(memory, oldBitmap);
    if (oldMemoryPalette != nullptr) SelectPalette(memory, oldMemoryPalette, FALSE);
    if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
    DeleteDC(memory);
    return copied;
}
