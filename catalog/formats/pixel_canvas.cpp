#include "pixel_canvas.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// The 40-byte bitmap information header: size, width, height, planes (16-bit), bits per pixel
// (16-bit), compression, image size, pixels per metre across and down, colours used,
// colours important.
const size_t InfoHeaderSize = 40;
const size_t ImageSizeField = 20;
const size_t ColoursUsedField = 32;

// Device coordinates are held within this range, so a line costs at most this many steps.
const int64_t DeviceLimit = 1 << 20;

// Cosmetic pen patterns: lengths of drawn and left-out runs of pixels, from each line's start.
const int32_t DottedPattern[] = {1, 1};
const int32_t DashDotPattern[] = {9, 6, 3, 6};

const ThreadRgb24 Black = {0, 0, 0};
const ThreadRgb24 White = {255, 255, 255};

void Store16(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void Store32(uint8_t* at, uint32_t value) {
    Store16(at, value);
    Store16(at + 2, value >> 16);
}

// Nearest integer to num / den (den > 0), halves away from zero.
int64_t RoundDiv(int64_t num, int64_t den) {
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

int32_t Clamp(int64_t value) {
    if (value > DeviceLimit) return int32_t(DeviceLimit);
    if (value < -DeviceLimit) return int32_t(-DeviceLimit);
    return int32_t(value);
}

// Whether pixel `step` of a line is drawn with pen style `style`.
bool StyleDraws(int32_t style, uint32_t step) {
    const int32_t* pattern;
    size_t count;
    if (style == PenDotted) {
        pattern = DottedPattern;
        count = sizeof DottedPattern / sizeof DottedPattern[0];
    } else if (style == PenDashDot) {
        pattern = DashDotPattern;
        count = sizeof DashDotPattern / sizeof DashDotPattern[0];
    } else {
        return true;
    }
    uint32_t period = 0;
    for (size_t i = 0; i < count; ++i)
        period += uint32_t(pattern[i]);
    uint32_t at = step % period;
    for (size_t i = 0; i < count; ++i) {
        if (at < uint32_t(pattern[i])) return i % 2 == 0;
        at -= uint32_t(pattern[i]);
    }
    return true;
}

} // namespace

PixelCanvas::~PixelCanvas() {
    Release();
}

void PixelCanvas::Release() {
    free(dib_);
    dib_ = nullptr;
    rows_ = nullptr;
    dibSize_ = 0;
    rowSize_ = 0;
    width_ = height_ = bitsPerPixel_ = colourCount_ = 0;
}

bool PixelCanvas::Create(int32_t width, int32_t height, int32_t bitsPerPixel, const ThreadRgb24* table,
                         int32_t colourCount) {
    Release();
    if (width < 1 || width > LargestSide || height < 1 || height > LargestSide) return false;
    if (bitsPerPixel == 8) {
        if (table == nullptr || colourCount < 1 || colourCount > 256) return false;
    } else if (bitsPerPixel == 24) {
        colourCount = 0;
    } else {
        return false;
    }
    // Rows are padded to whole 32-bit words; at most 8192 x 3 bytes, so this stays small.
    size_t rowSize = (size_t(width) * size_t(bitsPerPixel) + 31) / 32 * 4;
    size_t tableSize = size_t(colourCount) * 4;
    size_t size = InfoHeaderSize + tableSize + rowSize * size_t(height);
    uint8_t* dib = static_cast<uint8_t*>(calloc(size, 1));
    if (dib == nullptr) return false;
    Store32(dib, uint32_t(InfoHeaderSize));
    Store32(dib + 4, uint32_t(width));
    Store32(dib + 8, uint32_t(height)); // positive: rows bottom-up
    Store16(dib + 12, 1);
    Store16(dib + 14, uint32_t(bitsPerPixel));
    Store32(dib + ImageSizeField, uint32_t(rowSize * size_t(height)));
    Store32(dib + ColoursUsedField, uint32_t(colourCount));
    for (int32_t i = 0; i < colourCount; ++i) {
        uint8_t* quad = dib + InfoHeaderSize + size_t(i) * 4;
        quad[0] = table[i].blue;
        quad[1] = table[i].green;
        quad[2] = table[i].red;
        table_[i] = table[i];
    }
    dib_ = dib;
    dibSize_ = size;
    rows_ = dib + InfoHeaderSize + tableSize;
    rowSize_ = rowSize;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    colourCount_ = colourCount;
    window_ = DesignRect{0, 0, width, height};
    viewport_ = window_;
    pen_ = Pen{ValueOf(Black), PenSolid, 1};
    brush_ = ValueOf(White);
    currentX_ = currentY_ = 0;
    Clear(White);
    return true;
}

bool PixelCanvas::SetMapping(const DesignRect& window, const DesignRect& viewport) {
    if (window.right == window.left || window.bottom == window.top) return false;
    window_ = window;
    viewport_ = viewport;
    return true;
}

uint32_t PixelCanvas::ValueOf(ThreadRgb24 rgb) const {
    if (bitsPerPixel_ == 24) return uint32_t(rgb.red) << 16 | uint32_t(rgb.green) << 8 | rgb.blue;
    // The nearest table colour, the first of equals.
    int32_t best = 0, bestDistance = -1;
    for (int32_t i = 0; i < colourCount_; ++i) {
        int32_t distance = ColourDistance(rgb, table_[i]);
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint32_t(best);
}

void PixelCanvas::Clear(ThreadRgb24 rgb) {
    uint32_t value = ValueOf(rgb);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            Plot(x, y, value);
}

uint32_t PixelCanvas::PixelAt(int32_t x, int32_t y) const {
    if (dib_ == nullptr || x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
    const uint8_t* row = rows_ + size_t(height_ - 1 - y) * rowSize_;
    if (bitsPerPixel_ == 8) return row[x];
    const uint8_t* p = row + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

ThreadRgb24 PixelCanvas::ColourAt(int32_t x, int32_t y) const {
    if (dib_ == nullptr || x < 0 || x >= width_ || y < 0 || y >= height_) return Black;
    uint32_t value = PixelAt(x, y);
    if (bitsPerPixel_ == 8) return table_[value];
    return ThreadRgb24{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

void PixelCanvas::Plot(int32_t x, int32_t y, uint32_t value) {
    if (dib_ == nullptr || x < 0 || x >= width_ || y < 0 || y >= height_) return;
    uint8_t* row = rows_ + size_t(height_ - 1 - y) * rowSize_;
    if (bitsPerPixel_ == 8) {
        row[x] = uint8_t(value);
        return;
    }
    uint8_t* p = row + size_t(x) * 3;
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
}

// One axis of the window-to-viewport mapping, rounded to nearest; a reversed window
// (extent below 0) mirrors the axis.
static int32_t MapAxis(int32_t value, int32_t windowFrom, int32_t windowTo, int32_t viewportFrom, int32_t viewportTo) {
    int64_t extent = int64_t(windowTo) - windowFrom;
    int64_t scaled = (int64_t(value) - windowFrom) * (int64_t(viewportTo) - viewportFrom);
    if (extent < 0) {
        extent = -extent;
        scaled = -scaled;
    }
    return Clamp(viewportFrom + RoundDiv(scaled, extent));
}

int32_t PixelCanvas::DeviceX(int32_t x) const {
    return MapAxis(x, window_.left, window_.right, viewport_.left, viewport_.right);
}

int32_t PixelCanvas::DeviceY(int32_t y) const {
    return MapAxis(y, window_.top, window_.bottom, viewport_.top, viewport_.bottom);
}

// Width 0 is the one-pixel pen; a wider pen scales with the mapping across, never below 1.
int32_t PixelCanvas::PenPixels(int32_t width) const {
    if (width <= 1) return 1;
    int64_t extent = int64_t(window_.right) - window_.left;
    int64_t pixels = RoundDiv(int64_t(width) * (int64_t(viewport_.right) - viewport_.left), extent < 0 ? -extent : extent);
    if (pixels < 0) pixels = -pixels;
    if (pixels > LargestSide) pixels = LargestSide;
    return pixels < 1 ? 1 : int32_t(pixels);
}

void PixelCanvas::SelectThreadPen(int32_t width, int32_t style, int32_t threadIndex) {
    if (threadIndex < 1) {
        pen_ = Pen{ValueOf(Black), PenSolid, 1};
        return;
    }
    pen_ = Pen{ValueOf(ThreadRgb(threadIndex)), style, PenPixels(width)};
}

void PixelCanvas::SelectThreadBrush(int32_t threadIndex) {
    brush_ = ValueOf(threadIndex < 1 ? White : ThreadRgb(threadIndex));
}

void PixelCanvas::SelectBlackPen(int32_t width) {
    pen_ = Pen{ValueOf(Black), PenSolid, PenPixels(width)};
}

void PixelCanvas::MoveTo(int32_t x, int32_t y) {
    currentX_ = x;
    currentY_ = y;
    if (inPath_) {
        figureStarts_.push_back(pathPoints_.size());
        figureClosed_.push_back(false);
        pathPoints_.push_back(DesignPoint{DeviceX(x), DeviceY(y)});
    }
}

void PixelCanvas::LineTo(int32_t x, int32_t y) {
    if (inPath_) {
        if (figureStarts_.empty()) MoveTo(currentX_, currentY_);
        pathPoints_.push_back(DesignPoint{DeviceX(x), DeviceY(y)});
    } else {
        DeviceLine(DeviceX(currentX_), DeviceY(currentY_), DeviceX(x), DeviceY(y), pen_);
    }
    currentX_ = x;
    currentY_ = y;
}

void PixelCanvas::BeginPath() {
    inPath_ = true;
    pathPoints_.clear();
    figureStarts_.clear();
    figureClosed_.clear();
}

void PixelCanvas::EndPath() {
    inPath_ = false;
}

void PixelCanvas::CloseFigure() {
    if (inPath_ && !figureClosed_.empty()) figureClosed_.back() = true;
}

// Pieces of a flattened curve: about one for every 4 pixels of its control polygon, 1 to 64.
void PixelCanvas::FlattenBezier(const DesignPoint points[3], std::vector<DesignPoint>* out) const {
    double x[4] = {double(DeviceX(currentX_)), double(DeviceX(points[0].x)), double(DeviceX(points[1].x)),
                   double(DeviceX(points[2].x))};
    double y[4] = {double(DeviceY(currentY_)), double(DeviceY(points[0].y)), double(DeviceY(points[1].y)),
                   double(DeviceY(points[2].y))};
    double length = 0;
    for (int i = 0; i < 3; ++i)
        length += fabs(x[i + 1] - x[i]) + fabs(y[i + 1] - y[i]);
    int32_t pieces = int32_t(length / 4) + 1;
    if (pieces > 64) pieces = 64;
    for (int32_t i = 1; i <= pieces; ++i) {
        double t = double(i) / pieces, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out->push_back(DesignPoint{int32_t(lround(a * x[0] + b * x[1] + c * x[2] + d * x[3])),
                                   int32_t(lround(a * y[0] + b * y[1] + c * y[2] + d * y[3]))});
    }
}

void PixelCanvas::BezierTo(const DesignPoint points[3]) {
    if (inPath_) {
        if (figureStarts_.empty()) MoveTo(currentX_, currentY_);
        FlattenBezier(points, &pathPoints_);
    } else {
        std::vector<DesignPoint> flat;
        FlattenBezier(points, &flat);
        DesignPoint from = {DeviceX(currentX_), DeviceY(currentY_)};
        for (const DesignPoint& to : flat) {
            DeviceLine(from.x, from.y, to.x, to.y, pen_);
            from = to;
        }
    }
    currentX_ = points[2].x;
    currentY_ = points[2].y;
}

void PixelCanvas::StrokeFigure(const DesignPoint* points, size_t count, bool closed) {
    for (size_t i = 1; i < count; ++i)
        DeviceLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen_);
    if (closed && count >= 2) DeviceLine(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, pen_);
}

void PixelCanvas::FillFigures(const std::vector<DesignPoint>& points, const std::vector<size_t>& starts) {
    if (points.empty() || dib_ == nullptr) return;
    int32_t top = points[0].y, bottom = points[0].y;
    for (const DesignPoint& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    if (top < 0) top = 0;
    if (bottom > height_) bottom = height_;
    for (int32_t row = top; row < bottom; ++row) {
        double centre = row + 0.5;
        crossings_.clear();
        for (size_t f = 0; f < starts.size(); ++f) {
            size_t first = starts[f], end = f + 1 < starts.size() ? starts[f + 1] : points.size();
            for (size_t i = first; i < end; ++i) {
                // Each figure's edges, the last one back to its first point.
                const DesignPoint& a = points[i];
                const DesignPoint& b = points[i + 1 < end ? i + 1 : first];
                if ((a.y <= centre) == (b.y <= centre)) continue;
                crossings_.push_back(a.x + (centre - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y));
            }
        }
        std::sort(crossings_.begin(), crossings_.end());
        for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
            double from = ceil(crossings_[i] - 0.5), to = ceil(crossings_[i + 1] - 0.5);
            int32_t left = from < 0 ? 0 : from > width_ ? width_ : int32_t(from);
            int32_t right = to < 0 ? 0 : to > width_ ? width_ : int32_t(to);
            for (int32_t x = left; x < right; ++x)
                Plot(x, row, brush_);
        }
    }
}

void PixelCanvas::DrawPath(bool stroke, bool fill) {
    inPath_ = false;
    if (fill) FillFigures(pathPoints_, figureStarts_);
    if (stroke)
        for (size_t f = 0; f < figureStarts_.size(); ++f) {
            size_t first = figureStarts_[f], end = f + 1 < figureStarts_.size() ? figureStarts_[f + 1] : pathPoints_.size();
            StrokeFigure(&pathPoints_[first], end - first, figureClosed_[f]);
        }
    pathPoints_.clear();
    figureStarts_.clear();
    figureClosed_.clear();
}

void PixelCanvas::Polygon(const DesignPoint* points, int32_t count) {
    if (points == nullptr || count < 1) return;
    std::vector<DesignPoint> device;
    device.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        device.push_back(DesignPoint{DeviceX(points[i].x), DeviceY(points[i].y)});
    FillFigures(device, std::vector<size_t>(1, 0));
    StrokeFigure(device.data(), device.size(), true);
}

void PixelCanvas::PlotPen(int32_t x, int32_t y, const Pen& pen) {
    if (pen.pixels == 1) {
        Plot(x, y, pen.value);
        return;
    }
    // A wide pen stamps a square centred on the line's pixel.
    int32_t from = -(pen.pixels - 1) / 2;
    for (int32_t dy = from; dy < from + pen.pixels; ++dy)
        for (int32_t dx = from; dx < from + pen.pixels; ++dx)
            Plot(x + dx, y + dy, pen.value);
}

// Bresenham over all octants from (x0, y0) toward (x1, y1); the end point is not drawn, as
// with GDI's cosmetic pen, so a line of length 0 draws nothing.
void PixelCanvas::DeviceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Pen& pen) {
    // Nothing to draw when the whole line lies beyond one side of the picture (wide pens
    // reach a little further).
    int32_t reach = pen.pixels;
    if ((x0 < -reach && x1 < -reach) || (y0 < -reach && y1 < -reach) ||
        (x0 >= width_ + reach && x1 >= width_ + reach) || (y0 >= height_ + reach && y1 >= height_ + reach))
        return;
    int64_t dx = x1 > x0 ? int64_t(x1) - x0 : int64_t(x0) - x1;
    int64_t dy = y1 > y0 ? int64_t(y1) - y0 : int64_t(y0) - y1;
    int32_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    int64_t error = dx - dy;
    int32_t x = x0, y = y0;
    for (uint32_t step = 0; x != x1 || y != y1; ++step) {
        if (StyleDraws(pen.style, step)) PlotPen(x, y, pen);
        int64_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}

DesignRect PixelCanvas::DeviceRect(const DesignRect& rect) const {
    int32_t left = DeviceX(rect.left), right = DeviceX(rect.right);
    int32_t top = DeviceY(rect.top), bottom = DeviceY(rect.bottom);
    return DesignRect{left < right ? left : right, top < bottom ? top : bottom, left < right ? right : left,
                      top < bottom ? bottom : top};
}

void PixelCanvas::FillWithBrush(const DesignRect& rect) {
    DesignRect device = DeviceRect(rect);
    int32_t left = device.left, right = device.right, top = device.top, bottom = device.bottom;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > width_) right = width_;
    if (bottom > height_) bottom = height_;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            Plot(x, y, brush_);
}

void PixelCanvas::OutlineRect(const DesignRect& rect, int32_t style, int32_t width) {
    DesignRect device = DeviceRect(rect);
    int32_t left = device.left, right = device.right, top = device.top, bottom = device.bottom;
    if (right - left < 1 || bottom - top < 1) return;
    Pen pen = {ValueOf(Black), style, PenPixels(width)};
    // The sides run round the pixels from (left, top) to (right - 1, bottom - 1); each side
    // leaves out its end, which the next side draws.
    int32_t r = right - 1, b = bottom - 1;
    if (r == left || b == top) {
        // One pixel thick: a single line, here with its end point.
        DeviceLine(left, top, r, b, pen);
        PlotPen(r, b, pen);
        return;
    }
    DeviceLine(left, top, r, top, pen);
    DeviceLine(r, top, r, b, pen);
    DeviceLine(r, b, left, b, pen);
    DeviceLine(left, b, left, top, pen);
}
