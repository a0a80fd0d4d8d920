#include "error_cell.h"

#include "design/frame.h"
#include "render/win32/cell_text.h"
#include "render/win32/other_cell.h"

void DrawErrorCell(HDC dc, const RECT& cell, int32_t, int32_t mode, const char* path, int32_t result) {
    DrawErrorCellText(dc, cell, mode, path, ResultMessage(result));
}

void DrawErrorCellText(HDC dc, const RECT& cell, int32_t mode, const char* path, const char* message) {
    RECT area = DrawCellFrameAndName(dc, cell, mode, path);
    if (message != nullptr && message[0] != 0)
        DrawTextBox(dc, TextBoxCentre | TextBoxMiddle, 2, area, message, nullptr, nullptr);
}
