#include "print/win32/print_device.h"

#include <stdlib.h>

#include "print/win32/page_geometry_win32.h"
#include "render/win32/cell_text.h"

namespace {

int32_t ScreenResolution(HDC screen, int index) {
    int32_t dpi = screen != nullptr ? GetDeviceCaps(screen, index) : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

void UsePrinterDevice(ViewState& view, HDC printer) {
    view.printing = 1;
    view.resolutionX = GetDeviceCaps(printer, LOGPIXELSX);
    view.resolutionY = GetDeviceCaps(printer, LOGPIXELSY);
    view.offsetX = GetDeviceCaps(printer, PHYSICALOFFSETX);
    view.offsetY = GetDeviceCaps(printer, PHYSICALOFFSETY);
    CreateCellFonts(printer, view.resolutionX, view.resolutionY);
    view.headerHeight = HeaderHeight(printer);
}

void UseScreenDevice(ViewState& view) {
    int32_t zoom = abs(view.zoom);
    HDC screen = GetDC(nullptr);
    view.printing = 0;
    view.resolutionX = MulDiv(ScreenResolution(screen, LOGPIXELSX), zoom, 100);
    view.resolutionY = MulDiv(ScreenResolution(screen, LOGPIXELSY), zoom, 100);
    view.offsetX = view.offsetY = 0;
    CreateCellFonts(screen, view.resolutionX, view.resolutionY);
    view.headerHeight = HeaderHeight(screen);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
}
