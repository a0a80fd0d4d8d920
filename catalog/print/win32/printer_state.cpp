#include "print/win32/printer_state.h"

#include <commdlg.h>

namespace {

HGLOBAL devMode = nullptr;
HGLOBAL devNames = nullptr;
int32_t paperWidth = 0, paperHeight = 0; // 0 until known

} // namespace

HGLOBAL SavedDevMode() { return devMode; }
HGLOBAL SavedDevNames() { return devNames; }

void KeepPrinter(HGLOBAL mode, HGLOBAL names) {
    if (devMode != nullptr && devMode != mode) GlobalFree(devMode);
    if (devNames != nullptr && devNames != names) GlobalFree(devNames);
    devMode = mode;
    devNames = names;
}

void ReleasePrinter() { KeepPrinter(nullptr, nullptr); }

void GetPaperSize(int32_t* width, int32_t* height) {
    if (paperHeight == 0) {
        // The default printer, asked without a dialog, for an information context.
        PRINTDLGA request = {};
        request.lStructSize = sizeof request;
        request.Flags = PD_RETURNDEFAULT | PD_RETURNIC;
        if (PrintDlgA(&request) && request.hDC != nullptr) {
            int across = GetDeviceCaps(request.hDC, LOGPIXELSX), down = GetDeviceCaps(request.hDC, LOGPIXELSY);
            if (across > 0 && down > 0) {
                paperWidth = int32_t(int64_t(GetDeviceCaps(request.hDC, PHYSICALWIDTH)) * 1000 / across);
                paperHeight = int32_t(int64_t(GetDeviceCaps(request.hDC, PHYSICALHEIGHT)) * 1000 / down);
            }
            KeepPrinter(request.hDevMode, request.hDevNames);
            DeleteDC(request.hDC);
        } else {
            if (request.hDevMode != nullptr) GlobalFree(request.hDevMode);
            if (request.hDevNames != nullptr) GlobalFree(request.hDevNames);
        }
        if (paperWidth <= 0 || paperHeight <= 0) {
            paperWidth = 8500;
            paperHeight = 11000;
        }
    }
    *width = paperWidth;
    *height = paperHeight;
}

void SetPaperSize(int32_t width, int32_t height) {
    paperWidth = width;
    paperHeight = height;
}
