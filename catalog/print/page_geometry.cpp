#include "page_geometry.h"

int32_t PagePixels(int32_t thousandths, int32_t pixelsPerInch) {
    int64_t scaled = int64_t(thousandths) * pixelsPerInch;
    return int32_t(scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000));
}

PageRect PageContentRect(const ViewState& view) {
    int32_t rx = view.resolutionX, ry = view.resolutionY;
    int32_t paperWidth = PagePixels(view.paperWidth, rx), paperHeight = PagePixels(view.paperHeight, ry);
    // No margin reaches into the part of the paper the printer cannot print on.
    int32_t left = PagePixels(view.marginLeft, rx), right = PagePixels(view.marginRight, rx);
    int32_t top = PagePixels(view.marginTop, ry), bottom = PagePixels(view.marginBottom, ry);
    if (left < view.offsetX) left = view.offsetX;
    if (right < view.offsetX) right = view.offsetX;
    if (top < view.offsetY) top = view.offsetY;
    if (bottom < view.offsetY) bottom = view.offsetY;
    // Device coordinates start at the printable area's corner, not the paper's.
    PageRect rect = {left - view.offsetX, top - view.offsetY, paperWidth - right - view.offsetX,
                     paperHeight - bottom - view.offsetY};
    if (!view.printing && !view.preview) {
        // The screen shows the content an eighth of an inch from the view's corner.
        int32_t dx = rx / 8 - rect.left, dy = ry / 8 - rect.top;
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    }
    return rect;
}

int32_t HeaderHeightOfLines(int32_t font1LineHeight, int32_t font3LineHeight) {
    return 2 * font1LineHeight + font3LineHeight;
}

PageRect CellRect(const ViewState& view, int32_t column, int32_t row) {
    PageRect area = PageContentRect(view);
    area.top += view.headerHeight;
    const PageLayout& layout = CurrentLayout(view);
    // A layout read from a damaged settings file must not divide by zero.
    int64_t columns = layout.columns >= 1 ? layout.columns : 1;
    int64_t rows = layout.rows >= 1 ? layout.rows : 1;
    int64_t columnSpace = PagePixels(layout.columnSpace, view.resolutionX);
    int64_t rowSpace = PagePixels(layout.rowSpace, view.resolutionY);
    int64_t width = (int64_t(area.right) - area.left - (columns - 1) * columnSpace) / columns;
    int64_t height = (int64_t(area.bottom) - area.top - (rows - 1) * rowSpace) / rows;
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    int64_t left = area.left + column * (width + columnSpace);
    int64_t top = area.top + row * (height + rowSpace);
    return PageRect{int32_t(left), int32_t(top), int32_t(left + width), int32_t(top + height)};
}
