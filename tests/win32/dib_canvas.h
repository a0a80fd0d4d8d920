// A 32-bit top-down DIB section selected into a memory device context: what the Win32 test
// programs draw into and read pixels back from, and save as BMP files for people to look at.
#pragma once

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <utility>
#include <vector>

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline int Lowest(const Rgb& c) {
    return c.red < c.green ? (c.red < c.blue ? c.red : c.blue) : (c.green < c.blue ? c.green : c.blue);
}
inline int Highest(const Rgb& c) {
    return c.red > c.green ? (c.red > c.blue ? c.red : c.blue) : (c.green > c.blue ? c.green : c.blue);
}
// Clearly not a grey: the channels lie 80 or more apart, as in the thread colours of designs.
inline bool IsColoured(const Rgb& c) { return Highest(c) - Lowest(c) >= 80; }

class Canvas {
  public:
    Canvas(int32_t width, int32_t height, Rgb fill = Rgb{128, 128, 128}) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
        Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    RECT Whole() const { return RECT{0, 0, width_, height_}; }

    void Fill(Rgb c) {
        if (bits_ == nullptr) return;
        GdiFlush();
        for (int32_t i = 0; i < width_ * height_; ++i) bits_[i] = uint32_t(c.red << 16 | c.green << 8 | c.blue);
    }
    // The pixel at (x, y); {-1, -1, -1} outside the canvas.
    Rgb At(int32_t x, int32_t y) const {
        GdiFlush();
        return Pixel(x, y);
    }
    // Pixels of `rect` (clipped to the canvas) for which `test` holds.
    template <typename Test> int32_t Count(const RECT& rect, Test test) const {
        GdiFlush();
        int32_t count = 0;
        for (int32_t y = rect.top > 0 ? rect.top : 0; y < rect.bottom && y < height_; ++y)
            for (int32_t x = rect.left > 0 ? rect.left : 0; x < rect.right && x < width_; ++x)
                if (test(Pixel(x, y))) ++count;
        return count;
    }
    int32_t CountColour(const RECT& rect, Rgb c) const {
        return Count(rect, [&](const Rgb& p) { return p == c; });
    }
    // Rows of `from`..`to` (exclusive) in columns left..right holding a pixel darker than
    // `threshold` in every channel, as runs of consecutive rows (text lines).
    std::vector<std::pair<int32_t, int32_t>> DarkBands(int32_t left, int32_t right, int32_t from, int32_t to,
                                                       int threshold = 110) const {
        GdiFlush();
        std::vector<std::pair<int32_t, int32_t>> bands;
        for (int32_t y = from; y < to; ++y) {
            bool dark = false;
            for (int32_t x = left; x < right && !dark; ++x) {
                Rgb c = Pixel(x, y);
                dark = c.red >= 0 && c.red < threshold && c.green < threshold && c.blue < threshold;
            }
            if (!dark) continue;
            if (!bands.empty() && bands.back().second == y)
                bands.back().second = y + 1;
            else
                bands.push_back({y, y + 1});
        }
        return bands;
    }
    bool SameAs(const Canvas& other) const {
        GdiFlush();
        return width_ == other.width_ && height_ == other.height_ && bits_ != nullptr && other.bits_ != nullptr &&
               memcmp(bits_, other.bits_, size_t(width_) * size_t(height_) * 4) == 0;
    }
    // The pixels as a 24-bit bottom-up BMP file.
    bool SaveBmp(const char* path) const {
        GdiFlush();
        FILE* file = fopen(path, "wb");
        if (file == nullptr) return false;
        int32_t rowSize = (width_ * 3 + 3) & ~3;
        BITMAPFILEHEADER fileHeader = {};
        BITMAPINFOHEADER header = {};
        fileHeader.bfType = 0x4D42;
        fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
        fileHeader.bfSize = fileHeader.bfOffBits + DWORD(rowSize * height_);
        header.biSize = sizeof(header);
        header.biWidth = width_;
        header.biHeight = height_;
        header.biPlanes = 1;
        header.biBitCount = 24;
        bool ok = fwrite(&fileHeader, sizeof(fileHeader), 1, file) == 1 && fwrite(&header, sizeof(header), 1, file) == 1;
        std::vector<uint8_t> row(size_t(rowSize), 0);
        for (int32_t y = height_ - 1; ok && y >= 0; --y) {
            for (int32_t x = 0; x < width_; ++x) {
                Rgb c = Pixel(x, y);
                row[size_t(x) * 3] = uint8_t(c.blue);
                row[size_t(x) * 3 + 1] = uint8_t(c.green);
                row[size_t(x) * 3 + 2] = uint8_t(c.red);
            }
            ok = fwrite(row.data(), row.size(), 1, file) == 1;
        }
        return fclose(file) == 0 && ok;
    }

  private:
    // The pixel as drawing left it; the caller has flushed GDI's batch.
    Rgb Pixel(int32_t x, int32_t y) const {
        if (bits_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return Rgb{-1, -1, -1};
        uint32_t v = bits_[y * width_ + x];
        return Rgb{int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
    }

    int32_t width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// A new canvas holding the pixels of `rect` of `source`; null when it is empty or cannot be read.
inline std::unique_ptr<Canvas> CanvasCopyOf(HDC source, const RECT& rect) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (source == nullptr || width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<Canvas> canvas(new Canvas(width, height));
    bool ok = canvas->Ok() && BitBlt(canvas->Dc(), 0, 0, width, height, source, rect.left, rect.top, SRCCOPY);
    return ok ? std::move(canvas) : nullptr;
}

// The pixels of a rectangle of the screen; null when it is empty or cannot be read.
inline std::unique_ptr<Canvas> ScreenCanvas(const RECT& rect) {
    HDC screen = GetDC(nullptr);
    std::unique_ptr<Canvas> canvas = CanvasCopyOf(screen, rect);
    ReleaseDC(nullptr, screen);
    return canvas;
}

// The pixels of a rectangle of the screen once they have stopped changing: what a window drew
// reaches the screen a little later under Wine (and later still on a loaded machine), so the
// screen is read until `steadyReads` reads in a row, `pollMs` apart, are the same, for at most
// `limitMs`; then the last read. Null when the screen cannot be read.
inline std::unique_ptr<Canvas> SteadyScreenCanvas(const RECT& rect, DWORD limitMs = 15000, DWORD pollMs = 50,
                                                  int steadyReads = 4) {
    std::unique_ptr<Canvas> last = ScreenCanvas(rect);
    int same = 1;
    for (DWORD waited = 0; last != nullptr && same < steadyReads && waited < limitMs; waited += pollMs) {
        Sleep(pollMs);
        std::unique_ptr<Canvas> next = ScreenCanvas(rect);
        if (next == nullptr) return nullptr;
        same = next->SameAs(*last) ? same + 1 : 1;
        last = std::move(next);
    }
    return last;
}

// The pixels of a bitmap that no device context holds selected; null when it cannot be read.
inline std::unique_ptr<Canvas> CanvasOfBitmap(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    std::unique_ptr<Canvas> canvas =
        old != nullptr ? CanvasCopyOf(memory, RECT{0, 0, info.bmWidth, info.bmHeight}) : nullptr;
    if (old != nullptr) SelectObject(memory, old);
    DeleteDC(memory);
    return canvas;
}

// Saves the window as it is on the screen, once it has stopped changing, as a BMP file.
inline bool SaveScreenshot(HWND window, const char* path) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return false;
    std::unique_ptr<Canvas> shot = SteadyScreenCanvas(rect);
    return shot != nullptr && shot->SaveBmp(path);
}
