#include "text_cell.h"

#include "design/design.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"

void DrawTextFileCell(HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t,
                      int32_t, int32_t, int32_t, const char* fileName) {
    RECT cell = {left, top, right, bottom};
    FillWhite(dc, cell);
    int32_t lineHeight = CellFontLineHeight(dc, 0);
    RECT text = {left + 2, top + 2, right - 2, bottom - lineHeight - 2 - 2};
    RECT name = {left, bottom - lineHeight, right, bottom};
    const ByteSource* source = static_cast<const ByteSource*>(object);
    if (source != nullptr && source->end > source->start && text.right > text.left && text.bottom > text.top) {
        ptrdiff_t count = source->end - source->start;
        if (count > TextCellCharacters) count = TextCellCharacters;
        HGDIOBJ oldFont = CellFont(4) != nullptr ? SelectObject(dc, CellFont(4)) : nullptr;
        int oldBackground = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
        DrawTextA(dc, reinterpret_cast<const char*>(source->start), int(count), &text,
                  DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldBackground);
        if (oldFont != nullptr) SelectObject(dc, oldFont);
    }
    DrawTextBox(dc, TextBoxCentre, 0, name, fileName != nullptr ? fileName : "", nullptr, nullptr);
}
