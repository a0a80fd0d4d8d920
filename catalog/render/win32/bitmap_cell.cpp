#include "bitmap_cell.h"

#include "render/win32/cell_text.h"
#include "render/win32/dib.h"

void DrawBitmapCell(HDC dc, void* object, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t printing,
                    int32_t resolutionX, int32_t resolutionY, int32_t, const char* fileName) {
    int32_t lineHeight = CellFontLineHeight(dc, 0);
    RECT picture = {left, top, right, bottom - lineHeight - 2};
    RECT name = {left, bottom - lineHeight, right, bottom};
    DibHandle dib = object;
    // Printers get plain rows: a failed conversion prints the DIB as loaded.
    DibHandle converted = printing && dib != nullptr ? ChangeDibFormat(dib, 0, BI_RGB) : nullptr;
    StretchDibToRect(dc, converted != nullptr ? converted : dib, picture, resolutionX, resolutionY);
    FreeDib(converted);
    DrawTextBox(dc, TextBoxCentre, 0, name, fileName != nullptr ? fileName : "", nullptr, nullptr);
}
