// The page layout kept in the settings file (section "PageSetup"): the summary grid, its spaces,
// the margins and the data the summary cells show. Lengths are decimal inches in the file and
// thousandths of an inch in ViewState.
#pragma once

#include <stdint.h>

#include "print/view_state.h"

enum : int { LengthTextSize = 32 };

// Rows or columns as the grid takes them: 1 to 10; a count above 10 comes back as 9.
int32_t ClampGridCount(int32_t n);
// A count as typed ("15", "4 rows"): its decimal number clamped with ClampGridCount; letters read
// as 0 and so give 1.
int32_t ParseGridCount(const char* text);
// A decimal number of inches ("1.25", "0,5\"") as thousandths, truncated; text after the number is
// ignored and text without a number reads as 0. `decimal` is the separator of the user's numbers.
int32_t ParseLength(const char* text, char decimal = '.');
// Thousandths of an inch as the user sees them: two significant digits and an inch sign ("1.2\"",
// "0.5\"", "12\""), with `decimal` as the separator. `text` holds LengthTextSize characters.
void FormatLength(int32_t thousandths, char decimal, char* text);
// The decimal separator of the user's numeric locale. The C runtime's numeric locale is switched
// to the user's to ask, and back to "C" afterwards.
char UserDecimalSeparator();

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
