#include "formats/stitch_picture.h"

namespace {

// Logical size of the stitch dots of the detailed picture, centred on each stitch.
const int32_t DotHalf = 1;
const int32_t CentreMarkWidth = 3;
const int32_t CentreMarkLength = 10;

// Thread colour of colour-list entry `entry`; a list shorter than the colour changes keeps its
// last colour for the extra blocks.
int32_t ColourOfEntry(const DesignInfo& info, int32_t entry) {
    if (info.colourCount <= 0) return 0;
    if (entry >= info.colourCount) entry = info.colourCount - 1;
    if (entry >= DesignColourRoom) entry = DesignColourRoom - 1;
    return info.colours[entry];
}

void SelectColour(StitchCanvas* canvas, int32_t colour) {
    canvas->SelectThreadPen(0, PenSolid, colour);
    canvas->SelectThreadBrush(colour);
}

// Placement of a new length inside an old one by the flags for centring and for the far edge.
int32_t Placement(int32_t spare, int32_t align, int32_t centreFlag, int32_t farFlag) {
    if (align & centreFlag) return spare / 2;
    if (align & farFlag) return spare;
    return 0;
}

} // namespace

void PaintStitchRecords(StitchCanvas* canvas, const Design* design, bool detail, bool border, bool singleColour) {
    if (design == nullptr || design->records == nullptr) return;
    const DesignInfo& info = design->info;
    int32_t entry = 0;
    int32_t currentColour = singleColour ? SingleColourThread : ColourOfEntry(info, 0);
    SelectColour(canvas, currentColour);
    bool first = true;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        int32_t x = record.x + design->hoopOffsetX, y = record.y + design->hoopOffsetY;
        switch (record.flag) {
        case Move:
            canvas->MoveTo(x, y);
            first = false;
            break;
        case Stitch:
            if (first) {
                canvas->MoveTo(x, y);
                first = false;
            } else {
                canvas->LineTo(x, y);
            }
            if (detail) canvas->FillWithBrush(DesignRect{x - DotHalf, y - DotHalf, x + DotHalf + 1, y + DotHalf + 1});
            break;
        case Jump:
            if (first) {
                canvas->MoveTo(x, y);
                first = false;
            } else if (detail) {
                canvas->SelectThreadPen(0, PenDashDot, currentColour);
                canvas->LineTo(x, y);
                canvas->SelectThreadPen(0, PenSolid, currentColour);
            } else {
                canvas->MoveTo(x, y);
            }
            break;
        case ColourChange:
            // Every block opens with a colour change, so the k-th selects entry k - 1 again.
            currentColour = singleColour ? SingleColourThread : ColourOfEntry(info, entry);
            entry++;
            SelectColour(canvas, currentColour);
            break;
        default:
            break;
        }
    }
    SelectColour(canvas, 0);
    if (border) {
        DesignRect rect = design->extents;
        rect.left += design->hoopOffsetX;
        rect.right += design->hoopOffsetX;
        rect.top += design->hoopOffsetY;
        rect.bottom += design->hoopOffsetY;
        canvas->OutlineRect(rect, PenDotted, 0);
        if (detail) DrawCentreMarks(canvas, rect, CentreMarkLength);
    }
}

void DrawCentreMarks(StitchCanvas* canvas, const DesignRect& rect, int32_t length) {
    int32_t cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    canvas->SelectBlackPen(CentreMarkWidth);
    canvas->MoveTo(rect.left - length, cy);
    canvas->LineTo(rect.left + length, cy);
    canvas->MoveTo(rect.right + length, cy);
    canvas->LineTo(rect.right - length, cy);
    canvas->MoveTo(cx, rect.top - length);
    canvas->LineTo(cx, rect.top + length);
    canvas->MoveTo(cx, rect.bottom + length);
    canvas->LineTo(cx, rect.bottom - length);
    canvas->SelectThreadPen(0, PenSolid, 0);
}

void FitRectToAspect(DesignRect* target, const DesignRect& source, int32_t resolutionX, int32_t resolutionY,
                     int32_t align) {
    int32_t sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
    int32_t width = target->right - target->left, height = target->bottom - target->top;
    if (sourceWidth <= 0 || sourceHeight < 0 || width <= 0 || height <= 0 || resolutionX <= 0 || resolutionY <= 0)
        return;
    // Height over width, times horizontal over vertical resolution, kept in single precision.
    float aspect = float((double(sourceHeight) / sourceWidth) * (double(resolutionX) / resolutionY));
    float product = float(width) * aspect;
    int32_t newWidth = width, newHeight;
    // Compared before truncating, so a very tall source cannot overflow the new height.
    if (double(product) >= double(height) + 1) {
        newWidth = int32_t(height / aspect);
        newHeight = height;
    } else {
        newHeight = int32_t(product);
    }
    target->left += Placement(width - newWidth, align, AlignCentreAcross, AlignRight);
    target->top += Placement(height - newHeight, align, AlignCentreDown, AlignBottom);
    target->right = target->left + newWidth;
    target->bottom = target->top + newHeight;
}
