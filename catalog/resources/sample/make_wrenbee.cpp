// make_wrenbee: draws the catalog's built-in sample design, a bee, and writes it as a
// PEC file. Usage: make_wrenbee <output.pec>
//
// Only integer maths is used, so every compiler on every platform writes the same bytes.
// Geometry is worked out in fine units (1/64 of the file's 0.1 mm); the needle points are
// rounded to 0.1 mm once, when the finished design is fitted to its size.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

typedef std::int64_t i64;

const i64 kFine = 64;   // fine units per 0.1 mm
const i64 kOne = 65536; // fixed-point 1.0 of sines, cosines and directions

const i64 kSatinStep = 2 * kFine;  // satin needle points 0.2 mm apart along the column
const i64 kRowGap = 7 * kFine / 2; // tatami rows 0.35 mm apart

// The widest stripe (fine units, 6.58 mm) and the stinger's stitches are chosen so that the
// design comes to 8,279 stitches in an 18,943-byte file: the stripe's satin stitches that
// reach 6.4 mm across need the long form.
const i64 kMiddleStripe = 4210;
const i64 kStingStitches = 43;

const char kLabel[] = "WRENBEE";
const i64 kWidth = 923; // design size in 0.1 mm
const i64 kHeight = 853;

// PEC palette numbers of the threads
const int kYellow = 13;
const int kBlack = 20;
const int kSilver = 16;
const int kWhite = 29;

// sin(i * 90 / 64 degrees) * 65536
const i64 kQuarterSine[65] = {0,     1608,  3216,  4821,  6424,  8022,  9616,  11204, 12785, 14359, 15924,
                              17479, 19024, 20557, 22078, 23586, 25080, 26558, 28020, 29466, 30893, 32303,
                              33692, 35062, 36410, 37736, 39040, 40320, 41576, 42806, 44011, 45190, 46341,
                              47464, 48559, 49624, 50660, 51665, 52639, 53581, 54491, 55368, 56212, 57022,
                              57798, 58538, 59244, 59914, 60547, 61145, 61705, 62228, 62714, 63162, 63572,
                              63944, 64277, 64571, 64827, 65043, 65220, 65358, 65457, 65516, 65536};

struct Pt {
    i64 x, y;
};

Pt MakePt(i64 x, i64 y) {
    Pt p;
    p.x = x;
    p.y = y;
    return p;
}

// A point given in 0.1 mm, as fine units.
Pt At(i64 x, i64 y) {
    return MakePt(x * kFine, y * kFine);
}

// n / d rounded to the nearest integer, halves away from zero.
i64 DivRound(i64 n, i64 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

i64 ISqrt(i64 n) {
    if (n <= 0) return 0;
    i64 x = n;
    i64 y = (x + 1) / 2;
    while (y < x) {
        x = y;
        y = (x + n / x) / 2;
    }
    return x;
}

i64 Dist(Pt a, Pt b) {
    return ISqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// Angles are in 1/65536 of a turn.
i64 QuarterSine(i64 r) { // r in 0..16384
    i64 i = r >> 8;
    if (i >= 64) return kQuarterSine[64];
    i64 f = r & 0xFF;
    return kQuarterSine[i] + ((kQuarterSine[i + 1] - kQuarterSine[i]) * f + 128) / 256;
}

i64 Sine(i64 a) {
    a = ((a % 65536) + 65536) % 65536;
    i64 r = a & 0x3FFF;
    switch (a >> 14) {
    case 0:
        return QuarterSine(r);
    case 1:
        return QuarterSine(16384 - r);
    case 2:
        return -QuarterSine(r);
    default:
        return -QuarterSine(16384 - r);
    }
}

i64 Cosine(i64 a) {
    return Sine(a + 16384);
}

// A unit direction in kOne units.
struct Dir {
    i64 c, s;
};

Dir DirOf(i64 dx, i64 dy) {
    i64 len = ISqrt(dx * dx + dy * dy);
    Dir d;
    d.c = DivRound(dx * kOne, len);
    d.s = DivRound(dy * kOne, len);
    return d;
}

Dir DirDegrees(i64 degrees) {
    i64 a = DivRound(degrees * 65536, 360);
    Dir d;
    d.c = Cosine(a);
    d.s = Sine(a);
    return d;
}

// (u along d, v across d) to x, y around the centre c.
Pt FromFrame(Pt c, Dir d, i64 u, i64 v) {
    return MakePt(c.x + DivRound(u * d.c - v * d.s, kOne), c.y + DivRound(u * d.s + v * d.c, kOne));
}

Pt Lerp(Pt a, Pt b, i64 num, i64 den) {
    return MakePt(a.x + DivRound((b.x - a.x) * num, den), a.y + DivRound((b.y - a.y) * num, den));
}

typedef std::vector<Pt> Path;

// Ellipse outline of n points, semi-axes a along d and b across (0.1 mm), centre c (fine).
Path Ellipse(Pt c, i64 a, i64 b, Dir d, int n) {
    Path out;
    for (int i = 0; i < n; ++i) {
        i64 t = DivRound(i64(i) * 65536, n);
        i64 u = DivRound(a * kFine * Cosine(t), kOne);
        i64 v = DivRound(b * kFine * Sine(t), kOne);
        out.push_back(FromFrame(c, d, u, v));
    }
    return out;
}

// Cubic curve through p0 .. p3 as n + 1 points.
Path Cubic(Pt p0, Pt p1, Pt p2, Pt p3, int n) {
    Path out;
    i64 nn = i64(n) * n * n;
    for (int i = 0; i <= n; ++i) {
        i64 t = i, s = n - i;
        i64 w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
        out.push_back(MakePt(DivRound(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, nn),
                             DivRound(w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y, nn)));
    }
    return out;
}

// Cumulative lengths along a path.
std::vector<i64> Lengths(const Path& p) {
    std::vector<i64> len(p.size(), 0);
    for (size_t i = 1; i < p.size(); ++i)
        len[i] = len[i - 1] + Dist(p[i - 1], p[i]);
    return len;
}

// The point at distance target along the path whose cumulative lengths are len, taken from
// path q (same size as the measured one; q may be the measured path itself).
Pt AtLength(const Path& q, const std::vector<i64>& len, i64 target) {
    size_t i = 0;
    while (i + 2 < len.size() && len[i + 1] < target)
        ++i;
    i64 seg = len[i + 1] - len[i];
    if (seg <= 0) return q[i];
    return Lerp(q[i], q[i + 1], target - len[i], seg);
}

// Two rails at width[i] apart either side of a centre path.
void Rails(const Path& centre, const std::vector<i64>& width, Path* a, Path* b) {
    size_t n = centre.size();
    a->clear();
    b->clear();
    for (size_t i = 0; i < n; ++i) {
        Pt p0 = centre[i == 0 ? 0 : i - 1];
        Pt p1 = centre[i + 1 < n ? i + 1 : n - 1];
        i64 tx = p1.x - p0.x, ty = p1.y - p0.y;
        i64 len = ISqrt(tx * tx + ty * ty);
        if (len == 0) len = 1;
        i64 ox = DivRound(-ty * width[i], 2 * len), oy = DivRound(tx * width[i], 2 * len);
        a->push_back(MakePt(centre[i].x + ox, centre[i].y + oy));
        b->push_back(MakePt(centre[i].x - ox, centre[i].y - oy));
    }
}

// Widths along a path going linearly from w0 to w1 (0.1 mm).
std::vector<i64> Taper(size_t n, i64 w0, i64 w1) {
    std::vector<i64> w;
    for (size_t i = 0; i < n; ++i)
        w.push_back(kFine * w0 + DivRound(kFine * (w1 - w0) * i64(i), i64(n - 1)));
    return w;
}

enum Kind { kStitch, kJump, kColourChange };

struct Record {
    Kind kind;
    Pt p;
};

// The design as it is drawn: stitch records in fine units and the thread of each block.
class Sewing {
  public:
    std::vector<Record> records;
    std::vector<int> colours;

    Pt Position() const { return at_; }

    void Colour(int pec) {
        if (!colours.empty()) Push(kColourChange, at_);
        colours.push_back(pec);
        fresh_ = true;
    }

    // Sews a run of needle points as one region: reach the first point (a jump after a colour
    // change or when it is far away, otherwise a straight travel stitch), tie in after a jump,
    // sew, tie off.
    void Region(const Path& pts) {
        if (pts.empty()) return;
        bool jumped = fresh_ || Dist(at_, pts[0]) > kJumpOver;
        if (jumped) {
            Push(kJump, pts[0]);
            fresh_ = false;
            if (pts.size() > 1) {
                Pt toward = Near(pts[0], pts[1]);
                Push(kStitch, toward);
                Push(kStitch, pts[0]);
            }
        } else {
            StraightTo(pts[0]);
        }
        for (size_t i = 1; i < pts.size(); ++i)
            Push(kStitch, pts[i]);
        if (pts.size() > 1) {
            Pt back = Near(pts.back(), pts[pts.size() - 2]);
            Push(kStitch, back);
            Push(kStitch, pts.back());
        }
    }

    // Plain stitches to p, none longer than kMaxRun.
    void StraightTo(Pt p) {
        i64 n = (Dist(at_, p) + kMaxRun - 1) / kMaxRun;
        Pt from = at_;
        for (i64 i = 1; i <= n; ++i)
            Push(kStitch, Lerp(from, p, i, n));
    }

  private:
    static const i64 kJumpOver = 50 * kFine; // farther than 5 mm: jump
    static const i64 kMaxRun = 30 * kFine;   // travel stitches of at most 3 mm
    static const i64 kTie = 7 * kFine;       // tie stitches of 0.7 mm

    // The point kTie from p toward q (or q if that is nearer).
    static Pt Near(Pt p, Pt q) {
        i64 d = Dist(p, q);
        if (d <= kTie) return q;
        return Lerp(p, q, kTie, d);
    }

    void Push(Kind kind, Pt p) {
        if (kind == kJump && !records.empty() && records.back().kind == kJump) records.pop_back();
        Record r;
        r.kind = kind;
        r.p = p;
        records.push_back(r);
        at_ = p;
    }

    Pt at_ = MakePt(0, 0);
    bool fresh_ = true;
};

// Satin column between rails a and b: needle points alternate between the rails, stepping
// along the middle of the column by step (fine units). With count > 0 the column has
// exactly that many stitches.
Path Satin(const Path& a, const Path& b, i64 step, i64 count = 0) {
    Path mid;
    for (size_t i = 0; i < a.size(); ++i)
        mid.push_back(MakePt((a[i].x + b[i].x) / 2, (a[i].y + b[i].y) / 2));
    std::vector<i64> len = Lengths(mid);
    i64 total = len.back();
    i64 n = count > 0 ? count : std::max<i64>(2, DivRound(total, step));
    Path out;
    for (i64 j = 0; j <= n; ++j) {
        i64 target = DivRound(total * j, n);
        out.push_back(AtLength((j & 1) ? b : a, len, target));
    }
    return out;
}

// Running stitch along a path: equal stitches of at most step, ending on the path's last
// point.
Path Running(const Path& p, i64 step) {
    std::vector<i64> len = Lengths(p);
    i64 total = len.back();
    i64 n = std::max<i64>(1, (total + step - 1) / step);
    Path out;
    for (i64 j = 0; j <= n; ++j)
        out.push_back(AtLength(p, len, DivRound(total * j, n)));
    return out;
}

// Tatami fill of a convex outline: rows gap apart across direction d, needle points len
// apart along each row, shifted row by row so the points do not line up. The fill starts at
// whichever corner of the outline is nearest to from.
Path Tatami(const Path& outline, Dir d, i64 gap, i64 len, Pt from) {
    // Outline in the fill frame (u along the rows, v across).
    std::vector<Pt> uv;
    i64 vMin = 0, vMax = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        i64 u = DivRound(outline[i].x * d.c + outline[i].y * d.s, kOne);
        i64 v = DivRound(-outline[i].x * d.s + outline[i].y * d.c, kOne);
        uv.push_back(MakePt(u, v));
        if (i == 0 || v < vMin) vMin = v;
        if (i == 0 || v > vMax) vMax = v;
    }
    struct Row {
        i64 v, u0, u1;
    };
    std::vector<Row> rows;
    for (i64 v = vMin + gap / 2; v < vMax; v += gap) {
        bool any = false;
        i64 u0 = 0, u1 = 0;
        for (size_t i = 0; i < uv.size(); ++i) {
            Pt p = uv[i], q = uv[(i + 1) % uv.size()];
            if (p.y > q.y) std::swap(p, q);
            if (v < p.y || v >= q.y) continue;
            i64 u = p.x + DivRound((q.x - p.x) * (v - p.y), q.y - p.y);
            if (!any || u < u0) u0 = u;
            if (!any || u > u1) u1 = u;
            any = true;
        }
        if (any && u1 - u0 >= len / 3) {
            Row r;
            r.v = v;
            r.u0 = u0;
            r.u1 = u1;
            rows.push_back(r);
        }
    }
    Path out;
    if (rows.empty()) return out;
    // Choose the start corner.
    const Row& first = rows.front();
    const Row& last = rows.back();
    Pt corners[4] = {
        FromFrame(MakePt(0, 0), d, first.u0, first.v), FromFrame(MakePt(0, 0), d, first.u1, first.v),
        FromFrame(MakePt(0, 0), d, last.u0, last.v), FromFrame(MakePt(0, 0), d, last.u1, last.v)};
    int best = 0;
    for (int k = 1; k < 4; ++k)
        if (Dist(from, corners[k]) < Dist(from, corners[best])) best = k;
    if (best >= 2) std::reverse(rows.begin(), rows.end());
    bool forward = (best & 1) == 0;
    // Row shifts in fifths of a stitch: 0, 2, 4, 1, 3.
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        i64 shift = DivRound(len * i64((r * 2) % 5), 5);
        std::vector<i64> us;
        us.push_back(row.u0);
        i64 k = (row.u0 - shift) / len - 1;
        for (i64 g = k * len + shift; g < row.u1; g += len)
            if (g > row.u0 + len / 3 && g < row.u1 - len / 3) us.push_back(g);
        us.push_back(row.u1);
        if (!forward) std::reverse(us.begin(), us.end());
        Pt start = FromFrame(MakePt(0, 0), d, us[0], row.v);
        if (!out.empty()) {
            // Along the edge to the next row, in stitches no longer than len.
            Pt prev = out.back();
            i64 n = (Dist(prev, start) + len - 1) / len;
            for (i64 i = 1; i < n; ++i)
                out.push_back(Lerp(prev, start, i, n));
        }
        for (size_t i = 0; i < us.size(); ++i)
            out.push_back(FromFrame(MakePt(0, 0), d, us[i], row.v));
        forward = !forward;
    }
    return out;
}

// The bee. Coordinates in 0.1 mm, x to the right, y down; the fit at the end moves the
// stitches to start at (0, 0).

const Pt kBodyCentre = At(548, 556);
const i64 kBodyA = 300, kBodyB = 212;
const Dir kBodyDir = DirOf(100, 20);

const Pt kHeadCentre = At(205, 452);
const i64 kHeadR = 138;

Pt BodyPoint(i64 u, i64 v) {
    return FromFrame(kBodyCentre, kBodyDir, u * kFine, v * kFine);
}

// Half length of the body at v (fine units across), fine units.
i64 BodyHalf(i64 vFine) {
    i64 b = kBodyB * kFine, a = kBodyA * kFine;
    if (vFine <= -b || vFine >= b) return 0;
    return DivRound(a * ISqrt(b * b - vFine * vFine), b);
}

// A satin stripe across the body: centre at u (0.1 mm along the body), width w (fine
// units), bowed 2.2 mm toward the tail in the middle and kept 0.4 mm inside the body's edge.
// Sewn from the top down, or from the bottom up.
void Stripe(Sewing& s, i64 u, i64 w, bool up) {
    const int n = 96;
    const i64 bow = 22, inset = 4;
    Path a, b;
    i64 vb = kBodyB * kFine;
    for (int i = 0; i <= n; ++i) {
        i64 v = -vb + DivRound(2 * vb * i, n);
        i64 half = BodyHalf(v) - inset * kFine;
        i64 c = u * kFine + DivRound(bow * kFine * (vb * vb - v * v), vb * vb);
        i64 u0 = std::max(c - w / 2, -half), u1 = std::min(c + w / 2, half);
        if (u1 - u0 < 2 * kFine) continue;
        a.push_back(FromFrame(kBodyCentre, kBodyDir, u0, v));
        b.push_back(FromFrame(kBodyCentre, kBodyDir, u1, v));
    }
    if (up) {
        std::reverse(a.begin(), a.end());
        std::reverse(b.begin(), b.end());
    }
    s.Region(Satin(a, b, kSatinStep));
}

// A satin border of width w (0.1 mm) just inside an ellipse outline.
Path EllipseBorder(Pt c, i64 a, i64 b, Dir d, i64 w, i64 step) {
    Path outer = Ellipse(c, a, b, d, 256), inner = Ellipse(c, a - w, b - w, d, 256);
    outer.push_back(outer[0]);
    inner.push_back(inner[0]);
    return Satin(outer, inner, step);
}

// A satin dot of radius r, stitches along d.
Path Dot(Pt c, i64 r, Dir d) {
    Path a, b;
    const int n = 32;
    i64 rf = r * kFine;
    for (int i = 1; i < n; ++i) {
        i64 v = -rf + DivRound(2 * rf * i, n);
        i64 h = ISqrt(rf * rf - v * v);
        a.push_back(FromFrame(c, d, -h, v));
        b.push_back(FromFrame(c, d, h, v));
    }
    return Satin(a, b, kSatinStep);
}

struct Wing {
    Pt base, tip;
    i64 b;
};

const Wing kBackWing = {At(505, 372), At(800, 118), 92};
const Wing kFrontWing = {At(405, 372), At(560, 12), 112};

Pt WingCentre(const Wing& w) {
    return MakePt((w.base.x + w.tip.x) / 2, (w.base.y + w.tip.y) / 2);
}
i64 WingA(const Wing& w) {
    return DivRound(Dist(w.base, w.tip), 2 * kFine);
}
Dir WingDir(const Wing& w) {
    return DirOf(w.tip.x - w.base.x, w.tip.y - w.base.y);
}

bool InEllipse(Pt p, Pt c, i64 a, i64 b, Dir d) {
    // In 0.1 mm to keep the products small.
    i64 x = DivRound(p.x - c.x, kFine), y = DivRound(p.y - c.y, kFine);
    i64 u = DivRound(x * d.c + y * d.s, kOne), v = DivRound(-x * d.s + y * d.c, kOne);
    return u * u * b * b + v * v * a * a <= a * a * b * b;
}

Path Reversed(Path p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// Triple running stitch: along the path, back, and along again.
Path Triple(const Path& p, i64 step) {
    Path run = Running(p, step);
    Path out = run;
    for (size_t i = run.size() - 1; i-- > 0;)
        out.push_back(run[i]);
    for (size_t i = 1; i < run.size(); ++i)
        out.push_back(run[i]);
    return out;
}

// Tatami fill with rows at 45 degrees to the wing, then a satin edge.
void SewWing(Sewing& s, const Wing& w) {
    Pt c = WingCentre(w);
    Dir d = WingDir(w);
    i64 a = WingA(w);
    Path outline = Ellipse(c, a - 8, w.b - 8, d, 256);
    s.Region(Tatami(outline, DirOf(d.c + d.s, d.s - d.c), kRowGap, 25 * kFine, s.Position()));
    s.Region(EllipseBorder(c, a, w.b, d, 16, kSatinStep));
}

// Veins: curves from near the base toward the tip.
void SewVeins(Sewing& s, const Wing& w) {
    Pt c = WingCentre(w);
    Dir d = WingDir(w);
    i64 a = WingA(w) * kFine, b = w.b * kFine;
    Path v1 = Cubic(FromFrame(c, d, -a * 7 / 10, 0), FromFrame(c, d, -a / 4, -b / 4),
                    FromFrame(c, d, a / 4, -b * 2 / 5), FromFrame(c, d, a * 3 / 4, -b * 2 / 5), 48);
    Path v2 = Cubic(FromFrame(c, d, -a * 7 / 10, b / 10), FromFrame(c, d, -a / 4, b / 5),
                    FromFrame(c, d, a / 4, b / 3), FromFrame(c, d, a * 3 / 5, b / 2), 48);
    Path v3 = Cubic(FromFrame(c, d, -a * 7 / 10, b / 20), FromFrame(c, d, -a / 5, 0),
                    FromFrame(c, d, a / 3, b / 20), FromFrame(c, d, a * 4 / 5, b / 8), 48);
    s.Region(Triple(v1, 22 * kFine));
    s.Region(Triple(Reversed(v2), 22 * kFine));
    s.Region(Triple(v3, 22 * kFine));
}

// A satin leg along a curve, tapering toward the ankle, and a foot pointing forward.
void SewLeg(Sewing& s, Pt hip, Pt knee, Pt shin, Pt ankle, Pt toe) {
    Path c = Cubic(hip, knee, shin, ankle, 48);
    Path a, b;
    Rails(c, Taper(c.size(), 30, 18), &a, &b);
    s.Region(Satin(a, b, kSatinStep));
    Pt heel = MakePt(ankle.x + 12 * kFine, ankle.y); // under the end of the leg
    Path f = Cubic(heel, Lerp(heel, toe, 1, 3), Lerp(heel, toe, 2, 3), toe, 16);
    Rails(f, Taper(f.size(), 20, 8), &a, &b);
    s.Region(Satin(a, b, kSatinStep));
}

// A satin antenna from the head out to a round knob; sewn outward (stem, then knob) or
// inward (knob, then stem).
void SewAntenna(Sewing& s, Pt base, Pt c1, Pt c2, Pt tip, i64 knob, bool outward) {
    Path c = Cubic(base, c1, c2, tip, 48);
    Path a, b;
    Rails(c, Taper(c.size(), 16, 12), &a, &b);
    Path stem = Satin(a, b, kSatinStep);
    if (outward) {
        s.Region(stem);
        s.Region(Dot(tip, knob, DirDegrees(45)));
    } else {
        s.Region(Dot(tip, knob, DirDegrees(45)));
        s.Region(Reversed(stem));
    }
}

// Black border of the body where neither the head nor a wing covers it.
void SewBodyOutline(Sewing& s) {
    const int n = 512;
    i64 w = 14;
    Path outer = Ellipse(kBodyCentre, kBodyA, kBodyB, kBodyDir, n);
    Path inner = Ellipse(kBodyCentre, kBodyA - w, kBodyB - w, kBodyDir, n);
    std::vector<bool> shown(n);
    for (int i = 0; i < n; ++i) {
        Pt p = outer[i];
        bool hidden =
            InEllipse(p, kHeadCentre, kHeadR - 4, kHeadR - 4, DirOf(1, 0)) ||
            InEllipse(p, WingCentre(kFrontWing), WingA(kFrontWing) - 4, kFrontWing.b - 4,
                      WingDir(kFrontWing)) ||
            InEllipse(p, WingCentre(kBackWing), WingA(kBackWing) - 4, kBackWing.b - 4, WingDir(kBackWing));
        shown[i] = !hidden;
    }
    // Start at a hidden point so that every shown run is whole.
    int start = 0;
    while (start < n && shown[start])
        ++start;
    for (int k = 0; k < n;) {
        int i = (start + k) % n;
        if (!shown[i]) {
            ++k;
            continue;
        }
        Path a, b;
        while (k < n && shown[(start + k) % n]) {
            a.push_back(outer[(start + k) % n]);
            b.push_back(inner[(start + k) % n]);
            ++k;
        }
        if (a.size() >= 3) s.Region(Satin(a, b, kSatinStep));
    }
}

void DrawBee(Sewing& s) {
    // Body.
    s.Colour(kYellow);
    Path body = Ellipse(kBodyCentre, kBodyA - 4, kBodyB - 4, kBodyDir, 256);
    s.Region(Tatami(body, DirDegrees(-30), kRowGap, 24 * kFine, BodyPoint(-kBodyA, 0)));

    // Stripes, the last one round the tail.
    s.Colour(kBlack);
    Stripe(s, -50, 60 * kFine, false);
    Stripe(s, 61, kMiddleStripe, true);
    Stripe(s, 170, 60 * kFine, false);
    Stripe(s, 300, 80 * kFine, true);

    // Wings, the one behind first.
    s.Colour(kSilver);
    SewWing(s, kBackWing);
    SewWing(s, kFrontWing);

    // Head.
    s.Colour(kBlack);
    Path head = Ellipse(kHeadCentre, kHeadR, kHeadR, DirOf(1, 0), 256);
    s.Region(Tatami(head, DirDegrees(40), kRowGap, 25 * kFine, s.Position()));

    // Eye, smile and wing veins.
    s.Colour(kWhite);
    Path eye = Ellipse(At(148, 412), 50, 50, DirOf(1, 0), 128);
    s.Region(Tatami(eye, DirDegrees(-45), kRowGap, 24 * kFine, s.Position()));
    Path smile = Cubic(At(88, 498), At(104, 540), At(150, 552), At(182, 520), 32);
    Path sa, sb;
    Rails(smile, Taper(smile.size(), 10, 12), &sa, &sb);
    s.Region(Satin(sa, sb, kSatinStep));
    SewVeins(s, kFrontWing);
    SewVeins(s, kBackWing);

    // Pupil, antennae, body outline, legs and stinger.
    s.Colour(kBlack);
    s.Region(Dot(At(134, 424), 25, DirDegrees(45)));
    SewAntenna(s, At(168, 322), At(150, 220), At(90, 120), At(34, 66), 26, true);
    SewAntenna(s, At(238, 318), At(240, 210), At(210, 100), At(150, 28), 26, false);
    SewBodyOutline(s);
    SewLeg(s, At(342, 672), At(305, 760), At(280, 800), At(236, 832), At(186, 846));
    SewLeg(s, At(440, 738), At(430, 790), At(410, 820), At(378, 840), At(330, 852));
    SewLeg(s, At(560, 760), At(575, 800), At(570, 830), At(546, 842), At(498, 852));
    Path line;
    line.push_back(BodyPoint(kBodyA - 12, 0));
    line.push_back(BodyPoint(kBodyA + 84, 0));
    Path sting = Running(line, 4 * kFine); // centre line, a point every 0.4 mm
    Path ra, rb;
    Rails(sting, Taper(sting.size(), 40, 0), &ra, &rb);
    s.Region(Satin(ra, rb, kSatinStep, kStingStitches));
}

struct Thumbs {
    unsigned char grid[38][48];
    std::vector<unsigned char> packed; // 228 bytes per thumbnail, thumbnail 0 = whole design

    // 48 x 38 pixels with a rounded frame.
    void Clear() {
        std::memset(grid, 0, sizeof grid);
        for (int c = 4; c <= 43; ++c)
            grid[1][c] = grid[36][c] = 1;
        for (int r = 4; r <= 33; ++r)
            grid[r][1] = grid[r][46] = 1;
        grid[2][3] = grid[3][2] = grid[2][44] = grid[3][45] = 1;
        grid[35][3] = grid[34][2] = grid[35][44] = grid[34][45] = 1;
    }

    // Row by row, 6 bytes a row, bit 0 = leftmost pixel; also ORed into thumbnail 0.
    void Pack() {
        size_t at = packed.size();
        packed.resize(at + 228, 0);
        for (int r = 0; r < 38; ++r)
            for (int c = 0; c < 48; ++c)
                if (grid[r][c]) {
                    packed[at + r * 6 + c / 8] |= (unsigned char)(1 << (c % 8));
                    packed[r * 6 + c / 8] |= (unsigned char)(1 << (c % 8));
                }
    }
};

void PutLong(std::vector<unsigned char>& out, i64 v, int flags) {
    out.push_back((unsigned char)(0x80 | flags | ((v >> 8) & 0x0F)));
    out.push_back((unsigned char)(v & 0xFF));
}

// The PEC file of the design: signature, block header, stitches, thumbnails. Answers false
// if a displacement does not fit the 12-bit long form.
bool Encode(const Sewing& s, std::vector<unsigned char>* file) {
    // Fit: the first record and every plain stitch span exactly kWidth x kHeight from (0, 0).
    i64 minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (size_t i = 0; i < s.records.size(); ++i) {
        const Record& r = s.records[i];
        if (r.kind == kColourChange || (r.kind == kJump && !first)) continue;
        if (first || r.p.x < minX) minX = r.p.x;
        if (first || r.p.y < minY) minY = r.p.y;
        if (first || r.p.x > maxX) maxX = r.p.x;
        if (first || r.p.y > maxY) maxY = r.p.y;
        first = false;
    }
    std::vector<Record> recs;
    for (size_t i = 0; i < s.records.size(); ++i) {
        Record r = s.records[i];
        r.p.x = DivRound((r.p.x - minX) * kWidth, maxX - minX);
        r.p.y = DivRound((r.p.y - minY) * kHeight, maxY - minY);
        if (r.kind == kStitch && !recs.empty() && recs.back().kind != kColourChange) {
            const Pt& q = recs.back().p;
            if (q.x == r.p.x && q.y == r.p.y) continue; // nothing to sew
        }
        recs.push_back(r);
    }

    // Thumbnail mapping: the design area grown to 4:3 around the design.
    i64 left = 0, top = 0, w = kWidth, h = kHeight;
    if (w < 700) {
        left -= (700 - w) / 2;
        w += 2 * ((700 - w) / 2);
    }
    if (h < 700) {
        top -= (700 - h) / 2;
        h += 2 * ((700 - h) / 2);
    }
    i64 w2 = w, h2 = w * 3 / 4;
    if (h > h2) {
        w2 = h * 4 / 3;
        h2 = h;
    }
    left += (w - w2) / 2;
    top += (h - h2) / 2;

    std::vector<unsigned char> out(8 + 0x210, ' ');
    std::memcpy(&out[0], "#PEC0001", 8);
    unsigned char* b = &out[8];
    std::memcpy(b, "LA:", 3);
    std::memcpy(b + 3, kLabel, std::strlen(kLabel));
    b[0x13] = 0x0D;
    b[0x20] = 0xFF;
    b[0x21] = 0x00;
    b[0x22] = 6;  // bytes per thumbnail row
    b[0x23] = 38; // thumbnail rows
    b[0x30] = (unsigned char)(s.colours.size() - 1);
    for (size_t i = 0; i < s.colours.size(); ++i)
        b[0x31 + i] = (unsigned char)s.colours[i];
    b[0x200] = b[0x201] = 0;
    b[0x205] = 0x31;
    b[0x206] = 0xFF; // the design size follows
    b[0x207] = 0xF0;
    b[0x208] = (unsigned char)(kWidth & 0xFF);
    b[0x209] = (unsigned char)(kWidth >> 8);
    b[0x20A] = (unsigned char)(kHeight & 0xFF);
    b[0x20B] = (unsigned char)(kHeight >> 8);
    b[0x20C] = 0xE0; // start mark
    b[0x20D] = 0x01;
    b[0x20E] = 0xB0;
    b[0x20F] = 0x01;

    Thumbs th;
    th.packed.assign(228, 0);
    th.Clear();
    // Displacements from the top left corner; the first stitch of the design and of every
    // colour block is long with flag 0x10, a jump long with 0x20, a plain stitch short
    // (-64..63) or long without flags, coordinate by coordinate.
    i64 px = 0, py = 0;
    bool mark = true;
    int changes = 1;
    for (size_t i = 0; i < recs.size(); ++i) {
        const Record& r = recs[i];
        if (r.kind == kColourChange) {
            ++changes;
            out.push_back(0xFE);
            out.push_back(0xB0);
            out.push_back((unsigned char)((changes - 1) % 2 + 1));
            mark = true;
            th.Pack();
            th.Clear();
            continue;
        }
        i64 dx = r.p.x - px, dy = r.p.y - py;
        if (dx < -2048 || dx > 2047 || dy < -2048 || dy > 2047) return false;
        if (r.kind == kStitch && !mark) {
            if (dx >= -64 && dx <= 63)
                out.push_back((unsigned char)(dx & 0x7F));
            else
                PutLong(out, dx, 0);
            if (dy >= -64 && dy <= 63)
                out.push_back((unsigned char)(dy & 0x7F));
            else
                PutLong(out, dy, 0);
        } else {
            int flags = mark ? 0x10 : 0x20;
            PutLong(out, dx, flags);
            PutLong(out, dy, flags);
            mark = false;
        }
        px = r.p.x;
        py = r.p.y;
        i64 col = DivRound((r.p.x - left) * 30, h2) + 4, row = DivRound((r.p.y - top) * 30, h2) + 4;
        if (col >= 0 && col < 48 && row >= 0 && row < 38) th.grid[row][col] = 1;
    }
    out.push_back(0xFF);
    i64 len = i64(out.size()) - (8 + 0x200);
    b = &out[8];
    b[0x202] = (unsigned char)(len & 0xFF);
    b[0x203] = (unsigned char)((len >> 8) & 0xFF);
    b[0x204] = (unsigned char)((len >> 16) & 0xFF);
    th.Pack();
    out.insert(out.end(), th.packed.begin(), th.packed.end());
    file->swap(out);
    return true;
}

bool WriteFile(const char* path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(&bytes[0], 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_wrenbee <output.pec>\n");
        return 2;
    }
    Sewing s;
    DrawBee(s);
    std::vector<unsigned char> bytes;
    if (!Encode(s, &bytes)) {
        std::fprintf(stderr, "make_wrenbee: a stitch is too long for the PEC encoding\n");
        return 1;
    }
    if (!WriteFile(argv[1], bytes)) {
        std::fprintf(stderr, "make_wrenbee: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
