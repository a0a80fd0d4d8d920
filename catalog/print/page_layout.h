// The page layout kept in the settings file (section "PageSetup"): the summary grid, its spaces,
// the margins and the data the summary cells show. Lengths are decimal inches in the file and
// thousandths of an inch in ViewState.
#pragma once

#include <stdint.h>

#include "print/view_state.h"

// Rows or columns as the grid takes them: above 10 becomes 9, below 1 becomes 1.
int32_t ClampGridCount(int32_t n);
// A decimal number of inches ("1.25", "0,5\"") as thousandths, truncated; text after the number is
// ignored and text without a number reads as 0. Both '.' and ',' are taken as the decimal separator.
int32_t ParseLength(const char* text);

// Where the layout comes from: the numbered settings' text and choice number (the services
// library's GetSettingText and GetSettingChoice).
struct PageLayoutSettings {
    int (*text)(int setting, char* buffer, int size); // nonzero when the value is not empty
    int (*choice)(int setting);                       // 0 when missing or unknown
};

// Reads every layout value that is present and not empty into `view`: rows, columns, the two spaces
// and the four margins, then the summary mode ("DataDisplayOption" choices 1..3 give modes 0..2).
// Paper size and orientation stay as they are (they belong to the printer).
void LoadPageLayout(ViewState& view, const PageLayoutSettings& settings);
