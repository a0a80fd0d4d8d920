#include "design/hoops.h"

#include <math.h>

namespace {

// Formats whose machines take more than one hoop list them smallest first. PES and PEC share
// one entry whose count follows the small-hoop-only setting.
FormatHoops pesHoops = {2, {{0, 0, 999, 999}, {0, 0, 1299, 1800}}};
const FormatHoops HusHoops = {1, {{0, 0, 1000, 1000}}};
const FormatHoops PcsHoops = {2, {{0, 0, 800, 800}, {0, 0, 1200, 1150}}};
const FormatHoops SewHoops = {1, {{0, 0, 1250, 899}}};
const FormatHoops CsdHoops = {1, {{0, 0, 1000, 1000}}};

// XXX starts with three hoops; the fourth joins once a design needs it and stays for the run.
const int32_t XxxStartingHoops = 3;
FormatHoops xxxHoops = {XxxStartingHoops,
                        {{0, 0, 550, 550}, {0, 0, 1140, 1140}, {0, 0, 1300, 2400}, {0, 0, 2100, 4300}}};

bool (*smallHoopOnlyQuery)() = nullptr;

const int32_t LargestMargin = 500; // mm; larger margins count as none

int64_t Width(const DesignRect& r) {
    return int64_t(r.right) - r.left;
}
int64_t Height(const DesignRect& r) {
    return int64_t(r.bottom) - r.top;
}

// Truncates toward zero, holding the value within [low, high]; NaN gives 0.
int32_t TruncateWithin(double value, int32_t low, int32_t high) {
    if (!(value == value)) return 0;
    if (value <= double(low)) return low;
    if (value >= double(high)) return high;
    return int32_t(value);
}

// The turn and shrink that fitting chose.
struct FitPlan {
    float angle; // 0, +90 or -90
    float scale; // 1 when not scaled
};

// The largest scale, at most 1, at which a w x h design fits the room roomW x roomH that the
// hoop leaves inside its margin; 0 when there is no room.
float ShrinkScale(int64_t w, int64_t h, int64_t roomW, int64_t roomH) {
    if (roomW <= 0 || roomH <= 0) return 0.0f;
    // An axis of size 0 puts no limit on the scale.
    double scale = 1.0;
    if (w > 0 && double(roomW) / double(w) < scale) scale = double(roomW) / double(w);
    if (h > 0 && double(roomH) / double(h) < scale) scale = double(roomH) / double(h);
    return float(scale);
}

bool ShrinkAccepted(float scale, int32_t maximumShrink) {
    return scale > 0.0f && scale < 1.0f && 100.0f - float(maximumShrink) <= scale * 100.0f;
}

void BuildFitTransform(const DesignRect& extents, const FitPlan& plan, Transform* t) {
    DesignPoint centre = RectCentre(extents);
    TransformIdentity(t);
    TransformTranslate(t, float(-centre.x), float(-centre.y));
    if (plan.angle != 0.0f) TransformRotate(t, plan.angle);
    if (plan.scale < 1.0f) TransformScale(t, plan.scale);
    TransformTranslate(t, float(centre.x), float(centre.y));
}

// Tries the hoops in use as they are and turned, then shrinking into the largest; answers the
// FitResult and the plan that reaches it.
int32_t PlanFit(const DesignRect& extents, const FormatHoops& hoops, const FitSettings& settings,
                int32_t margin, FitPlan* plan) {
    plan->angle = 0.0f;
    plan->scale = 1.0f;
    for (int32_t i = 0; i < hoops.hoopCount; ++i) {
        const DesignRect& hoop = hoops.hoops[i];
        if (FitsHoop(extents, hoop, margin, false)) return FitUnchanged;
        if (settings.rotateAllowed && FitsHoop(extents, hoop, margin, true)) {
            plan->angle = Height(hoop) > Width(hoop) ? -90.0f : 90.0f;
            return FitTurned;
        }
    }
    if (!settings.shrinkAllowed || hoops.hoopCount < 1) return FitNone;

    // Shrink into the largest hoop, turning first when the design and the hoop lie differently
    // (a square design or hoop never turns here).
    const DesignRect& hoop = hoops.hoops[hoops.hoopCount - 1];
    int64_t w = Width(extents), h = Height(extents);
    int64_t hoopW = Width(hoop), hoopH = Height(hoop);
    int64_t roomW = hoopW - 2 * int64_t(margin), roomH = hoopH - 2 * int64_t(margin);
    bool turn =
        settings.rotateAllowed && ((h - w < 0 && hoopH - hoopW > 0) || (h - w > 0 && hoopH - hoopW < 0));
    if (turn) plan->angle = hoopH - hoopW > 0 ? -90.0f : 90.0f;
    // The margin stays at its full size around the shrunk design, so the scale is taken over
    // the room inside the margin.
    float scale = turn ? ShrinkScale(h, w, roomW, roomH) : ShrinkScale(w, h, roomW, roomH);
    int32_t maximumShrink = settings.maximumShrink < 0     ? 0
                            : settings.maximumShrink > 100 ? 100
                                                           : settings.maximumShrink;

    // Float rounding of the matrix can leave the shrunk extents a unit over the room: take the
    // scale down by tiny steps until the result fits.
    float step = scale * (1.0f / 4194304.0f);
    for (int32_t attempt = 0; attempt < 12; ++attempt) {
        if (!ShrinkAccepted(scale, maximumShrink)) return FitNone;
        plan->scale = scale;
        Transform t;
        BuildFitTransform(extents, *plan, &t);
        DesignRect shrunk = extents;
        TransformRect(&t, &shrunk);
        if (FitsHoop(shrunk, hoop, margin, false)) return FitScaled;
        scale -= step;
        step *= 2.0f;
    }
    return FitNone;
}

// Adds the fourth XXX hoop; false when there is nothing to add.
bool EscalateHoops(FileTypeId target) {
    if (target != FileTypeXxx || xxxHoops.hoopCount != XxxStartingHoops) return false;
    xxxHoops.hoopCount = XxxStartingHoops + 1;
    return true;
}

} // namespace

FitSettings DefaultFitSettings() {
    FitSettings settings = {};
    settings.rotateAllowed = 1;
    settings.shrinkAllowed = 0;
    settings.maximumShrink = 0;
    settings.hoopMargin = 0;
    settings.convertIfOversized = 0;
    return settings;
}

const FormatHoops* FindFormatHoops(FileTypeId type) {
    switch (type) {
    case FileTypePes:
    case FileTypePec:
        pesHoops.hoopCount = (smallHoopOnlyQuery != nullptr && smallHoopOnlyQuery()) ? 1 : 2;
        return &pesHoops;
    case FileTypeHus:
        return &HusHoops;
    case FileTypePcs:
        return &PcsHoops;
    case FileTypeSew:
        return &SewHoops;
    case FileTypeCsd:
        return &CsdHoops;
    case FileTypeXxx:
        return &xxxHoops;
    default:
        return nullptr;
    }
}

void SetSmallHoopOnlyQuery(bool (*query)()) {
    smallHoopOnlyQuery = query;
}

void ResetFormatHoops() {
    xxxHoops.hoopCount = XxxStartingHoops;
}

bool FitsHoop(const DesignRect& rect, const DesignRect& hoop, int32_t margin, bool turned) {
    int64_t w = turned ? Height(rect) : Width(rect);
    int64_t h = turned ? Width(rect) : Height(rect);
    int64_t edges = 2 * int64_t(margin);
    return h + edges <= Height(hoop) && w + edges <= Width(hoop);
}

int32_t FitDesignToHoop(Design* design, FileTypeId target) {
    if (design == nullptr) return FitNone;
    TrimDesign(design);
    const FitSettings* settings = design->fitSettings;
    if (settings == nullptr || FindFormatHoops(target) == nullptr) return FitUnchanged;
    int32_t margin =
        settings->hoopMargin >= 0 && settings->hoopMargin <= LargestMargin ? settings->hoopMargin * 10 : 0;

    FitPlan plan;
    int32_t result;
    for (;;) {
        result = PlanFit(design->extents, *FindFormatHoops(target), *settings, margin, &plan);
        if (result != FitNone || !EscalateHoops(target)) break;
    }
    if (result != FitTurned && result != FitScaled) return result;

    Transform t;
    BuildFitTransform(design->extents, plan, &t);
    TransformDesign(&t, design);
    TransformRect(&t, &design->extents);
    return result;
}

void TransformIdentity(Transform* t) {
    t->m[0] = 1.0f;
    t->m[1] = 0.0f;
    t->m[2] = 0.0f;
    t->m[3] = 1.0f;
    t->m[4] = 0.0f;
    t->m[5] = 0.0f;
}

namespace {

// t := a after t.
void Combine(Transform* t, const float a[6]) {
    const float* m = t->m;
    float n[6];
    n[0] = a[0] * m[0] + a[1] * m[2];
    n[1] = a[0] * m[1] + a[1] * m[3];
    n[2] = a[2] * m[0] + a[3] * m[2];
    n[3] = a[2] * m[1] + a[3] * m[3];
    n[4] = a[0] * m[4] + a[1] * m[5] + a[4];
    n[5] = a[2] * m[4] + a[3] * m[5] + a[5];
    for (int32_t i = 0; i < 6; ++i)
        t->m[i] = n[i];
}

} // namespace

void TransformTranslate(Transform* t, float dx, float dy) {
    const float a[6] = {1.0f, 0.0f, 0.0f, 1.0f, dx, dy};
    Combine(t, a);
}

void TransformRotate(Transform* t, float degrees) {
    // Multiples of 90 degrees take exact values: cos and sin of them in floating point are not
    // exactly 0 and 1, which would move turned stitches by a unit.
    static const float QuarterCos[4] = {1.0f, 0.0f, -1.0f, 0.0f};
    static const float QuarterSin[4] = {0.0f, 1.0f, 0.0f, -1.0f};
    double turn = fmod(double(degrees), 360.0);
    float c, s;
    if (fmod(turn, 90.0) == 0.0) {
        int32_t quarter = (int32_t(turn / 90.0) + 4) % 4;
        c = QuarterCos[quarter];
        s = QuarterSin[quarter];
    } else {
        double radians = turn * 3.14159265358979323846 / 180.0;
        c = float(cos(radians));
        s = float(sin(radians));
    }
    const float a[6] = {c, s, -s, c, 0.0f, 0.0f};
    Combine(t, a);
}

void TransformScale(Transform* t, float s) {
    const float a[6] = {s, 0.0f, 0.0f, s, 0.0f, 0.0f};
    Combine(t, a);
}

DesignPoint TransformPoint(const Transform* t, int32_t x, int32_t y) {
    const float* m = t->m;
    double fx = double(m[0]) * x + double(m[1]) * y + m[4];
    double fy = double(m[2]) * x + double(m[3]) * y + m[5];
    return DesignPoint{TruncateWithin(fx, INT32_MIN, INT32_MAX), TruncateWithin(fy, INT32_MIN, INT32_MAX)};
}

void TransformRect(const Transform* t, DesignRect* rect) {
    DesignPoint a = TransformPoint(t, rect->left, rect->top);
    DesignPoint b = TransformPoint(t, rect->right, rect->bottom);
    rect->left = a.x < b.x ? a.x : b.x;
    rect->right = a.x < b.x ? b.x : a.x;
    rect->top = a.y < b.y ? a.y : b.y;
    rect->bottom = a.y < b.y ? b.y : a.y;
}

void TransformDesign(const Transform* t, Design* design) {
    if (design->records == nullptr) return;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        StitchRecord& r = design->records[i];
        if (r.flag != Move && r.flag != Stitch && r.flag != Jump) continue;
        DesignPoint p = TransformPoint(t, r.x, r.y);
        r.x = int16_t(p.x < INT16_MIN ? INT16_MIN : p.x > INT16_MAX ? INT16_MAX : p.x);
        r.y = int16_t(p.y < INT16_MIN ? INT16_MIN : p.y > INT16_MAX ? INT16_MAX : p.y);
    }
}

DesignPoint RectCentre(const DesignRect& rect) {
    return DesignPoint{int32_t((int64_t(rect.left) + rect.right) / 2),
                       int32_t((int64_t(rect.top) + rect.bottom) / 2)};
}
