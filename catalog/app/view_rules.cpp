#include "app/view_rules.h"

namespace {

const int32_t FixedZooms[] = {25, 50, 75, 100};
const int32_t FitChoice = 5;

// Commands greyed while no catalog is open.
const int32_t NeedCatalog[] = {106, 107, 102, 112, 115, 131, 120, 126, 180, 127, 128, 200, 210, 220, 230, 235, 101};

} // namespace

int32_t ZoomOfChoice(int32_t choice) {
    if (choice >= 1 && choice <= 4) return FixedZooms[choice - 1];
    if (choice == FitChoice) return ZoomFitUnknown;
    return ZoomDefault;
}

int32_t ChoiceOfZoom(int32_t zoom) {
    for (int32_t i = 0; i < 4; ++i)
        if (zoom == FixedZooms[i]) return i + 1;
    return FitChoice;
}

bool FitNeedsRecompute(bool hasPicture, int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth,
                       int32_t pictureHeight) {
    if (!hasPicture) return true;
    if (clientWidth < pictureWidth || clientHeight < pictureHeight) return true;
    return clientWidth > pictureWidth && clientHeight > pictureHeight;
}

int32_t FitPercentage(int32_t clientWidth, int32_t clientHeight, int32_t areaRight, int32_t areaBottom,
                      int32_t resolutionX, int32_t resolutionY) {
    int64_t right = int64_t(areaRight) + resolutionX / 16, bottom = int64_t(areaBottom) + resolutionY / 16;
    if (right < 1) right = 1;
    if (bottom < 1) bottom = 1;
    int64_t across = int64_t(clientWidth) * 100 / right, down = int64_t(clientHeight) * 100 / bottom;
    int64_t fit = across < down ? across : down;
    // A zoom of 0 would leave no picture at all; the smallest page is still one percent.
    return fit < 1 ? 1 : int32_t(fit);
}

ScrollRanges ComputeScrollRanges(bool hasPicture, int32_t pictureWidth, int32_t pictureHeight, int32_t clientWidth,
                                 int32_t clientHeight, int32_t verticalBar, int32_t horizontalBar,
                                 int32_t barWidth, int32_t barHeight) {
    ScrollRanges ranges = {0, 0};
    if (!hasPicture) return ranges;
    // The client area as if no bar were shown.
    int32_t fullWidth = clientWidth + verticalBar - 1, fullHeight = clientHeight + horizontalBar - 1;
    if (pictureWidth > fullWidth || pictureHeight > fullHeight) {
        ranges.maxX = pictureWidth - clientWidth + barWidth - 1;
        ranges.maxY = pictureHeight - clientHeight + barHeight - 1;
        if (ranges.maxX < 0) ranges.maxX = 0;
        if (ranges.maxY < 0) ranges.maxY = 0;
    }
    return ranges;
}

int32_t ClampScroll(int32_t position, int32_t max) {
    if (position > max) position = max;
    return position < 0 ? 0 : position;
}

int32_t ParsePageNumber(const char* text, int32_t pageCount) {
    while (*text == ' ') ++text;
    int64_t value = 0;
    const char* digits = text;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > pageCount) return 0;
    }
    while (*text == ' ') ++text;
    if (text == digits || *text != 0 || value < 1) return 0;
    return int32_t(value);
}

bool MenuItemEnabled(int32_t id, const MenuFacts& facts) {
    for (int32_t command : NeedCatalog)
        if (id == command) return facts.catalogOpen;
    switch (id) {
    case 121: return facts.catalogOpen && facts.zipDisplayed;
    case 129: return facts.catalogOpen && facts.canFindNext;
    case 190:
    case 109: return facts.selectedFile;
    default: return true;
    }
}

bool VersionAtLeast(const uint16_t have[4], const uint8_t need[4]) {
    for (int i = 0; i < 4; ++i)
        if (have[i] != need[i]) return have[i] > need[i];
    return true;
}

int32_t SharedFolderPrefix(const char* previous, const char* path) {
    int32_t shared = 0, cut = 0;
    while (previous[shared] != 0 && previous[shared] == path[shared]) {
        if (path[shared] == '\\') cut = shared + 1;
        ++shared;
    }
    return cut;
}

int32_t LeaderStart(int32_t left, int32_t textWidth, int32_t step) {
    if (step < 1) return left + textWidth;
    return (left + textWidth + step) / step * step;
}
