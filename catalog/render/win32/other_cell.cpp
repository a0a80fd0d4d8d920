#include "other_cell.h"

#include <shellapi.h>

#include "storage/zip_folders.h"
#include "design/frame.h"
#include "render/win32/cell_text.h"
#include "render/win32/gdi_draw.h"

namespace {
const int32_t ActualSizeMode = 3;
}

RECT DrawCellFrameAndName(HDC dc, const RECT& cell, int32_t mode, const char* path) {
    FillWhite(dc, cell);
    RECT area = cell;
    if (mode != ActualSizeMode) {
        int32_t lineHeight = CellFontLineHeight(dc, 0);
        RECT name = {cell.left, cell.bottom - lineHeight, cell.right, cell.bottom};
        char shown[DesignNameSize] = "";
        if (path != nullptr) CopyShownFileName(path, shown);
        DrawTextBox(dc, TextBoxCentre, 0, name, shown, nullptr, nullptr);
        area.bottom = cell.bottom - (lineHeight + lineHeight / 6);
    }
    return area;
}

void DrawOtherFileCell(HDC dc, const RECT& cell, int32_t, int32_t mode, const char* path) {
    RECT area = DrawCellFrameAndName(dc, cell, mode, path);
    if (path == nullptr) return;
    // An entry of a ZIP file is described by its ZIP file.
    char zipPath[ZipPathSize];
    if (SplitVirtualZipPath(path, zipPath, nullptr)) path = zipPath;
    SHFILEINFOA info = {};
    if (SHGetFileInfoA(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES) == 0 ||
        info.szTypeName[0] == 0)
        return;
    // One word a line: a two-word type name stands on two centred lines.
    for (char* c = info.szTypeName; *c; ++c)
        if (*c == ' ') *c = '\n';
    DrawTextBox(dc, TextBoxCentre | TextBoxMiddle, 2, area, info.szTypeName, nullptr, nullptr);
}
