// The arithmetic and rules of the catalog window that need no window system: the zoom settings,
// fitting the page to the window, the scroll ranges, the "Go To Page" number, the menu state, the
// services library's version check and the table-of-contents line layout.
#pragma once

#include <stdint.h>

// Zoom: 25, 50, 75 or 100 percent, or fit mode, kept as the negative of the last fit percentage
// (-100 before the first fit).
enum : int32_t { ZoomFitUnknown = -100, ZoomDefault = 75 };

// The zoom of the "Zoom" setting's choice number ("25 Percent" 1 .. "100 Percent" 4, "Fit Screen" 5);
// a missing or unknown choice gives 75.
int32_t ZoomOfChoice(int32_t choice);
// The choice number a zoom is saved as; anything but the four fixed zooms is "Fit Screen".
int32_t ChoiceOfZoom(int32_t zoom);

// Whether the fit percentage must be computed again: no picture yet, the client area narrower or
// lower than the picture, or both wider and higher.
bool FitNeedsRecompute(bool hasPicture, int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth,
                       int32_t pictureHeight);
// The percentage that fits a page whose area ends at (areaRight, areaBottom) at 100 % into the
// client area, with 1/16 inch to spare at the right and bottom.
int32_t FitPercentage(int32_t clientWidth, int32_t clientHeight, int32_t areaRight, int32_t areaBottom,
                      int32_t resolutionX, int32_t resolutionY);

// Scroll ranges (0 .. max) for a picture in a client area. `verticalBar` and `horizontalBar` are the
// thickness of the bars now shown (0 when hidden), `barWidth`/`barHeight` their system thickness.
struct ScrollRanges {
    int32_t maxX, maxY; // both 0 when the picture fits: no bars
};
ScrollRanges ComputeScrollRanges(bool hasPicture, int32_t pictureWidth, int32_t pictureHeight, int32_t clientWidth,
                                 int32_t clientHeight, int32_t verticalBar, int32_t horizontalBar,
                                 int32_t barWidth, int32_t barHeight);
// A scroll position moved by `delta` and kept within 0 .. max.
int32_t ClampScroll(int32_t position, int32_t max);

// The "Go To Page" edit text read as a page: a decimal number 1 .. pageCount, else 0.
int32_t ParsePageNumber(const char* text, int32_t pageCount);

// What the menu state depends on.
struct MenuFacts {
    bool catalogOpen;
    bool zipDisplayed;  // the ZIP display mode is not "None"
    bool canFindNext;   // a previous search can be repeated
    bool selectedFile;  // the selected cell holds a file
};
// Whether the menu item of command `id` is enabled; items the rules do not name are enabled.
bool MenuItemEnabled(int32_t id, const MenuFacts& facts);

// Whether a library of version `have` (major, minor, build-high, build-low) is at least `need`,
// compared in that order.
bool VersionAtLeast(const uint16_t have[4], const uint8_t need[4]);

// Table of contents: how many leading characters of `path` to leave out because the previous line
// showed them, cut back to just after the last backslash of the part both paths share.
int32_t SharedFolderPrefix(const char* previous, const char* path);
// Where the dot leaders of a line start: the largest multiple of `step` not above
// left + textWidth + step.
int32_t LeaderStart(int32_t left, int32_t textWidth, int32_t step);
