#include "app/win32/copy_page.h"

#include "app/win32/page_view.h"
#include "render/win32/dib.h"
#include "render/win32/gdi_draw.h"

namespace {

// A palette of the system's default colours that the clipboard may own and delete (the stock
// palette itself must never be deleted).
HPALETTE SystemPaletteCopy() {
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY entries[256];
    return CreatePaletteOf(entries, GetPaletteEntries(stock, 0, 256, entries));
}

} // namespace

void CopyPageCommand(HWND window, int, bool) {
    if (!OpenClipboard(window)) return;
    EmptyClipboard();
    HBITMAP picture = PagePicture();
    if (picture != nullptr) {
        HPALETTE palette = ThreadPalette();
        DibHandle dib = BitmapToDib(picture, palette);
        if (dib != nullptr) {
            HBITMAP bitmap = DibToBitmap(dib, palette);
            if (SetClipboardData(CF_DIB, dib) == nullptr) FreeDib(dib);
            if (bitmap != nullptr && SetClipboardData(CF_BITMAP, bitmap) == nullptr) DeleteObject(bitmap);
            HPALETTE system = SystemPaletteCopy();
            if (system != nullptr && SetClipboardData(CF_PALETTE, system) == nullptr) DeleteObject(system);
        }
    }
    CloseClipboard();
}
