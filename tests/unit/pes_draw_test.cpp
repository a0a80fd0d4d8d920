// Drawing object-based PES designs from their objects: the shapes' paths, stitch objects, punch
// and lettering segment chains, the colours on the pixel canvas, damaged object data, and corpus
// and written designs drawn from their objects against the same designs drawn from card data.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "design/frame.h"
#include "formats/pes.h"
#include "design/threads.h"
#include "design/type_handlers.h"
#include "render/design_text.h"
#include "render/paint_stitches.h"
#include "render/pes_objects.h"
#include "formats/pixel_canvas.h"
#include "render/thumbnail.h"
#include "test_support.h"

namespace {

// Every call as a line of text: "pen W STYLE THREAD", "brush T", "move X Y", "line X Y",
// "bezier X Y X Y X Y", "begin", "close", "end", "path STROKE FILL", "polygon X Y X Y ...",
// "outline", "black".
class RecordingCanvas : public StitchCanvas {
  public:
    std::vector<std::string> calls;

    void SelectThreadPen(int32_t width, int32_t style, int32_t thread) override {
        Add("pen " + std::to_string(width) + " " + std::to_string(style) + " " + std::to_string(thread));
    }
    void SelectThreadBrush(int32_t thread) override { Add("brush " + std::to_string(thread)); }
    void SelectBlackPen(int32_t) override { Add("black"); }
    void MoveTo(int32_t x, int32_t y) override { Add("move " + Xy(x, y)); }
    void LineTo(int32_t x, int32_t y) override { Add("line " + Xy(x, y)); }
    void FillWithBrush(const DesignRect&) override { Add("dot"); }
    void OutlineRect(const DesignRect&, int32_t, int32_t) override { Add("outline"); }
    void BeginPath() override { Add("begin"); }
    void BezierTo(const DesignPoint p[3]) override {
        Add("bezier " + Xy(p[0].x, p[0].y) + " " + Xy(p[1].x, p[1].y) + " " + Xy(p[2].x, p[2].y));
    }
    void CloseFigure() override { Add("close"); }
    void EndPath() override { Add("end"); }
    void DrawPath(bool stroke, bool fill) override {
        Add("path " + std::to_string(int(stroke)) + " " + std::to_string(int(fill)));
    }
    void Polygon(const DesignPoint* p, int32_t count) override {
        std::string s = "polygon";
        for (int32_t i = 0; i < count; ++i)
            s += " " + Xy(p[i].x, p[i].y);
        Add(s);
    }

    // The calls that begin with `prefix`.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }
    std::string Joined() const {
        std::string s;
        for (const std::string& c : calls)
            s += c + "\n";
        return s;
    }

  private:
    static std::string Xy(int32_t x, int32_t y) { return std::to_string(x) + " " + std::to_string(y); }
    void Add(const std::string& s) { calls.push_back(s); }
};

struct ObjectTransform {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
struct ShapeStyle {
    int open = 0, outline = 1, thin = 0, outlineColour = 5, outlineWidth = 0, fill = 0, fillColour = 7;
};

// Builds an object-based PES file (its card-data offset points beyond the file) object by object.
class PesObjectFile {
  public:
    typedef ObjectTransform Transform;
    typedef ShapeStyle Style;
    struct Segment {
        int kind, block;
        std::vector<DesignPoint> points;
    };
    struct Letter {
        float size = 100, rise = 0, angle = 0;
        int shift = 0, colour = 5, advance = 100, units = 100, depth = 0;
        std::vector<Segment> chain;
    };
    struct Text {
        float spacing = 0, percent = 100;
        int align = 0;
        float originX = 0, originY = 0;
        std::vector<int> lineStarts;
    };

    void Rect(DesignRect r, int radius, Style style = {}, Transform t = {}) {
        size_t data = Begin("CEmbRect", r, t);
        PutStyle(data, style);
        Put16(uint32_t(radius));
        PutRect(r);
    }
    void Circ(DesignRect r, int kind, float start, float end, Style style = {}, Transform t = {}) {
        size_t data = Begin("CEmbCirc", r, t);
        PutStyle(data, style);
        Put16(uint32_t(kind));
        PutFloat(start);
        PutFloat(end);
        PutRect(r);
    }
    // Points: x, y, incoming control, outgoing control, flags.
    struct LinePoint {
        int x, y, inX, inY, outX, outY, flags;
    };
    void Line(const std::vector<LinePoint>& points, Style style = {}, Transform t = {}) {
        size_t data = Begin("CEmbLine", DesignRect{0, 0, 100, 100}, t);
        PutStyle(data, style);
        Put16(uint32_t(points.size()));
        for (const LinePoint& p : points) {
            for (int v : {p.x, p.y, p.inX, p.inY, p.outX, p.outY})
                Put16(uint32_t(v));
            bytes_.push_back(uint8_t(p.flags));
            bytes_.push_back(0);
        }
    }
    void Stitches(const std::vector<Segment>& segments, const std::vector<std::pair<int, int>>& colours,
                  Transform t = {}, DesignRect bounds = {0, 0, 100, 100}) {
        size_t data = Begin("CEmbOne", bounds, t);
        Put16(1);
        PadTo(data, 0x3A);
        Put16(uint32_t(segments.size()));
        for (const Segment& s : segments)
            PutSegment("CSewSeg", s);
        Put16(uint32_t(colours.size()));
        for (const auto& c : colours) {
            Put16(uint32_t(c.first));
            Put16(uint32_t(c.second));
        }
    }
    void Punch(const std::vector<Segment>& chain, int colour, Transform t = {}) {
        size_t data = Begin("CEmbPunch", DesignRect{0, 0, 100, 100}, t);
        PadTo(data, 0x2A);
        for (const Segment& s : chain)
            PutSegment("CSewFigSeg", s);
        for (int i = 0; i < 6; ++i)
            Put16(i == 3 ? uint32_t(colour) : 0);
    }
    void Lettering(const char* cls, const std::vector<Letter>& letters, const Text& text,
                   DesignRect bounds = {0, 0, 100, 100}, Transform t = {}) {
        Begin(cls, bounds, t);
        Put16(uint32_t(letters.size()));
        for (const Letter& l : letters) {
            Tag("CLetter");
            size_t at = bytes_.size();
            bytes_.resize(at + 0x2A, 0);
            Store32(at + 0x04, Bits(l.size));
            Store32(at + 0x0C, Bits(l.rise));
            Store32(at + 0x10, Bits(l.angle));
            Store16(at + 0x14, uint32_t(l.shift));
            Store16(at + 0x16, uint32_t(l.colour));
            Store16(at + 0x1C, uint32_t(l.advance));
            Store16(at + 0x1E, uint32_t(l.units));
            Store16(at + 0x26, uint32_t(l.depth));
            for (const Segment& s : l.chain)
                PutSegment("CSewSeg", s);
        }
        Put16(uint32_t(text.lineStarts.size()));
        for (int i : text.lineStarts)
            Put16(uint32_t(i));
        size_t block = bytes_.size();
        bytes_.resize(block + (strcmp(cls, "CEmbNText") == 0 ? 0x14 : 0x18), 0);
        Store32(block, Bits(text.spacing));
        Store32(block + 4, Bits(text.percent));
        Store16(block + 8, uint32_t(text.align));
        Store32(block + 0x0C, Bits(text.originX));
        Store32(block + 0x10, Bits(text.originY));
    }

    Bytes File() const {
        const uint8_t header[18] = {'#', 'P', 'E', 'S', '0', '0', '0', '1', 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0,
                                    uint8_t(objects_), 0};
        Bytes file(sizeof header + bytes_.size());
        std::copy(header, header + sizeof header, file.begin());
        std::copy(bytes_.begin(), bytes_.end(), file.begin() + ptrdiff_t(sizeof header));
        return file;
    }

  private:
    static uint32_t Bits(float f) {
        uint32_t b;
        memcpy(&b, &f, 4);
        return b;
    }
    void Put16(uint32_t v) {
        bytes_.push_back(uint8_t(v));
        bytes_.push_back(uint8_t(v >> 8));
    }
    void PutFloat(float f) {
        uint32_t b = Bits(f);
        Put16(b);
        Put16(b >> 16);
    }
    void Store16(size_t at, uint32_t v) {
        bytes_[at] = uint8_t(v);
        bytes_[at + 1] = uint8_t(v >> 8);
    }
    void Store32(size_t at, uint32_t v) {
        Store16(at, v);
        Store16(at + 2, v >> 16);
    }
    void PutRect(DesignRect r) {
        for (int v : {r.left, r.top, r.right, r.bottom})
            Put16(uint32_t(v));
    }
    void PadTo(size_t data, size_t offset) { bytes_.resize(data + offset, 0); }
    // A class tag as the archive writes it: the class's first object names it.
    void Tag(const std::string& name) {
        auto known = classes_.find(name);
        if (known != classes_.end()) {
            Put16(0x8000 | uint32_t(known->second));
            counter_++;
            return;
        }
        Put16(0xFFFF);
        Put16(0);
        Put16(uint32_t(name.size()));
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        classes_[name] = ++counter_;
        counter_++;
    }
    size_t Begin(const char* cls, DesignRect bounds, Transform t) {
        objects_++;
        Tag(cls);
        size_t data = bytes_.size();
        PutRect(bounds);
        PutRect(bounds);
        for (float f : {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy})
            PutFloat(f);
        return data;
    }
    void PutStyle(size_t data, const Style& s) {
        PadTo(data, 0x4E);
        Store16(data + 0x28, uint32_t(s.open));
        Store16(data + 0x2A, uint32_t(s.outline));
        Store16(data + 0x2C, uint32_t(s.thin));
        Store16(data + 0x2E, uint32_t(s.outlineColour));
        Store16(data + 0x30, uint32_t(s.outlineWidth));
        Store16(data + 0x38, uint32_t(s.fill));
        Store16(data + 0x40, uint32_t(s.fillColour));
    }
    void PutSegment(const char* cls, const Segment& s) {
        Tag(cls);
        Put16(uint32_t(s.kind));
        Put16(uint32_t(s.block));
        Put16(uint32_t(s.points.size()));
        for (const DesignPoint& p : s.points) {
            Put16(uint32_t(p.x));
            Put16(uint32_t(p.y));
        }
    }

    Bytes bytes_;
    int objects_ = 0;
    int counter_ = 0;
    std::map<std::string, int> classes_;
};

RecordingCanvas Record(const Bytes& file, bool detail = true, int32_t* result = nullptr) {
    RecordingCanvas canvas;
    int32_t r = DrawPesObjects(&canvas, file.data(), file.data() + file.size(), detail, false, false);
    if (result != nullptr) *result = r;
    return canvas;
}

int32_t Thread(int32_t pecColour) {
    return ThreadIndexFor(pecColour, FileTypePes);
}

TEST(PesObjectDrawing, RectanglesWithSquareAndRoundedCorners) {
    PesObjectFile square, round;
    square.Rect({100, 100, 500, 300}, 0);
    round.Rect({100, 100, 500, 400}, 100);
    EXPECT_EQ(Record(square.File()).Only("begin").size(), 1u);
    std::vector<std::string> path = Record(square.File()).calls;
    std::vector<std::string> expected = {"begin",          "move 100 100",  "line 500 100",
                                         "line 500 300",   "line 100 300",  "line 100 100",
                                         "close",          "end",           "pen 0 0 " + std::to_string(Thread(5)),
                                         "path 1 0",       "pen 0 0 -1",    "brush -1"};
    EXPECT_EQ(path, expected);
    // Radius 100: k = 100 - 58 = 42, so each corner's controls lie 58 units from its ends.
    std::vector<std::string> curves = Record(round.File()).Only("bezier");
    std::vector<std::string> corners = {"bezier 458 100 500 142 500 200", "bezier 500 358 458 400 400 400",
                                        "bezier 142 400 100 358 100 300", "bezier 100 142 142 100 200 100"};
    EXPECT_EQ(curves, corners);
    EXPECT_EQ(Record(round.File()).Only("move"), std::vector<std::string>{"move 200 100"});
}

TEST(PesObjectDrawing, EllipsesArcsPiesAndChords) {
    // A circle of 400 units: a = b = trunc(0.2925 * 400) = 117.
    PesObjectFile ellipse;
    ellipse.Circ({100, 100, 500, 500}, 0, 0, 0);
    RecordingCanvas e = Record(ellipse.File());
    EXPECT_EQ(e.Only("move"), std::vector<std::string>{"move 300 100"});
    EXPECT_EQ(e.Only("bezier").front(), "bezier 417 100 500 183 500 300");
    EXPECT_EQ(e.Only("close").size(), 1u);

    struct Case {
        const char* what;
        int kind;
        float start, end;
        std::vector<std::string> calls; // from the move to the end of the path
    } cases[] = {
        {"a pie of the first quarter",
         2,
         0,
         90,
         {"move 500 300", "bezier 500 417 417 500 300 500", "bezier 300 500 300 500 300 500", "line 300 300",
          "line 500 300", "close", "end"}},
        {"an arc over two whole quarters",
         1,
         0,
         180,
         {"move 500 300", "bezier 500 417 417 500 300 500", "bezier 183 500 100 417 100 300",
          "bezier 100 300 100 300 100 300", "end"}},
        {"a chord within one quarter: the start piece split again",
         3,
         0,
         45,
         {"move 500 300", "bezier 500 358 480 408 445 443", "line 500 300", "close", "end"}},
        {"a negative start angle lies in the last quarter", 1, -90, 0,
         {"move 300 100", "bezier 417 100 500 183 500 300", "bezier 500 300 500 300 500 300", "end"}},
    };
    for (const Case& c : cases) {
        PesObjectFile file;
        file.Circ({100, 100, 500, 500}, c.kind, c.start, c.end, PesObjectFile::Style{0, 1, 1, 5, 0, 1, 7});
        std::vector<std::string> calls = Record(file.File()).calls;
        auto from = std::find(calls.begin(), calls.end(), c.calls.front());
        auto to = std::find(calls.begin(), calls.end(), "end");
        ASSERT_TRUE(from != calls.end() && to != calls.end()) << c.what;
        EXPECT_EQ(std::vector<std::string>(from, to + 1), c.calls) << c.what;
        // Pies and chords are closed and filled; an arc is never filled.
        std::string expectedPath = c.kind == 1 ? "path 1 0" : "path 1 1";
        EXPECT_EQ(Record(file.File()).Only("path"), std::vector<std::string>{expectedPath}) << c.what;
    }
}

TEST(PesObjectDrawing, TheParametricAngleFollowsTheEllipse) {
    struct Case {
        double degrees, width, height, parameter;
    } cases[] = {
        {0, 400, 400, 0},     {45, 400, 400, 45},    {90, 400, 400, 90},       {135, 400, 400, 135},
        {270, 400, 400, 270}, {-90, 400, 400, 270},  {45, 400, 200, 63.43495}, {45, 200, 400, 26.56505},
        {180, 400, 200, 180}, {300, 400, 400, 300},
    };
    for (const Case& c : cases) {
        double t = -1;
        ASSERT_TRUE(PesEllipseParameter(c.degrees, c.width, c.height, &t)) << c.degrees;
        EXPECT_NEAR(t, c.parameter, 1e-4) << c.degrees << " on " << c.width << " x " << c.height;
    }
    double t;
    EXPECT_FALSE(PesEllipseParameter(10, 0, 100, &t));
    EXPECT_FALSE(PesEllipseParameter(NAN, 100, 100, &t));
    EXPECT_FALSE(PesEllipseParameter(INFINITY, 100, 100, &t));
}

TEST(PesObjectDrawing, LinesOpenAndClosedWithTheirCurvePieces) {
    const std::vector<PesObjectFile::LinePoint> three = {
        {0, 0, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0}, {100, 100, 0, 0, 0, 0, 0}};
    for (int open : {0, 1}) {
        PesObjectFile file;
        file.Line(three, PesObjectFile::Style{open, 1, 1, 5, 0, 1, 7});
        RecordingCanvas c = Record(file.File());
        EXPECT_EQ(c.Only("line").size(), open == 0 ? 3u : 2u) << open;
        EXPECT_EQ(c.Only("path"), std::vector<std::string>{open == 0 ? "path 1 1" : "path 1 0"}) << open;
        EXPECT_EQ(c.Only("brush " + std::to_string(Thread(7))).size(), open == 0 ? 1u : 0u) << open;
    }
    // Bit 0 of the start takes its outgoing control, bit 4 of the end its incoming control; one
    // missing control is the other taken twice.
    PesObjectFile curves;
    curves.Line({{0, 0, 0, 0, 10, 20, 0x01},
                 {100, 0, 80, -20, 120, 20, 0x11},
                 {200, 0, 180, -20, 250, 30, 0x11},
                 {300, 0, 0, 0, 0, 0, 0},
                 {400, 0, 380, -30, 0, 0, 0x10},
                 {500, 0, 0, 0, 0, 0, 0}},
                PesObjectFile::Style{1, 1, 1, 5});
    EXPECT_EQ(Record(curves.File()).Only("bezier"),
              (std::vector<std::string>{"bezier 10 20 80 -20 100 0", "bezier 120 20 180 -20 200 0",
                                        "bezier 250 30 250 30 300 0", "bezier 380 -30 380 -30 400 0"}));
    EXPECT_EQ(Record(curves.File()).Only("line"), std::vector<std::string>{"line 500 0"});
}

TEST(PesObjectDrawing, StitchObjectsDrawJumpsOnlyWithDetail) {
    PesObjectFile file;
    // Blocks 1, 1, 1, 2, 2: the first change (from 0) selects entry 0, the second entry 1.
    file.Stitches({{1, 1, {{0, 0}, {5, 5}}},
                   {0, 1, {{10, 0}, {20, 0}, {30, 0}}},
                   {1, 1, {{30, 0}, {60, 0}}},
                   {0, 2, {{60, 0}, {70, 0}}},
                   {2, 2, {{70, 0}, {90, 0}}}},
                  {{0, 5}, {3, 9}}, PesObjectFile::Transform{1, 0, 0, 1, 1000, 500});
    for (bool detail : {false, true}) {
        RecordingCanvas c = Record(file.File(), detail);
        std::vector<std::string> lines = c.Only("line");
        // The leading jump is never drawn; the later one only in detail, dash-dot (style 3).
        std::vector<std::string> expected = {"line 1020 500", "line 1030 500"};
        if (detail) expected.push_back("line 1060 500");
        expected.push_back("line 1070 500");
        EXPECT_EQ(lines, expected) << detail;
        EXPECT_EQ(c.Only("pen 0 3 ").size(), detail ? 1u : 0u) << detail;
        EXPECT_EQ(c.Only("pen 0 0 " + std::to_string(Thread(5))).size(), 1u);
        EXPECT_EQ(c.Only("pen 0 0 " + std::to_string(Thread(9))).size(), 1u);
    }
}

TEST(PesObjectDrawing, SatinColumnsAreFilledAsTheirOutline) {
    auto points = [](int n) {
        std::vector<DesignPoint> p;
        for (int i = 0; i < n; ++i)
            p.push_back(DesignPoint{i, 10 * i});
        return p;
    };
    struct Case {
        int count;
        const char* polygon;
    } cases[] = {
        {6, "polygon 0 0 2 20 4 40 5 50 3 30 1 10"},
        {5, "polygon 0 0 2 20 4 40 3 30 1 10"},
    };
    for (const Case& c : cases) {
        PesObjectFile punch;
        punch.Punch({{3, 0, points(c.count)}}, 12);
        RecordingCanvas r = Record(punch.File());
        EXPECT_EQ(r.Only("polygon"), std::vector<std::string>{c.polygon}) << c.count;
        EXPECT_EQ(r.Only("brush " + std::to_string(Thread(12))).size(), 1u);
    }
    // Punch kinds: 0 dash-dot only with detail, 1 and 2 solid; letters: 0 and 2 solid, 1 none, 5 filled.
    PesObjectFile punch;
    punch.Punch({{0, 0, {{0, 0}, {10, 0}}}, {1, 0, {{20, 0}, {30, 0}}}, {5, 0, points(4)}}, 3);
    EXPECT_EQ(Record(punch.File(), false).Only("line"), std::vector<std::string>{"line 30 0"});
    EXPECT_EQ(Record(punch.File(), true).Only("line"), (std::vector<std::string>{"line 10 0", "line 30 0"}));
    EXPECT_TRUE(Record(punch.File()).Only("polygon").empty());
    PesObjectFile letters;
    PesObjectFile::Letter l;
    l.chain = {{0, 0, {{0, 0}, {10, 0}}}, {1, 0, {{20, 0}, {30, 0}}}, {5, 0, points(4)}};
    letters.Lettering("CEmbNText", {l}, PesObjectFile::Text{});
    RecordingCanvas r = Record(letters.File());
    EXPECT_EQ(r.Only("line"), std::vector<std::string>{"line 10 0"});
    EXPECT_EQ(r.Only("polygon"), std::vector<std::string>{"polygon 0 0 2 20 3 30 1 10"});
}

// Every letter a one-unit-scale tick from (0, 0) to (10, 0), so its move shows where it is set.
std::vector<std::string> LetterStarts(const char* cls, const PesObjectFile::Text& text, const std::vector<int>& advances,
                                      const std::vector<int>& depths, DesignRect bounds,
                                      PesObjectFile::Transform transform) {
    std::vector<PesObjectFile::Letter> letters;
    for (size_t i = 0; i < advances.size(); ++i) {
        PesObjectFile::Letter l;
        l.advance = advances[i];
        l.depth = depths[i];
        l.chain = {{2, 0, {{0, 0}, {10, 0}}}};
        letters.push_back(l);
    }
    PesObjectFile file;
    file.Lettering(cls, letters, text, bounds, transform);
    return Record(file.File()).Only("move");
}

TEST(PesObjectDrawing, LetteringLinesAreLaidOutAndAligned) {
    // Size 100 in 100 units: scale 1. Line 1 has letters of 100 and 60 (width 160), line 2 one of
    // 80; depths 30 and 20 give descents 30 and 20; both ascents are 100.
    PesObjectFile::Text centred;
    centred.align = 1;
    centred.originX = 1000;
    centred.originY = 500;
    centred.lineStarts = {2};
    std::vector<std::string> starts =
        LetterStarts("CEmbNText", centred, {100, 60, 80}, {30, 0, 20}, {0, 0, 100, 100}, {});
    // Line 1 shifted left by 80, line 2 by 40 and lower by 30 + 100.
    EXPECT_EQ(starts, (std::vector<std::string>{"move 920 500", "move 1020 500", "move 960 630"}));

    PesObjectFile::Text right = centred;
    right.align = 2;
    right.spacing = 5;
    starts = LetterStarts("CEmbDText", right, {100, 60, 80}, {30, 0, 20}, {0, 0, 100, 100}, {});
    EXPECT_EQ(starts, (std::vector<std::string>{"move 830 500", "move 935 500", "move 915 630"}));

    // AText: on straight lines from the top-left of rectangle B plus the first line's ascent,
    // the object's transform left out.
    starts = LetterStarts("CEmbAText", centred, {100, 60, 80}, {30, 0, 20}, {300, 200, 600, 500},
                          PesObjectFile::Transform{0, 1, -1, 0, 5000, 5000});
    EXPECT_EQ(starts, (std::vector<std::string>{"move 220 300", "move 320 300", "move 260 430"}));
    // The same letters as NText do go through the transform (a quarter turn and a move).
    starts = LetterStarts("CEmbNText", centred, {100}, {0}, {0, 0, 100, 100},
                          PesObjectFile::Transform{0, 1, -1, 0, 50, 60});
    EXPECT_EQ(starts, (std::vector<std::string>{"move -450 1010"}));
}

TEST(PesObjectDrawing, TurnedScaledAndShiftedLetters) {
    PesObjectFile::Letter l;
    l.size = 200; // scale 2
    l.angle = 90; // turned by 270: x' = -y... about the middle of the advance
    l.advance = 100;
    l.shift = 10;
    l.rise = 7;
    l.chain = {{2, 0, {{50, 0}, {60, 0}}}};
    PesObjectFile file;
    PesObjectFile::Text text;
    text.originX = 1000;
    text.originY = 1000;
    file.Lettering("CEmbNText", {l}, text);
    // (60, 0): about (50, 0) turned by 270 degrees -> (50, 10); shift 10 -> (50, 20); scale 2 ->
    // (100, 40); moved by (1000, 1007).
    EXPECT_EQ(Record(file.File()).Only("line"), std::vector<std::string>{"line 1100 1047"});
}

TEST(PesObjectDrawing, FinishesWithTheBorderAndReleasesPenAndBrush) {
    PesObjectFile file;
    file.Rect({100, 100, 500, 300}, 0, PesObjectFile::Style{0, 1, 0, 5, 0, 1, 7});
    for (bool border : {false, true})
        for (bool detail : {false, true}) {
            RecordingCanvas c;
            Bytes bytes = file.File();
            EXPECT_EQ(DrawPesObjects(&c, bytes.data(), bytes.data() + bytes.size(), detail, border, false), ResultOk);
            EXPECT_EQ(c.Only("outline").size(), border ? 1u : 0u);
            EXPECT_EQ(c.Only("black").size(), border && detail ? 1u : 0u);
            std::vector<std::string> calls = c.calls;
            auto release = std::find(calls.begin(), calls.end(), "pen 0 0 -1");
            ASSERT_TRUE(release != calls.end());
            EXPECT_EQ(*(release + 1), "brush -1");
        }
}

const ThreadRgb24 White = {255, 255, 255};

// The design's picture on a 24-bit canvas: `display` (design units) onto size x size pixels.
void DrawDesign(PixelCanvas* canvas, const Design* design, int32_t size, bool detail = false) {
    ASSERT_TRUE(canvas->Create(size, size, 24, nullptr, 0));
    DesignRect display, hoop;
    GetDisplayRect(design, &display, &hoop);
    ASSERT_TRUE(canvas->SetMapping(display, DesignRect{0, 0, size, size}));
    PaintStitches(canvas, design, detail, false, false);
}

std::set<uint32_t> ColoursOn(const PixelCanvas& canvas) {
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x)
            if (canvas.ColourAt(x, y) != White) colours.insert(canvas.PixelAt(x, y));
    return colours;
}

uint32_t Packed(ThreadRgb24 rgb) {
    return uint32_t(rgb.red) << 16 | uint32_t(rgb.green) << 8 | rgb.blue;
}

TEST(PesObjectDrawing, ShapesAreFilledAndOutlinedInTheirThreadColoursOnThePixelCanvas) {
    PesObjectFile file;
    // Outline colour 5, 4 units wide, fill colour 7, inside the 100 x 100 mm canvas hoop.
    file.Rect({700, 700, 1300, 1100}, 60, PesObjectFile::Style{0, 1, 0, 5, 4, 1, 7});
    file.Circ({600, 1150, 1000, 1450}, 2, 30, 300, PesObjectFile::Style{0, 0, 0, 0, 0, 1, 20});
    Bytes bytes = file.File();
    PixelCanvas canvas;
    ASSERT_TRUE(canvas.Create(200, 200, 24, nullptr, 0));
    ASSERT_TRUE(canvas.SetMapping(PesSmallCanvasHoop, DesignRect{0, 0, 200, 200}));
    EXPECT_EQ(DrawPesObjects(&canvas, bytes.data(), bytes.data() + bytes.size(), false, false, false), ResultOk);
    uint32_t outline = Packed(ThreadRgb(Thread(5))), fill = Packed(ThreadRgb(Thread(7))),
             pie = Packed(ThreadRgb(Thread(20)));
    // Inside the rectangle (1000, 900 -> pixel 100, 80) the fill; on its top edge the outline.
    EXPECT_EQ(canvas.PixelAt(100, 80), fill);
    EXPECT_EQ(canvas.PixelAt(100, 40), outline);
    EXPECT_EQ(canvas.PixelAt(100, 30), Packed(White));
    // The pie from 30 to 300 degrees covers the left of its circle, not the wedge on the right.
    EXPECT_EQ(canvas.PixelAt(50, 160), pie);
    EXPECT_EQ(canvas.PixelAt(95, 160), Packed(White));
    EXPECT_EQ(ColoursOn(canvas), (std::set<uint32_t>{outline, fill, pie}));
}

// An object-based file loaded by its path keeps its bytes, so its thumbnail is drawn from them:
// the rectangle's fill and outline colours on the hoop's card.
TEST(PesObjectDrawing, AnObjectBasedFileLoadedByPathDrawsItsThumbnail) {
    PesObjectFile file;
    file.Rect({700, 700, 1300, 1100}, 60, PesObjectFile::Style{0, 1, 0, 5, 4, 1, 7});
    std::string path = TempPath("object-based-thumbnail.pes");
    WriteBytes(path, file.File());
    int32_t result = -1;
    Design* design = LoadFile(FileTypePes, path, &result);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->records, nullptr);
    RgbaPicture picture;
    ASSERT_TRUE(DrawDesignThumbnail(design, 100, &picture));
    std::set<uint32_t> colours;
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
        if (picture.pixels[i + 3] != 0)
            colours.insert(uint32_t(picture.pixels[i]) << 16 | uint32_t(picture.pixels[i + 1]) << 8 |
                           picture.pixels[i + 2]);
    EXPECT_EQ(colours, (std::set<uint32_t>{Packed(White), Packed(ThreadRgb(Thread(5))), Packed(ThreadRgb(Thread(7)))}));
    FreeDesign(design);
}

// A design of a corpus file read from its card data and from its objects.
struct BothWays {
    Bytes bytes;
    Design* cards = nullptr;
    Design* objects = nullptr;
    explicit BothWays(Bytes file) : bytes(std::move(file)) {
        int32_t result = -1;
        cards = ReadPesDesign(bytes.data(), bytes.data() + bytes.size(), nullptr, &result);
        ByteSource source = {ByteSourceResource, FileTypePes, bytes.data(), bytes.data() + bytes.size(), nullptr};
        forceObjectView = true;
        objects = ReadPesDesign(bytes.data(), bytes.data() + bytes.size(), &source, &result);
        forceObjectView = false;
    }
    ~BothWays() {
        FreeDesign(cards);
        FreeDesign(objects);
    }
};

// Cells of `cell` x `cell` pixels with any ink in them.
std::set<std::pair<int32_t, int32_t>> InkedCells(const PixelCanvas& canvas, int32_t cell) {
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        for (int32_t x = 0; x < canvas.Width(); ++x)
            if (canvas.ColourAt(x, y) != White) cells.insert({x / cell, y / cell});
    return cells;
}

// The corpus's object-based files hold no objects; its PES files of other programs hold stitch
// objects beside their card data, drawn here from the objects alone, in the hoop and in the
// colours the summary lists.
TEST(PesObjectDrawing, CorpusStitchObjectsDrawInTheirColoursInsideTheHoop) {
    int32_t drawn = 0;
    for (const std::string& file : CorpusFiles("PES")) {
        std::string path = CorpusPath(file);
        BothWays design(ReadBytes(path));
        if (design.objects == nullptr || design.objects->info.stitchCount == 0) continue;
        // The hoop onto pixels 20..260 of a larger picture: nothing may land outside it.
        PixelCanvas canvas;
        ASSERT_TRUE(canvas.Create(280, 280, 24, nullptr, 0));
        DesignRect hoop = design.objects->hoop;
        ASSERT_TRUE(canvas.SetMapping(hoop, DesignRect{20, 20, 260, 260}));
        PaintStitches(&canvas, design.objects, false, false, false);
        size_t outside = 0;
        for (int32_t y = 0; y < canvas.Height(); ++y)
            for (int32_t x = 0; x < canvas.Width(); ++x)
                if (canvas.ColourAt(x, y) != White && (x < 20 || x > 260 || y < 20 || y > 260)) outside++;
        // (Designs larger than their hoop spill over it, as on their card data.)
        const DesignRect& e = design.objects->extents;
        bool fits = e.left >= hoop.left && e.top >= hoop.top && e.right <= hoop.right && e.bottom <= hoop.bottom;
        if (fits) {
            EXPECT_EQ(outside, 0u) << path;
        }
        std::set<uint32_t> colours = ColoursOn(canvas), threads;
        for (int32_t i = 0; i < design.objects->info.colourCount; ++i)
            threads.insert(Packed(ThreadRgb(design.objects->info.colours[i])));
        EXPECT_FALSE(colours.empty()) << path;
        for (uint32_t c : colours)
            EXPECT_EQ(threads.count(c), 1u) << path << ": colour " << std::hex << c;
        drawn++;
    }
    // The version-1 files of other programs (later versions' headers are not walked).
    EXPECT_GE(drawn, 10);
}

// Our writer puts every design twice into a PES file: the drawing from the objects inks the same
// cells of the picture as the drawing from the card data.
TEST(PesObjectDrawing, ObjectsCoverTheCellsTheCardDataCovers) {
    const int32_t Size = 320, Cell = 8;
    size_t compared = 0, worstDiffering = 0, totalDiffering = 0, totalInked = 0;
    for (const std::string& file : CorpusFiles("")) {
        std::string path = CorpusPath(file);
        FileTypeId type = FileTypeOfPath(path.c_str());
        if (type != FileTypePes && type != FileTypeDst && type != FileTypeExp) continue;
        int32_t result = -1;
        char name[DesignNameSize] = "";
        Design* source = static_cast<Design*>(LoadDesign(type, path.c_str(), name, &result, 0));
        if (source == nullptr || source->recordCount == 0) {
            FreeDesign(source);
            continue;
        }
        Bytes written = Encoded(source, FileTypePes);
        FreeDesign(source);
        if (written.empty()) continue;
        BothWays design(written);
        ASSERT_NE(design.cards, nullptr) << path;
        ASSERT_NE(design.objects, nullptr) << path;
        // Designs whose pictures show areas of one size (within 2 units) compare cell for cell.
        DesignRect h, c, hoop;
        GetDisplayRect(design.cards, &h, &hoop);
        GetDisplayRect(design.objects, &c, &hoop);
        if (abs((h.right - h.left) - (c.right - c.left)) > 2 || abs((h.bottom - h.top) - (c.bottom - c.top)) > 2)
            continue;
        PixelCanvas fromCards, fromObjects;
        DrawDesign(&fromCards, design.cards, Size);
        DrawDesign(&fromObjects, design.objects, Size);
        std::set<std::pair<int32_t, int32_t>> a = InkedCells(fromCards, Cell), b = InkedCells(fromObjects, Cell);
        size_t differing = 0;
        for (const auto& cell : a)
            differing += b.count(cell) == 0;
        for (const auto& cell : b)
            differing += a.count(cell) == 0;
        ASSERT_FALSE(a.empty()) << path;
        // Line drawing may differ by a pixel where a segment ends: at most 2% of the inked cells.
        EXPECT_LE(differing * 50, a.size()) << path << ": " << differing << " of " << a.size() << " cells differ";
        compared++;
        totalDiffering += differing;
        totalInked += a.size();
        if (differing > worstDiffering) worstDiffering = differing;
    }
    EXPECT_GE(compared, 10u);
    printf("[ measured ] %zu designs, %zu of %zu inked %dx%d-pixel cells differ in all, at most %zu in one\n",
           compared, totalDiffering, totalInked, Cell, Cell, worstDiffering);
}

// Damaged object data: every prefix of a file with every kind of object, and hostile numbers in
// each field that states a count, a size or a float, draw what they can and end.
TEST(PesObjectDrawing, DamagedObjectDataDrawsWhatItCanAndEnds) {
    PesObjectFile file;
    file.Rect({100, 100, 500, 300}, 30, PesObjectFile::Style{0, 1, 0, 5, 4, 1, 7});
    file.Circ({100, 100, 500, 500}, 3, 10, 200);
    file.Line({{0, 0, 0, 0, 10, 20, 0x01}, {100, 0, 80, -20, 120, 20, 0x11}, {200, 0, 180, -20, 0, 0, 0x10}});
    file.Stitches({{0, 0, {{0, 0}, {10, 0}}}, {1, 1, {{10, 0}, {50, 50}}}}, {{0, 5}, {1, 6}});
    file.Punch({{3, 0, {{0, 0}, {1, 10}, {2, 20}, {3, 30}}}}, 4);
    PesObjectFile::Letter l;
    l.chain = {{5, 0, {{0, 0}, {1, 10}, {2, 20}}}};
    PesObjectFile::Text text;
    text.lineStarts = {1};
    file.Lettering("CEmbDText", {l, l}, text);
    Bytes whole = file.File();
    RecordingCanvas full = Record(whole);
    ASSERT_GE(full.Only("polygon").size(), 3u);

    PrefixBlock block(whole);
    for (size_t size = 0; size <= whole.size(); ++size) {
        const uint8_t* end = block.Limit(size);
        RecordingCanvas canvas;
        int32_t result = DrawPesObjects(&canvas, block.Start(), end, true, true, false);
        EXPECT_TRUE(result == ResultOk || result == ResultErrorReadingFile) << size;
        // Pen and brush always go back.
        ASSERT_GE(canvas.calls.size(), 2u);
    }

    // Every 16-bit word set to hostile values in turn, and every float word to NaN, infinity
    // and a huge value: never an out-of-bounds read, and the drawing stays bounded.
    const uint32_t words[] = {0x0000, 0x7FFF, 0x8000, 0xFFFF};
    const uint32_t floats[] = {0x7FC00000, 0x7F800000, 0xFF800000, 0x7F7FFFFF};
    for (size_t at = 18; at + 2 <= whole.size(); at += 2) {
        for (uint32_t w : words) {
            Bytes hostile = whole;
            hostile[at] = uint8_t(w);
            hostile[at + 1] = uint8_t(w >> 8);
            Record(hostile);
        }
        if (at + 4 <= whole.size() && at % 4 == 2)
            for (uint32_t f : floats) {
                Bytes hostile = whole;
                for (int i = 0; i < 4; ++i)
                    hostile[at + i] = uint8_t(f >> (8 * i));
                PixelCanvas canvas;
                ASSERT_TRUE(canvas.Create(64, 64, 24, nullptr, 0));
                ASSERT_TRUE(canvas.SetMapping(DesignRect{0, 0, 2000, 2000}, DesignRect{0, 0, 64, 64}));
                DrawPesObjects(&canvas, hostile.data(), hostile.data() + hostile.size(), true, true, false);
            }
    }
}

// Numbers that make no drawing: a letter without font units, a zero-sized arc, a transform that
// is not a number. Each object is left out; the others are drawn.
TEST(PesObjectDrawing, ObjectsWithUnusableNumbersAreLeftOut) {
    PesObjectFile file;
    file.Rect({100, 100, 500, 300}, 0, {}, PesObjectFile::Transform{NAN, 0, 0, 1, 0, 0});
    file.Circ({100, 100, 100, 500}, 1, 10, 200);
    PesObjectFile::Letter noUnits;
    noUnits.units = 0;
    noUnits.chain = {{2, 0, {{0, 0}, {10, 0}}}};
    PesObjectFile::Letter fine = noUnits;
    fine.units = 100;
    file.Lettering("CEmbNText", {noUnits, fine}, PesObjectFile::Text{});
    file.Rect({10, 10, 20, 20}, 0);
    RecordingCanvas c = Record(file.File());
    // The first rectangle and the arc are not drawn; of the letters only the second, set at 0.
    EXPECT_EQ(c.Only("begin").size(), 1u) << c.Joined();
    EXPECT_EQ(c.Only("move"), (std::vector<std::string>{"move 0 0", "move 10 10"}));
}

} // namespace
