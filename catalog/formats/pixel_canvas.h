// A StitchCanvas that draws into a device-independent bitmap held in memory, as a packed DIB
// (40-byte header, colour table, rows bottom-up padded to 4 bytes), for the pictures writers
// embed or store beside their files.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "design/threads.h"
#include "formats/stitch_picture.h"

class PixelCanvas : public StitchCanvas {
  public:
    static constexpr int32_t LargestSide = 8192;

    PixelCanvas() = default;
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;
    ~PixelCanvas() override;

    // Makes a white picture of `width` x `height` pixels (1..LargestSide each) at 8 bits per
    // pixel with the `colourCount` (1..256) colours of `table`, or at 24 bits (no table).
    // The mapping starts as one logical unit per pixel. False when memory is short or an
    // argument is out of range; the canvas is then empty.
    bool Create(int32_t width, int32_t height, int32_t bitsPerPixel, const ThreadRgb24* table, int32_t colourCount);

    // Logical rectangle `window` maps linearly onto pixel rectangle `viewport`, corner to
    // corner, results rounded to the nearest pixel. A window without width or height is refused.
    bool SetMapping(const DesignRect& window, const DesignRect& viewport);

    // Fills the whole picture with `rgb` (at 8 bits, the nearest table colour).
    void Clear(ThreadRgb24 rgb);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The pixel's table index at 8 bits, its colour as 0xRRGGBB at 24 bits; 0 outside the picture.
    uint32_t PixelAt(int32_t x, int32_t y) const;
    // The pixel's colour; black outside the picture.
    ThreadRgb24 ColourAt(int32_t x, int32_t y) const;

    // The packed DIB; null for an empty canvas.
    const uint8_t* Dib() const { return dib_; }
    size_t DibSize() const { return dibSize_; }

    void SelectThreadPen(int32_t width, int32_t style, int32_t threadIndex) override;
    void SelectThreadBrush(int32_t threadIndex) override;
    void SelectBlackPen(int32_t width) override;
    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    void FillWithBrush(const DesignRect& rect) override;
    void OutlineRect(const DesignRect& rect, int32_t style, int32_t width) override;
    // Béziers are flattened into lines, fills go scan line by scan line (alternate filling,
    // a pixel filled when its centre lies inside).
    void BeginPath() override;
    void BezierTo(const DesignPoint points[3]) override;
    void CloseFigure() override;
    void EndPath() override;
    void DrawPath(bool stroke, bool fill) override;
    void Polygon(const DesignPoint* points, int32_t count) override;

  private:
    struct Pen {
        uint32_t value; // pixel value
        int32_t style;
        int32_t pixels; // width in pixels, at least 1
    };

    void Release();
    uint32_t ValueOf(ThreadRgb24 rgb) const;
    int32_t DeviceX(int32_t x) const;
    int32_t DeviceY(int32_t y) const;
    // `rect` in device pixels, its corners put in order (left <= right, top <= bottom).
    DesignRect DeviceRect(const DesignRect& rect) const;
    int32_t PenPixels(int32_t width) const;
    void Plot(int32_t x, int32_t y, uint32_t value);
    void PlotPen(int32_t x, int32_t y, const Pen& pen);
    void DeviceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Pen& pen);
    // Adds the device points of a curve from the current point, without its start.
    void FlattenBezier(const DesignPoint points[3], std::vector<DesignPoint>* out) const;
    // Fills the figures (each closed) with the brush, alternate filling.
    void FillFigures(const std::vector<DesignPoint>& points, const std::vector<size_t>& starts);
    void StrokeFigure(const DesignPoint* points, size_t count, bool closed);

    uint8_t* dib_ = nullptr;
    size_t dibSize_ = 0;
    uint8_t* rows_ = nullptr;
    size_t rowSize_ = 0;
    int32_t width_ = 0, height_ = 0, bitsPerPixel_ = 0, colourCount_ = 0;
    ThreadRgb24 table_[256] = {};
    DesignRect window_ = {0, 0, 1, 1}, viewport_ = {0, 0, 1, 1};
    Pen pen_ = {0, PenSolid, 1};
    uint32_t brush_ = 0;
    int32_t currentX_ = 0, currentY_ = 0; // logical
    // The path being built or last ended: device points, where each figure starts, which are closed.
    bool inPath_ = false;
    std::vector<DesignPoint> pathPoints_;
    std::vector<size_t> figureStarts_;
    std::vector<bool> figureClosed_;
    std::vector<double> crossings_;
};
