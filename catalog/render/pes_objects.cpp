#include "pes_objects.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "design/byte_cursor.h"
#include "design/frame.h"
#include "formats/pes.h"

namespace {

// Common object header.
const size_t BoundsField = 0x08; // rectangle B
const size_t TransformField = 0x10;

// Shape style (rectangles, ellipses and arcs, lines), all 16-bit.
const size_t OpenField = 0x28;
const size_t OutlineOnField = 0x2A;
const size_t OutlineKindField = 0x2C;
const size_t OutlineColourField = 0x2E;
const size_t OutlineWidthField = 0x30;
const size_t FillOnField = 0x38;
const size_t FillColourField = 0x40;
const size_t RectRadiusField = 0x4E, RectField = 0x50;
const size_t CircKindField = 0x4E, CircStartField = 0x50, CircEndField = 0x54, CircRectField = 0x58;
const size_t LineCountField = 0x4E, LinePoints = 0x50, LinePointSize = 14, LineFlagsField = 12;
const uint8_t LeavesAsCurve = 0x01, EntersAsCurve = 0x10;

// Stitch object.
const size_t FirstSegment = 0x3C;
const size_t SegmentHeader = 6; // kind, colour block, point count

// Punch object: a chain of figure segments, then 12 bytes holding the colour at 6.
const size_t PunchChain = 0x2A, PunchColourField = 6;

// Lettering.
const size_t LetterCountField = 0x28, FirstLetter = 0x2A, LetterData = 0x2A;
const size_t LetterSizeField = 0x04, LetterRiseField = 0x0C, LetterAngleField = 0x10, LetterShiftField = 0x14,
             LetterColourField = 0x16, LetterAdvanceField = 0x1C, LetterUnitsField = 0x1E, LetterDepthField = 0x26;
const size_t SpacingField = 0x00, PercentField = 0x04, AlignField = 0x08, OriginXField = 0x0C, OriginYField = 0x10;

enum SegmentKind { SegmentStitches = 0, SegmentJump = 1, SegmentNotSewn = 2 };
enum CircKind { CircEllipse = 0, CircArc = 1, CircPie = 2, CircChord = 3 };
enum ChainMode { ChainNone, ChainSolid, ChainDashDot, ChainPolygon };

// Floats a drawing accepts: finite and within this size (beyond it nothing sensible is drawn).
const double FloatLimit = 1.0e7;
// Canvas coordinates are held within the 16-bit range the stitch objects use.
const double CoordinateLimit = 32767.0;
const int32_t CentreMarkLength = 10;

const double Pi = 3.14159265358979323846;

// A list of plain values that grows with realloc; Push answers false when memory is short.
template <typename T> class PodList {
  public:
    PodList() = default;
    PodList(const PodList&) = delete;
    PodList& operator=(const PodList&) = delete;
    ~PodList() { free(items_); }

    bool Push(const T& item) {
        if (count_ == room_) {
            size_t room = room_ < 16 ? 16 : room_ * 2;
            T* items = static_cast<T*>(realloc(items_, room * sizeof(T)));
            if (items == nullptr) return false;
            items_ = items;
            room_ = room;
        }
        items_[count_++] = item;
        return true;
    }
    void Clear() { count_ = 0; }
    size_t Count() const { return count_; }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    const T* Items() const { return items_; }

  private:
    T* items_ = nullptr;
    size_t count_ = 0, room_ = 0;
};

// A float of the file as a double, false when it is not finite or beyond FloatLimit.
bool ReadFloat(ByteCursor& bytes, size_t offset, double* value) {
    uint32_t bits = bytes.U32At(offset);
    float f;
    memcpy(&f, &bits, sizeof f);
    if (!(f >= -FloatLimit && f <= FloatLimit)) return false;
    *value = f;
    return true;
}

// Truncation toward zero into the canvas range.
int32_t ToCoordinate(double value) {
    if (!(value > -CoordinateLimit)) return int32_t(-CoordinateLimit);
    if (!(value < CoordinateLimit)) return int32_t(CoordinateLimit);
    return int32_t(value);
}

// Truncation toward zero that stays defined for any float, as the walker reads the integer form.
int32_t TruncateToInt(double value) {
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return int32_t(value);
}

// The floating form of an object's transform.
struct FloatTransform {
    double m11, m12, m21, m22, dx, dy;

    DesignPoint Apply(double x, double y) const {
        return DesignPoint{ToCoordinate(x * m11 + y * m21 + dx), ToCoordinate(x * m12 + y * m22 + dy)};
    }
};

const FloatTransform Identity = {1, 0, 0, 1, 0, 0};

// Maps the points of a segment chain onto the canvas.
class PointMap {
  public:
    virtual ~PointMap() {}
    virtual DesignPoint Map(int32_t x, int32_t y) const = 0;
};

class TransformMap : public PointMap {
  public:
    explicit TransformMap(const FloatTransform& transform) : transform_(transform) {}
    DesignPoint Map(int32_t x, int32_t y) const override { return transform_.Apply(x, y); }

  private:
    FloatTransform transform_;
};

// A letter's points: turned about the middle of its advance, shifted, scaled, placed on its line,
// then through the object's transform.
class LetterMap : public PointMap {
  public:
    LetterMap(const FloatTransform& object, double angle, int32_t advance, int32_t shift, double scale,
              double moveX, double moveY)
        : object_(object), turned_(angle != 0), half_(advance / 2), shift_(shift), scale_(scale), moveX_(moveX),
          moveY_(moveY) {
        double t = (360.0 - angle) * Pi / 180.0;
        cos_ = cos(t);
        sin_ = sin(t);
    }
    DesignPoint Map(int32_t px, int32_t py) const override {
        double x = px, y = py;
        if (turned_) {
            x -= half_;
            double tx = x * cos_ + y * sin_, ty = -x * sin_ + y * cos_;
            x = tx + half_;
            y = ty;
        }
        y += shift_;
        x = x * scale_ + moveX_;
        y = y * scale_ + moveY_;
        return object_.Apply(x, y);
    }

  private:
    FloatTransform object_;
    bool turned_;
    int32_t half_, shift_;
    double scale_, moveX_, moveY_, cos_, sin_;
};

enum PathKind : uint8_t { PathMove, PathLine, PathBezier };

struct PathPoint {
    int32_t x, y;
    uint8_t kind; // a PathKind; a Bézier takes three points in a row
};

// One point of de Casteljau's construction: a + trunc((b - a) * u), coordinate by coordinate.
DesignPoint Between(DesignPoint a, DesignPoint b, double u) {
    return DesignPoint{a.x + TruncateToInt((double(b.x) - a.x) * u), a.y + TruncateToInt((double(b.y) - a.y) * u)};
}

// Splits the curve p at u: `before` gets P0, P01, P012, P0123 and `after` P0123, P123, P23, P3.
void SplitCurve(const DesignPoint p[4], double u, DesignPoint before[4], DesignPoint after[4]) {
    DesignPoint p01 = Between(p[0], p[1], u), p12 = Between(p[1], p[2], u), p23 = Between(p[2], p[3], u);
    DesignPoint p012 = Between(p01, p12, u), p123 = Between(p12, p23, u);
    DesignPoint p0123 = Between(p012, p123, u);
    DesignPoint b[4] = {p[0], p01, p012, p0123}, a[4] = {p0123, p123, p23, p[3]};
    memcpy(before, b, sizeof b);
    memcpy(after, a, sizeof a);
}

// Quarter q of a parametric angle t (0 to below 360) and the part of it past the quarter's start.
void QuarterOf(double t, int32_t* quarter, double* within) {
    *quarter = int32_t(t) / 90;
    *within = fmod(t, 90.0);
    if (*quarter > 3) *quarter = 3;
}

class ObjectPainter : public PesObjectVisitor {
  public:
    ObjectPainter(StitchCanvas* canvas, const uint8_t* start, const uint8_t* end, bool detail, bool singleColour)
        : canvas_(canvas), start_(start), size_(size_t(end - start)), detail_(detail), singleColour_(singleColour) {}

    void Object(PesObjectType type, size_t data, size_t length, PesTagReader* tags) override;
    void Finish(bool border);
    bool OutOfMemory() const { return outOfMemory_; }

  private:
    // Everything the object may read: the file's bytes up to the object's end.
    ByteCursor Bytes() const { return ByteCursor(start_, start_ + limit_); }
    PesObjectType Tag(size_t offset, size_t* data) {
        bool truncated = false;
        PesObjectType type = tags_->Read(start_, limit_, offset, data, &truncated);
        return truncated ? PesEnd : type;
    }
    // Counts `points` toward the work limit; false once it is spent.
    bool Spend(uint32_t points) {
        if (spent_ + points > PesDrawPointLimit) {
            spent_ = PesDrawPointLimit + 1;
            return false;
        }
        spent_ += points;
        return true;
    }
    int32_t Thread(int32_t colour);
    bool ReadTransform(ByteCursor& bytes, size_t data, FloatTransform* transform);

    void Shape(PesObjectType type, size_t data);
    bool RectPath(ByteCursor& bytes, size_t data);
    bool CircPath(ByteCursor& bytes, size_t data, bool* closed);
    bool LinePath(ByteCursor& bytes, size_t data, bool* closed);
    bool Add(int32_t x, int32_t y, PathKind kind) {
        if (path_.Push(PathPoint{x, y, kind})) return true;
        outOfMemory_ = true;
        return false;
    }
    bool AddBezier(DesignPoint c1, DesignPoint c2, DesignPoint to) {
        return Add(c1.x, c1.y, PathBezier) && Add(c2.x, c2.y, PathBezier) && Add(to.x, to.y, PathBezier);
    }
    void StitchObject(size_t data);
    size_t ChainEnd(size_t offset, PesObjectType chainType);
    size_t DrawChain(size_t offset, PesObjectType chainType, int32_t colour, bool punch, const PointMap& map);
    void Punch(size_t data);
    void Lettering(PesObjectType type, size_t data);

    StitchCanvas* canvas_;
    const uint8_t* start_;
    size_t size_;
    size_t limit_ = 0;
    bool detail_, singleColour_;
    PesTagReader* tags_ = nullptr;
    DesignInfo scratch_ = {};
    DesignRect bounds_ = {};
    uint32_t spent_ = 0;
    bool outOfMemory_ = false;
    PodList<PathPoint> path_;
    PodList<DesignPoint> polygon_;
};

int32_t ObjectPainter::Thread(int32_t colour) {
    AddColour(&scratch_, colour, FileTypePes);
    return singleColour_ ? SingleColourThread : ThreadIndexFor(colour, FileTypePes);
}

bool ObjectPainter::ReadTransform(ByteCursor& bytes, size_t data, FloatTransform* t) {
    double* fields[] = {&t->m11, &t->m12, &t->m21, &t->m22, &t->dx, &t->dy};
    for (size_t i = 0; i < 6; ++i)
        if (!ReadFloat(bytes, data + TransformField + 4 * i, fields[i])) return false;
    return !bytes.Failed();
}

void ObjectPainter::Object(PesObjectType type, size_t data, size_t length, PesTagReader* tags) {
    tags_ = tags;
    limit_ = data + length <= size_ ? data + length : size_;
    ByteCursor bytes = Bytes();
    DesignRect b = {bytes.S16At(data + BoundsField), bytes.S16At(data + BoundsField + 2),
                    bytes.S16At(data + BoundsField + 4), bytes.S16At(data + BoundsField + 6)};
    if (bytes.Failed()) return;
    UnionRectInto(&bounds_, b);
    if (outOfMemory_ || spent_ > PesDrawPointLimit) return;
    switch (type) {
    case PesRect:
    case PesCirc:
    case PesLine:
        Shape(type, data);
        break;
    case PesOne:
        StitchObject(data);
        break;
    case PesNText:
    case PesDText:
    case PesAText:
        Lettering(type, data);
        break;
    case PesPunch:
        Punch(data);
        break;
    default:
        break;
    }
}

bool ObjectPainter::RectPath(ByteCursor& bytes, size_t data) {
    int32_t r = bytes.S16At(data + RectRadiusField);
    int32_t left = bytes.S16At(data + RectField), top = bytes.S16At(data + RectField + 2);
    int32_t right = bytes.S16At(data + RectField + 4), bottom = bytes.S16At(data + RectField + 6);
    if (bytes.Failed()) return false;
    if (r <= 0) {
        return Add(left, top, PathMove) && Add(right, top, PathLine) && Add(right, bottom, PathLine) &&
               Add(left, bottom, PathLine) && Add(left, top, PathLine);
    }
    // Corner curves whose controls lie 0.585 r along the sides from their ends.
    int32_t k = r - int32_t(0.585 * r);
    return Add(left + r, top, PathMove) && Add(right - r, top, PathLine) &&
           AddBezier({right - k, top}, {right, top + k}, {right, top + r}) && Add(right, bottom - r, PathLine) &&
           AddBezier({right, bottom - k}, {right - k, bottom}, {right - r, bottom}) &&
           Add(left + r, bottom, PathLine) &&
           AddBezier({left + k, bottom}, {left, bottom - k}, {left, bottom - r}) && Add(left, top + r, PathLine) &&
           AddBezier({left, top + k}, {left + k, top}, {left + r, top});
}

bool ObjectPainter::CircPath(ByteCursor& bytes, size_t data, bool* closed) {
    int32_t kind = int32_t(bytes.U16At(data + CircKindField));
    double startAngle = 0, endAngle = 0;
    bool anglesOk = ReadFloat(bytes, data + CircStartField, &startAngle) &&
                    ReadFloat(bytes, data + CircEndField, &endAngle);
    int32_t left = bytes.S16At(data + CircRectField), top = bytes.S16At(data + CircRectField + 2);
    int32_t right = bytes.S16At(data + CircRectField + 4), bottom = bytes.S16At(data + CircRectField + 6);
    if (bytes.Failed()) return false;
    int32_t width = right - left, height = bottom - top;
    int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
    int32_t a = int32_t(0.2925 * width), b = int32_t(0.2925 * height);
    *closed = true;
    if (kind == CircEllipse) {
        return Add(cx, top, PathMove) && AddBezier({cx + a, top}, {right, cy - b}, {right, cy}) &&
               AddBezier({right, cy + b}, {cx + a, bottom}, {cx, bottom}) &&
               AddBezier({cx - a, bottom}, {left, cy + b}, {left, cy}) &&
               AddBezier({left, cy - b}, {cx - a, top}, {cx, top});
    }
    if (kind != CircArc && kind != CircPie && kind != CircChord) return false;
    double ts, te;
    if (!anglesOk || !PesEllipseParameter(startAngle, width, height, &ts) ||
        !PesEllipseParameter(endAngle, width, height, &te))
        return false;
    const DesignPoint quarters[4][4] = {
        {{right, cy}, {right, cy + b}, {cx + a, bottom}, {cx, bottom}},
        {{cx, bottom}, {cx - a, bottom}, {left, cy + b}, {left, cy}},
        {{left, cy}, {left, cy - b}, {cx - a, top}, {cx, top}},
        {{cx, top}, {cx + a, top}, {right, cy - b}, {right, cy}},
    };
    int32_t qs, qe;
    double fs, fe;
    QuarterOf(ts, &qs, &fs);
    QuarterOf(te, &qe, &fe);
    // The part of the start quarter after the start angle: its curve reversed, split, read back.
    const DesignPoint* q = quarters[qs];
    DesignPoint reversed[4] = {q[3], q[2], q[1], q[0]}, before[4], after[4];
    SplitCurve(reversed, (90.0 - fs) / 90.0, before, after);
    DesignPoint piece[4] = {before[3], before[2], before[1], before[0]};
    if (!Add(piece[0].x, piece[0].y, PathMove)) return false;
    if (qe == qs && fe > fs) {
        SplitCurve(piece, (fe - fs) / (90.0 - fs), before, after);
        if (!AddBezier(before[1], before[2], before[3])) return false;
    } else {
        if (!AddBezier(piece[1], piece[2], piece[3])) return false;
        for (int32_t i = (qs + 1) % 4; i != qe; i = (i + 1) % 4)
            if (!AddBezier(quarters[i][1], quarters[i][2], quarters[i][3])) return false;
        SplitCurve(quarters[qe], fe / 90.0, before, after);
        if (!AddBezier(before[1], before[2], before[3])) return false;
    }
    if (kind == CircPie && !Add(cx, cy, PathLine)) return false;
    if (kind == CircPie || kind == CircChord) return Add(piece[0].x, piece[0].y, PathLine);
    *closed = false;
    return true;
}

bool ObjectPainter::LinePath(ByteCursor& bytes, size_t data, bool* closed) {
    int32_t count = bytes.S16At(data + LineCountField);
    *closed = bytes.U16At(data + OpenField) == 0;
    if (bytes.Failed() || count <= 0) return false;
    auto record = [&](int32_t i) { return data + LinePoints + LinePointSize * size_t(i); };
    if (!Spend(uint32_t(count)) || !Add(bytes.S16At(record(0)), bytes.S16At(record(0) + 2), PathMove)) return false;
    // A segment is a curve when its start leaves as one or its end enters as one; a missing
    // control is the other end's control taken twice.
    auto segment = [&](int32_t from, int32_t to) {
        size_t s = record(from), e = record(to);
        bool leaves = (bytes.At(s + LineFlagsField) & LeavesAsCurve) != 0;
        bool enters = (bytes.At(e + LineFlagsField) & EntersAsCurve) != 0;
        DesignPoint end = {bytes.S16At(e), bytes.S16At(e + 2)};
        if (!leaves && !enters) return Add(end.x, end.y, PathLine);
        DesignPoint out = {bytes.S16At(s + 8), bytes.S16At(s + 10)};
        DesignPoint in = {bytes.S16At(e + 4), bytes.S16At(e + 6)};
        if (leaves && enters) return AddBezier(out, in, end);
        if (leaves) return AddBezier(out, out, end);
        return AddBezier(in, in, end);
    };
    for (int32_t i = 1; i < count; ++i)
        if (!segment(i - 1, i)) return false;
    if (*closed && count >= 2 && !segment(count - 1, 0)) return false;
    return !bytes.Failed();
}

void ObjectPainter::Shape(PesObjectType type, size_t data) {
    ByteCursor bytes = Bytes();
    FloatTransform transform;
    if (!ReadTransform(bytes, data, &transform)) return;
    bool outline = bytes.U16At(data + OutlineOnField) != 0;
    bool thinOutline = bytes.U16At(data + OutlineKindField) != 0;
    int32_t outlineColour = int32_t(bytes.U16At(data + OutlineColourField));
    int32_t outlineWidth = int32_t(bytes.U16At(data + OutlineWidthField));
    bool fillOn = bytes.U16At(data + FillOnField) != 0;
    int32_t fillColour = int32_t(bytes.U16At(data + FillColourField));
    if (bytes.Failed()) return;
    path_.Clear();
    bool closed = true, built = false;
    if (type == PesRect) built = RectPath(bytes, data);
    if (type == PesCirc) built = CircPath(bytes, data, &closed);
    if (type == PesLine) built = LinePath(bytes, data, &closed);
    if (!built || bytes.Failed() || path_.Count() > size_t(PesDrawFigureLimit) * 3) return;

    canvas_->BeginPath();
    for (size_t i = 0; i < path_.Count(); ++i) {
        const PathPoint& p = path_[i];
        DesignPoint at = transform.Apply(p.x, p.y);
        if (p.kind == PathMove) {
            canvas_->MoveTo(at.x, at.y);
        } else if (p.kind == PathLine) {
            canvas_->LineTo(at.x, at.y);
        } else if (i + 2 < path_.Count()) {
            DesignPoint curve[3] = {at, transform.Apply(path_[i + 1].x, path_[i + 1].y),
                                    transform.Apply(path_[i + 2].x, path_[i + 2].y)};
            canvas_->BezierTo(curve);
            i += 2;
        }
    }
    if (closed) canvas_->CloseFigure();
    canvas_->EndPath();
    bool fill = closed && fillOn;
    if (fill) canvas_->SelectThreadBrush(Thread(fillColour));
    if (outline) {
        int32_t width = thinOutline ? 0 : outlineWidth;
        if (width > PesDrawPenWidthLimit) width = PesDrawPenWidthLimit;
        canvas_->SelectThreadPen(width, PenSolid, Thread(outlineColour));
    }
    canvas_->DrawPath(outline, fill);
}

// Where a chain of segments of one class that starts at `offset` ends.
size_t ObjectPainter::ChainEnd(size_t offset, PesObjectType chainType) {
    ByteCursor bytes = Bytes();
    for (;;) {
        size_t data;
        if (Tag(offset, &data) != chainType) return offset;
        uint32_t points = bytes.U16At(data + 4);
        size_t next = data + SegmentHeader + 4 * size_t(points);
        if (bytes.Failed() || next > limit_) return offset;
        offset = next;
    }
}

void ObjectPainter::StitchObject(size_t data) {
    ByteCursor bytes = Bytes();
    size_t first;
    if (Tag(data + FirstSegment, &first) != PesSewSeg) return;
    size_t colourTable = ChainEnd(data + FirstSegment, PesSewSeg);
    // The integer form of the transform, as the stitch records are made.
    int32_t t[6];
    for (size_t i = 0; i < 6; ++i) {
        uint32_t bits = bytes.U32At(data + TransformField + 4 * i);
        float f;
        memcpy(&f, &bits, sizeof f);
        t[i] = TruncateToInt(f);
    }
    if (bytes.Failed()) return;
    auto apply = [&](size_t point) {
        int64_t x = bytes.S16At(point), y = bytes.S16At(point + 2);
        return DesignPoint{int16_t(uint16_t(uint64_t(x * t[0] + y * t[2] + t[4]))),
                           int16_t(uint16_t(uint64_t(x * t[1] + y * t[3] + t[5])))};
    };
    size_t colourStep = 0;
    uint32_t previousBlock = 0;
    bool firstSegment = true;
    for (size_t offset = data + FirstSegment; offset < colourTable;) {
        size_t segment;
        if (Tag(offset, &segment) != PesSewSeg) return;
        uint32_t kind = bytes.U16At(segment);
        uint32_t block = bytes.U16At(segment + 2);
        uint32_t points = bytes.U16At(segment + 4);
        if (block != previousBlock) colourStep++;
        previousBlock = block;
        int32_t colour = int32_t(bytes.U16At(colourTable + 4 * colourStep));
        if (bytes.Failed() || !Spend(points)) return;
        // A leading jump, and every jump without detail, is not drawn.
        if (kind == SegmentJump && (firstSegment || !detail_)) kind = SegmentNotSewn;
        firstSegment = false;
        offset = segment + SegmentHeader + 4 * size_t(points);
        if (points == 0) continue;
        size_t point = segment + SegmentHeader;
        DesignPoint at = apply(point);
        canvas_->MoveTo(at.x, at.y);
        if (kind == SegmentNotSewn) continue;
        canvas_->SelectThreadPen(0, kind == SegmentJump ? PenDashDot : PenSolid, Thread(colour));
        for (uint32_t i = 1; i < points; ++i) {
            at = apply(point + 4 * size_t(i));
            canvas_->LineTo(at.x, at.y);
        }
        if (bytes.Failed()) return;
    }
}

// Draws a chain of segments of `chainType` from `offset` in thread colour `colour`; answers where
// the chain ends (at the first tag of another class).
size_t ObjectPainter::DrawChain(size_t offset, PesObjectType chainType, int32_t colour, bool punch,
                                const PointMap& map) {
    ByteCursor bytes = Bytes();
    int32_t thread = Thread(colour);
    canvas_->SelectThreadPen(0, PenSolid, thread);
    canvas_->SelectThreadBrush(thread);
    for (;;) {
        size_t segment;
        if (Tag(offset, &segment) != chainType) return offset;
        uint32_t kind = bytes.U16At(segment);
        uint32_t points = bytes.U16At(segment + 4);
        size_t first = segment + SegmentHeader;
        size_t next = first + 4 * size_t(points);
        if (bytes.Failed() || next > limit_ || !Spend(points)) return offset;
        offset = next;
        if (points == 0) continue;
        ChainMode mode = ChainNone;
        switch (kind) {
        case 0:
            mode = punch ? (detail_ ? ChainDashDot : ChainNone) : ChainSolid;
            break;
        case 1:
            mode = punch ? ChainSolid : ChainNone;
            break;
        case 2:
            mode = ChainSolid;
            break;
        case 3:
            mode = ChainPolygon;
            break;
        case 5:
            mode = punch ? ChainNone : ChainPolygon;
            break;
        default:
            break;
        }
        auto pointAt = [&](uint32_t i) {
            size_t p = first + 4 * size_t(i);
            return map.Map(bytes.S16At(p), bytes.S16At(p + 2));
        };
        if (mode == ChainPolygon) {
            // A zig-zag of satin stitches becomes its outline: the even points upwards, then the
            // odd points downwards.
            polygon_.Clear();
            for (uint32_t i = 0; i < points; i += 2)
                if (!polygon_.Push(pointAt(i))) outOfMemory_ = true;
            for (uint32_t i = points % 2 == 0 ? points - 1 : points - 2; i < points; i -= 2)
                if (!polygon_.Push(pointAt(i))) outOfMemory_ = true;
            if (outOfMemory_) return offset;
            canvas_->Polygon(polygon_.Items(), int32_t(polygon_.Count()));
            continue;
        }
        DesignPoint at = pointAt(0);
        canvas_->MoveTo(at.x, at.y);
        if (mode == ChainNone) continue;
        for (uint32_t i = 1; i < points; ++i) {
            at = pointAt(i);
            if (mode == ChainDashDot) canvas_->SelectThreadPen(0, PenDashDot, thread);
            canvas_->LineTo(at.x, at.y);
            if (mode == ChainDashDot) canvas_->SelectThreadPen(0, PenSolid, thread);
        }
    }
}

void ObjectPainter::Punch(size_t data) {
    ByteCursor bytes = Bytes();
    size_t first;
    if (Tag(data + PunchChain, &first) != PesSewFigSeg) return;
    FloatTransform transform;
    if (!ReadTransform(bytes, data, &transform)) return;
    size_t end = ChainEnd(data + PunchChain, PesSewFigSeg);
    int32_t colour = int32_t(bytes.U16At(end + PunchColourField));
    if (bytes.Failed()) return;
    DrawChain(data + PunchChain, PesSewFigSeg, colour, true, TransformMap(transform));
}

struct Letter {
    size_t chain; // the letter's segment chain
    double size, rise, angle, scale;
    int32_t shift, colour, advance, depth;
    bool drawn; // false for a letter whose numbers cannot be drawn
};

struct LineMetrics {
    size_t first, end; // letters first..end - 1
    double ascent, descent, width;
};

void ObjectPainter::Lettering(PesObjectType type, size_t data) {
    ByteCursor bytes = Bytes();
    int32_t count = bytes.S16At(data + LetterCountField);
    if (bytes.Failed()) return;
    PodList<Letter> letters;
    size_t offset = data + FirstLetter;
    for (int32_t i = 0; i < count; ++i) {
        size_t at;
        if (Tag(offset, &at) != PesLetter) break;
        Letter letter = {};
        letter.chain = at + LetterData;
        int32_t units = bytes.S16At(at + LetterUnitsField);
        letter.shift = bytes.S16At(at + LetterShiftField);
        letter.colour = bytes.S16At(at + LetterColourField);
        letter.advance = bytes.S16At(at + LetterAdvanceField);
        letter.depth = bytes.S16At(at + LetterDepthField);
        letter.drawn = ReadFloat(bytes, at + LetterSizeField, &letter.size) &&
                       ReadFloat(bytes, at + LetterRiseField, &letter.rise) &&
                       ReadFloat(bytes, at + LetterAngleField, &letter.angle) && units != 0;
        if (bytes.Failed()) return;
        if (!letter.drawn) letter.size = letter.rise = letter.angle = 0;
        // A letter without font units has no scale: it takes no room and is not drawn.
        letter.scale = units != 0 ? letter.size / units : 0;
        if (!letter.drawn) letter.advance = letter.depth = 0;
        if (!letters.Push(letter)) {
            outOfMemory_ = true;
            return;
        }
        offset = ChainEnd(letter.chain, PesSewSeg);
    }
    uint32_t lineStarts = bytes.U16At(offset);
    size_t block = offset + 2 + 2 * size_t(lineStarts);
    double spacing, percent, originX, originY;
    if (!ReadFloat(bytes, block + SpacingField, &spacing) || !ReadFloat(bytes, block + PercentField, &percent) ||
        !ReadFloat(bytes, block + OriginXField, &originX) || !ReadFloat(bytes, block + OriginYField, &originY))
        return;
    uint32_t align = bytes.U16At(block + AlignField);
    if (bytes.Failed()) return;

    // Lines: line 1 before the first listed index, line k from the (k - 1)-th listed index to the
    // k-th, the last the rest. Indices out of order or beyond the letters end a line empty.
    PodList<LineMetrics> lines;
    size_t lineFirst = 0;
    for (uint32_t k = 0; k <= lineStarts; ++k) {
        size_t lineEnd = letters.Count();
        if (k < lineStarts) {
            size_t listed = bytes.U16At(offset + 2 + 2 * size_t(k));
            lineEnd = listed < lineFirst ? lineFirst : listed > letters.Count() ? letters.Count() : listed;
        }
        LineMetrics line = {lineFirst, lineEnd, 0, 0, 0};
        for (size_t i = lineFirst; i < lineEnd; ++i) {
            const Letter& l = letters[i];
            double ascent = percent * l.size * 0.01 + l.rise, descent = l.depth * l.scale * percent * 0.01;
            if (i == lineFirst || ascent > line.ascent) line.ascent = ascent;
            if (i == lineFirst || descent > line.descent) line.descent = descent;
            line.width += l.advance * l.scale + spacing;
        }
        if (!lines.Push(line)) {
            outOfMemory_ = true;
            return;
        }
        lineFirst = lineEnd;
    }
    if (bytes.Failed()) return;

    FloatTransform transform = Identity;
    double x0 = originX, y0 = originY;
    if (type == PesAText) {
        // Set on straight lines from the top-left of rectangle B.
        x0 = bytes.S16At(data + BoundsField);
        y0 = bytes.S16At(data + BoundsField + 2) + lines[0].ascent;
    } else if (!ReadTransform(bytes, data, &transform)) {
        return;
    }
    double advance = 0, down = 0, alignOffset = 0;
    for (size_t k = 0; k < lines.Count(); ++k) {
        const LineMetrics& line = lines[k];
        for (size_t i = line.first; i < line.end; ++i) {
            const Letter& l = letters[i];
            if (i == line.first) {
                advance = 0;
                alignOffset = align == 1 ? trunc(line.width * 0.5) : align == 2 ? trunc(line.width) : 0;
                if (k > 0) down += lines[k - 1].descent + line.ascent;
            }
            if (l.drawn) {
                LetterMap map(transform, l.angle, l.advance, l.shift, l.scale, x0 - alignOffset + advance,
                              y0 + down + l.rise);
                DrawChain(l.chain, PesSewSeg, l.colour, false, map);
                if (outOfMemory_ || spent_ > PesDrawPointLimit) return;
            }
            advance += l.advance * l.scale + spacing;
        }
    }
}

void ObjectPainter::Finish(bool border) {
    canvas_->SelectThreadPen(0, PenSolid, -1);
    canvas_->SelectThreadBrush(-1);
    if (border && !RectIsEmpty(bounds_)) {
        canvas_->OutlineRect(bounds_, PenDotted, 0);
        if (detail_) DrawCentreMarks(canvas_, bounds_, CentreMarkLength);
    }
}

} // namespace

bool PesEllipseParameter(double degrees, double width, double height, double* parameter) {
    if (!(degrees >= -FloatLimit && degrees <= FloatLimit) || width == 0 || height == 0) return false;
    double radians = degrees * Pi / 180.0;
    double p = cos(radians), q = sin(radians);
    double x = p * height / width, y = q * width / height;
    double t;
    if (fabs(x) <= fabs(y)) {
        double length = sqrt(y * y + p * p);
        if (!(length > 0)) return false;
        t = asin(y / length) * 180.0 / Pi;
        if (p < 0) t = 180.0 - t;
    } else {
        double length = sqrt(x * x + q * q);
        if (!(length > 0)) return false;
        double ratio = x / length;
        t = acos(ratio > 1 ? 1 : ratio < -1 ? -1 : ratio) * 180.0 / Pi;
        if (q < 0) t = 360.0 - t;
    }
    // Into one turn, so the quarter is always one of the four.
    while (t < 0)
        t += 360.0;
    while (t >= 360.0)
        t -= 360.0;
    *parameter = t;
    return true;
}

int32_t DrawPesObjects(StitchCanvas* canvas, const uint8_t* start, const uint8_t* end, bool detail, bool border,
                       bool singleColour) {
    if (canvas == nullptr) return ResultErrorReadingFile;
    if (start == nullptr || end < start) end = start;
    ObjectPainter painter(canvas, start, end, detail, singleColour);
    DesignInfo info;
    int32_t result = WalkPesObjects(start, end, &info, nullptr, &painter);
    painter.Finish(border);
    if (painter.OutOfMemory()) return ResultNoMemory;
    return result;
}
