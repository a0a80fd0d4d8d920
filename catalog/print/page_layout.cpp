#include "print/page_layout.h"
#include "services/settings.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

enum : int { ValueSize = SettingValueSize };

// The decimal text of a count, as atoi reads it (letters read as 0).
int32_t ParseCount(const char* text) {
    long value = strtol(text, nullptr, 10);
    if (value > 1000) return 1000;
    if (value < -1000) return -1000;
    return int32_t(value);
}

} // namespace

int32_t ClampGridCount(int32_t n) {
    // Settings files written by earlier versions rely on a count beyond the grid's 10 coming back as 9.
    if (n > 10) return 9;
    return n < 1 ? 1 : n;
}

int32_t ParseGridCount(const char* text) { return ClampGridCount(ParseCount(text)); }

// The digits are taken as they stand rather than through a floating-point number, so that "0.29"
// gives 290 and not the 289 a truncated 0.28999... would.
int32_t ParseLength(const char* text, char decimal) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t whole = 0, fraction = 0, scale = 1000;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (whole < 1000000) whole = whole * 10 + (*text - '0');
    if (*text == decimal) {
        for (++text; *text >= '0' && *text <= '9'; ++text)
            if (scale > 1) {
                scale /= 10;
                fraction += (*text - '0') * scale;
            }
    }
    int64_t thousandths = whole * 1000 + fraction;
    return int32_t(negative ? -thousandths : thousandths);
}

void FormatLength(int32_t thousandths, char decimal, char* text) {
    snprintf(text, LengthTextSize, "%.2g\"", thousandths / 1000.0);
    if (decimal != '.') {
        char* point = strchr(text, '.');
        if (point != nullptr) *point = decimal;
    }
}

char UserDecimalSeparator() {
    char decimal = '.';
    if (setlocale(LC_NUMERIC, "") != nullptr) {
        const lconv* numbers = localeconv();
        if (numbers != nullptr && numbers->decimal_point != nullptr && numbers->decimal_point[0] != 0)
            decimal = numbers->decimal_point[0];
    }
    setlocale(LC_NUMERIC, "C");
    return decimal;
}

void LoadPageLayout(ViewState& view, const PageLayoutSettings& settings) {
    char text[ValueSize];
    struct Length {
        int setting;
        int32_t* field;
    };
    if (settings.text(SettingRows, text, ValueSize)) view.summaryLayout.rows = ClampGridCount(ParseCount(text));
    if (settings.text(SettingColumns, text, ValueSize))
        view.summaryLayout.columns = ClampGridCount(ParseCount(text));
    const Length lengths[] = {
        {SettingRowSpace, &view.summaryLayout.rowSpace}, {SettingColumnSpace, &view.summaryLayout.columnSpace},
        {SettingLeftMargin, &view.marginLeft},           {SettingRightMargin, &view.marginRight},
        {SettingTopMargin, &view.marginTop},             {SettingBottomMargin, &view.marginBottom},
    };
    char decimal = UserDecimalSeparator();
    for (const Length& length : lengths)
        if (settings.text(length.setting, text, ValueSize)) *length.field = ParseLength(text, decimal);
    int mode = settings.choice(SettingDataDisplay);
    if (mode >= 1 && mode <= 3) view.dataDisplay = mode - 1;
}
