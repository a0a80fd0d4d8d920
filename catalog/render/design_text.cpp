#include "design_text.h"

#include <stdio.h>
#include <string.h>

#include "design/threads.h"
#include "render/paint_stitches.h"
#include "services/settings.h"

bool ShowHoop = true;
bool ShowBorder = true;
int32_t PrintQuality = 1;
bool DisplayMillimetres = false;
bool DesignNotifications = true;

namespace {

// Choice numbers of the settings read here.
const int ChoiceMillimetres = 2; // "Millimeters" of "Units"

const double MillimetresPerUnit = 0.1;
const double InchesPerUnit = 0.003937007874015748; // 1 / 254

int32_t Placement(int32_t spare, int32_t align, int32_t centreFlag, int32_t farFlag) {
    if (align & centreFlag) return spare / 2;
    if (align & farFlag) return spare;
    return 0;
}

int32_t Width(const DesignRect& r) {
    return r.right - r.left;
}
int32_t Height(const DesignRect& r) {
    return r.bottom - r.top;
}

// A grown length truncated toward zero and held within +-2^28, so that a box grown to an extreme
// aspect still has edges and differences that fit 32 bits (far beyond any device's logical space).
int32_t TruncateToLength(double value) {
    const double limit = double(1 << 28);
    if (value >= limit) return 1 << 28;
    if (value <= -limit) return -(1 << 28);
    return int32_t(value);
}

// Appends `piece` to the text held in `text` (room `size`), cutting it at the room.
void Append(char* text, int32_t size, const char* piece) {
    size_t used = strlen(text);
    if (size <= 0 || used + 1 >= size_t(size)) return;
    size_t room = size_t(size) - used - 1;
    size_t length = strlen(piece);
    if (length > room) length = room;
    memcpy(text + used, piece, length);
    text[used + length] = 0;
}

} // namespace

void LoadDisplaySwitches(SettingChoiceQuery query) {
    ShowHoop = query == nullptr || query(SettingShowHoop) != ChoiceNo;
    ShowBorder = query == nullptr || query(SettingShowBorder) != ChoiceNo;
}

void LoadTextSettings(SettingChoiceQuery query) {
    DisplayMillimetres = query != nullptr && query(SettingUnits) == ChoiceMillimetres;
    DesignNotifications = query == nullptr || query(SettingDesignNotifications) != ChoiceNo;
}

void FormatStitchCount(int32_t count, bool unknown, char* text, int32_t size) {
    if (size <= 0) return;
    if (unknown) {
        snprintf(text, size_t(size), "?");
        return;
    }
    // Groups of three digits from the right; the highest printed as it is, the others padded.
    int64_t value = count;
    bool negative = value < 0;
    if (negative) value = -value;
    int32_t groups[4];
    int32_t groupCount = 0;
    do {
        groups[groupCount++] = int32_t(value % 1000);
        value /= 1000;
    } while (value > 0 && groupCount < 4);
    char buffer[StitchCountTextSize];
    int32_t used = snprintf(buffer, sizeof(buffer), negative ? "-%d" : "%d", groups[groupCount - 1]);
    for (int32_t g = groupCount - 2; g >= 0 && used > 0 && used < int32_t(sizeof(buffer)); --g)
        used += snprintf(buffer + used, sizeof(buffer) - size_t(used), ",%03d", groups[g]);
    snprintf(text, size_t(size), "%s", buffer);
}

void FormatSewSummary(const DesignInfo* info, char* text, int32_t size) {
    if (size <= 0) return;
    text[0] = 0;
    if (info == nullptr) return;
    char piece[SewSummarySize];
    if (DisplayMillimetres)
        snprintf(piece, sizeof(piece), "%0.2lfx%0.2lf mm", info->width * MillimetresPerUnit,
                 info->height * MillimetresPerUnit);
    else
        snprintf(piece, sizeof(piece), "%0.2lfx%0.2lf inches", info->width * InchesPerUnit,
                 info->height * InchesPerUnit);
    Append(text, size, piece);
    if (info->sizeAsterisk) Append(text, size, "*");
    char stitches[StitchCountTextSize];
    FormatStitchCount(info->stitchCount, info->stitchCountUnknown != 0, stitches, sizeof(stitches));
    snprintf(piece, sizeof(piece), "; %s stitches\n%d thread changes; %d colors", stitches, info->colourCount,
             DistinctColours(info));
    Append(text, size, piece);
}

namespace {
NoticeTextSource noticeSource = nullptr;
}

void SetNoticeTextSource(NoticeTextSource source) { noticeSource = source; }

int32_t FormatDesignNotice(const DesignInfo* info, char* text, int32_t size) {
    if (size <= 0) return 0;
    text[0] = 0;
    if (info == nullptr || !DesignNotifications) return 0;
    auto add = [&](int32_t id, const char* builtIn) {
        char line[DesignNoticeSize];
        if (text[0] != 0) Append(text, size, "\n");
        Append(text, size, noticeSource != nullptr && noticeSource(id, line, sizeof line) ? line : builtIn);
    };
    if (info->noCardData)
        add(NoticeNoCardData, "No Card Data");
    else if (info->badCardData)
        add(NoticeBadCardData, "Bad Card Data??");
    if (info->tooManyColours) add(NoticeTooManyColours, "Too many colors");
    return int32_t(strlen(text));
}

void CoverRectToAspect(DesignRect* box, const DesignRect& reference, int32_t align) {
    int32_t referenceWidth = Width(reference), referenceHeight = Height(reference);
    if (referenceWidth == 0 || referenceHeight == 0) return;
    float aspect = float(double(referenceHeight) / referenceWidth);
    int32_t width = Width(*box), height = Height(*box);
    double product = double(float(width) * aspect);
    int32_t newWidth = width, newHeight;
    if (double(height) > product) {
        newWidth = TruncateToLength(float(height) / aspect); // single precision, as FitRectToAspect divides
        newHeight = height;
    } else {
        newHeight = TruncateToLength(product);
    }
    box->left += Placement(width - newWidth, align, AlignCentreAcross, AlignRight);
    box->top += Placement(height - newHeight, align, AlignCentreDown, AlignBottom);
    box->right = box->left + newWidth;
    box->bottom = box->top + newHeight;
}

void GetDisplayRect(const Design* design, DesignRect* display, DesignRect* hoop) {
    DesignRect stitches = design->extents;
    stitches.left += design->hoopOffsetX;
    stitches.right += design->hoopOffsetX;
    stitches.top += design->hoopOffsetY;
    stitches.bottom += design->hoopOffsetY;
    *hoop = design->hoop;
    const DesignRect& h = design->hoop;
    if (stitches.left >= h.left && stitches.top >= h.top && stitches.right <= h.right &&
        stitches.bottom <= h.bottom) {
        *display = h;
        return;
    }
    display->left = stitches.left < h.left ? stitches.left : h.left;
    display->top = stitches.top < h.top ? stitches.top : h.top;
    display->right = stitches.right > h.right ? stitches.right : h.right;
    display->bottom = stitches.bottom > h.bottom ? stitches.bottom : h.bottom;
}

ThumbnailLayout LayOutThumbnail(const DesignRect& cell, int32_t mode, FileTypeId type, int32_t nameHeight,
                                int32_t summaryHeight) {
    ThumbnailLayout layout;
    if (mode == SummaryColorBreaks && (type == FileTypePcd || type == FileTypePcq)) mode = SummarySewSummary;
    layout.mode = mode;
    int32_t height = nameHeight;
    if (mode != SummaryFilenameOnly) height += 2 * summaryHeight;
    layout.text = DesignRect{cell.left, cell.bottom - height - 1, cell.right, cell.bottom};
    // The picture ends two pixels above the text.
    layout.picture = DesignRect{cell.left, cell.top, cell.right, cell.bottom - height - 3};
    if (mode == SummaryColorBreaks) layout.picture.right = (cell.left + cell.right) / 2;
    return layout;
}

namespace {

// The height the information block's texts need in a block `width` wide: the summary, and the
// colour list in as many columns (one to four) as fit across.
int32_t InformationHeight(const InformationSize& text, int32_t width) {
    int32_t columns = text.columnWidth > 0 ? width / text.columnWidth : 1;
    if (columns < 1) columns = 1;
    if (columns > 4) columns = 4;
    int32_t count = text.count > 0 ? text.count : 0;
    return text.summaryHeight + (count + columns - 1) / columns * text.lineHeight;
}

} // namespace

ActualSizeLayout LayOutActualSize(const DesignRect& area, const DesignRect& display, int32_t resolutionX,
                                  int32_t resolutionY, const InformationSize& text) {
    ActualSizeLayout layout;
    const int32_t unitsPerInch = 254;
    int32_t width = MulDivRound(Width(display), resolutionX, unitsPerInch);
    int32_t height = MulDivRound(Height(display), resolutionY, unitsPerInch);
    // Too large for the area: squeezed in that direction only.
    if (width > Width(area)) width = Width(area);
    if (height > Height(area)) height = Height(area);
    layout.picture = DesignRect{area.right - width, area.top, area.right, area.top + height};
    // A quarter-inch gap between the information and the picture.
    int32_t gapX = resolutionX / 4, gapY = resolutionY / 4;
    int32_t room = Width(area) - width - gapX;
    int32_t need = text.summaryWidth > text.columnWidth ? text.summaryWidth : text.columnWidth;
    if (need < resolutionX) need = resolutionX;
    int32_t bottom;
    if (room >= need) {
        // As tall as the picture, or as the texts need where the area has room for that.
        int32_t pictureBottom = area.top + height;
        bottom = area.top + InformationHeight(text, room);
        if (bottom > area.bottom) bottom = area.bottom;
        if (bottom < pictureBottom) bottom = pictureBottom;
        layout.information = DesignRect{area.left, area.top, area.left + room, bottom};
    } else {
        // No room beside the picture for the texts at a size that can be read: below it. A
        // picture that leaves no room there for the summary and a line of the list is squeezed
        // (further) to make it.
        int32_t least = text.summaryHeight > 0 ? text.summaryHeight + text.lineHeight : 0;
        if (height > Height(area) - gapY - least && Height(area) - gapY - least > 0) {
            height = Height(area) - gapY - least;
            layout.picture.bottom = area.top + height;
        }
        int32_t top = area.top + height + gapY;
        bottom = top + InformationHeight(text, Width(area));
        if (bottom > area.bottom) bottom = area.bottom;
        if (bottom < top) bottom = top;
        layout.information = DesignRect{area.left, top, area.right, bottom};
    }
    int32_t notesTop = (bottom > area.top + height ? bottom : area.top + height) + gapY;
    layout.notes = DesignRect{area.left, notesTop, area.right, area.bottom};
    return layout;
}

ColourColumns LayOutColourColumns(const DesignRect& area, int32_t count, int32_t columnWidth,
                                  int32_t lineHeight) {
    const int32_t mostColumns = 4;
    ColourColumns layout = {1, 0, false, area, 0, 0};
    if (count < 0) count = 0;
    DesignRect previous = area;
    for (int32_t k = 1; k <= mostColumns; ++k) {
        int32_t rows = (count + k - 1) / k;
        DesignRect box = {area.left, area.top, area.left + k * columnWidth, area.top + rows * lineHeight};
        CoverRectToAspect(&box, area, 0);
        if (Width(box) <= Width(area)) {
            layout.columns = k;
            layout.scaled = false;
            layout.box = area;
            break;
        }
        if (k > 1 && Width(box) >= Width(previous)) {
            // One more column no longer makes the list narrower: the previous count, scaled.
            layout.columns = k - 1;
            layout.scaled = true;
            layout.box = previous;
            break;
        }
        if (k == mostColumns) {
            layout.columns = k;
            layout.scaled = true;
            layout.box = box;
            break;
        }
        previous = box;
    }
    layout.rows = (count + layout.columns - 1) / layout.columns;
    layout.shown = count;
    if (!layout.scaled || int64_t(Width(area)) * 100 >= int64_t(Width(layout.box)) * LegibleTextPercent ||
        Width(area) <= 0 || Height(area) <= 0 || columnWidth <= 0 || lineHeight <= 0)
        return layout;

    // Too small to be read: the smallest legible size, as many entries as it has room for, and a
    // last row for the rest.
    DesignRect box = {area.left, area.top, area.left + int32_t(int64_t(Width(area)) * 100 / LegibleTextPercent),
                      area.top + int32_t(int64_t(Height(area)) * 100 / LegibleTextPercent)};
    int32_t columns = Width(box) / columnWidth;
    if (columns < 1) columns = 1;
    if (columns > mostColumns) columns = mostColumns;
    int32_t rowsThatFit = Height(box) / lineHeight;
    layout.box = box;
    layout.scaled = true;
    layout.columns = columns;
    if (int64_t(columns) * rowsThatFit >= count) {
        layout.rows = (count + columns - 1) / columns;
        return layout;
    }
    layout.rows = rowsThatFit > 1 ? rowsThatFit - 1 : 0;
    layout.shown = columns * layout.rows;
    layout.more = count - layout.shown;
    return layout;
}

void FormatMoreColours(int32_t more, char* text, int32_t size) {
    if (size <= 0) return;
    snprintf(text, size_t(size), "... and %d more", int(more));
}

bool ShortenInMiddle(const char* text, int32_t limit, TextWidthQuery measure, void* context, char* out,
                     int32_t size) {
    if (size <= 0) return false;
    out[0] = 0;
    int32_t length = int32_t(strlen(text));
    if (length < size && measure(text, length, context) <= limit) {
        memcpy(out, text, size_t(length) + 1);
        return true;
    }
    const char ellipsis[] = "...";
    const int32_t ellipsisLength = 3;
    if (size <= ellipsisLength) return false;
    // The most characters kept around the "..." that still fit; each one more makes it no narrower.
    auto make = [&](int32_t kept) {
        int32_t head = kept / 3, tail = kept - head;
        memcpy(out, text, size_t(head));
        memcpy(out + head, ellipsis, ellipsisLength);
        memcpy(out + head + ellipsisLength, text + length - tail, size_t(tail));
        out[kept + ellipsisLength] = 0;
        return measure(out, kept + ellipsisLength, context) <= limit;
    };
    int32_t low = 0, high = length - 1;
    if (high > size - 1 - ellipsisLength) high = size - 1 - ellipsisLength;
    if (high < 0 || !make(0)) {
        out[0] = 0;
        return false;
    }
    while (low < high) {
        int32_t middle = low + (high - low + 1) / 2;
        if (make(middle)) low = middle;
        else high = middle - 1;
    }
    make(low);
    return true;
}
