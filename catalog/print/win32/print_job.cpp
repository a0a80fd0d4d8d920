#include "print/win32/print_job.h"

#include <commctrl.h>
#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include "design/frame.h"
#include "print/win32/print_device.h"
#include "print/win32/printer_state.h"
#include "render/design_text.h"
#include "render/win32/gdi_draw.h"
#include "resources/resource.h"
#include "services/settings.h"

namespace {

enum : int32_t {
    TitleLength = 29, // the spooler and the status window see this much of the document name
    NameSize = 260,
    LineSize = 400,
    LowestQuality = 6,
};

struct PrintJob {
    bool running = false;
    volatile bool cancelled = false;
    HWND status = nullptr; // the "Printing Catalog" window while the job runs
    char title[TitleLength + 1] = "";
    char printerName[NameSize] = "";
    char portName[NameSize] = "";
};

PrintJob job;

HINSTANCE ResourceModule() { return GetModuleHandleA(nullptr); }

// The Print Resolution track bar of template 113: set from the settings when the dialog opens,
// saved when it closes with OK.
UINT_PTR CALLBACK PrintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_PRINT_RESOLUTION, TBM_SETRANGE, TRUE, MAKELPARAM(1, LowestQuality));
        SendDlgItemMessageA(dialog, IDC_PRINT_RESOLUTION, TBM_SETPOS, TRUE, LPARAM(GetPrintQuality()));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char text[16];
            int position = int(SendDlgItemMessageA(dialog, IDC_PRINT_RESOLUTION, TBM_GETPOS, 0, 0));
            snprintf(text, sizeof(text), "%d", position);
            SetSettingText(SettingPrintQuality, text);
        }
        return FALSE; // the dialog's own handling goes on
    }
    return FALSE;
}

// The printer and port names of the kept device names; a port named like its printer is "net:".
void TakePrinterNames(HGLOBAL devNames) {
    job.printerName[0] = job.portName[0] = 0;
    const DEVNAMES* names = devNames != nullptr ? static_cast<const DEVNAMES*>(GlobalLock(devNames)) : nullptr;
    if (names == nullptr) return;
    const char* base = reinterpret_cast<const char*>(names);
    lstrcpynA(job.printerName, base + names->wDeviceOffset, NameSize);
    lstrcpynA(job.portName, base + names->wOutputOffset, NameSize);
    if (lstrcmpiA(job.portName, job.printerName) == 0) lstrcpyA(job.portName, "net:");
    GlobalUnlock(devNames);
}

void SetStatusText(int control, int format, const char* first, const char* second) {
    char pattern[LineSize] = "", line[LineSize * 2];
    LoadStringA(ResourceModule(), UINT(format), pattern, sizeof(pattern));
    snprintf(line, sizeof(line), pattern, first, second);
    SetDlgItemTextA(job.status, control, line);
}

// Any command of the status window (Cancel, Enter, Escape) cancels the job.
INT_PTR CALLBACK PrintingStatusProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        job.status = dialog;
        SetStatusText(IDC_PRINTING_DOCUMENT, IDS_PRINTING_DOCUMENT, job.title, nullptr);
        SetStatusText(IDC_PRINTING_PRINTER, IDS_PRINTING_TO, job.printerName, job.portName);
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
    case WM_COMMAND: job.cancelled = true; return TRUE;
    }
    return FALSE;
}

void SelectPrinterPalette(HDC dc, HPALETTE* previous) {
    HPALETTE palette = ThreadPalette();
    if (palette != nullptr) {
        HPALETTE old = SelectPalette(dc, palette, FALSE);
        if (*previous == nullptr) *previous = old;
        RealizePalette(dc);
    }
    SetStretchBltMode(dc, COLORONCOLOR);
}

// The document from StartDoc to EndDoc: every page of the range, the copies in their order.
int32_t PrintPages(HDC dc, ViewState& view, int32_t from, int32_t to, int32_t copies, bool collate,
                   PrintedPageComposer compose, HPALETTE* previousPalette) {
    DOCINFOA document = {};
    document.cbSize = sizeof document;
    document.lpszDocName = job.title;
    if (StartDocA(dc, &document) <= 0) return ResultStartDocFailed;
    // Collated copies print the whole range again; uncollated ones repeat each page.
    int32_t passes = copies >= 2 && collate ? copies : 1;
    int32_t repeats = copies >= 2 && collate ? 1 : copies;
    int32_t result = ResultOk;
    for (int32_t pass = 0; pass < passes && result == ResultOk && !job.cancelled; ++pass)
        for (int32_t page = from; page <= to && result == ResultOk && !job.cancelled; ++page)
            for (int32_t repeat = 0; repeat < repeats && !job.cancelled; ++repeat) {
                PrintAbortProc(dc, 0); // Cancel is seen before the next page starts
                if (job.cancelled) break;
                if (StartPage(dc) <= 0) {
                    result = ResultStartPageFailed;
                    break;
                }
                SelectPrinterPalette(dc, previousPalette);
                char line[64];
                snprintf(line, sizeof(line), "Printing page %d", int(page));
                SetDlgItemTextA(job.status, IDC_PRINTING_PAGE, line);
                compose(dc, view, page);
                if (EndPage(dc) <= 0) {
                    result = ResultEndPageFailed;
                    break;
                }
            }
    // A cancelled or failed document is taken back from the spooler rather than finished.
    if (job.cancelled || result != ResultOk)
        AbortDoc(dc);
    else if (EndDoc(dc) <= 0)
        result = ResultEndDocFailed;
    return result;
}

} // namespace

int32_t GetPrintQuality() {
    char text[SettingValueSize] = "";
    GetSettingText(SettingPrintQuality, text, sizeof(text));
    if (lstrcmpiA(text, "Best") == 0) return 1;
    if (lstrcmpiA(text, "Fastest") == 0) return 2;
    // Only the first character counts.
    int32_t quality = text[0] - '0';
    return quality >= 1 && quality <= LowestQuality ? quality : 1;
}

HDC ShowPrintDialog(HWND owner, ViewState& view, int32_t kind, int32_t pageCount, int32_t* from, int32_t* to,
                    int32_t presetPages, int32_t* copies, int32_t* collate) {
    if (*from < 1) *from = 1;
    if (*to <= 0) *to = pageCount;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    PRINTDLGA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.hDevMode = SavedDevMode();
    request.hDevNames = SavedDevNames();
    request.Flags = PD_RETURNDC | PD_NOSELECTION | (presetPages ? PD_PAGENUMS : 0);
    request.nMinPage = 1;
    request.nMaxPage = WORD(pageCount >= 1 ? pageCount : 1);
    request.nFromPage = WORD(*from);
    request.nToPage = WORD(*to);
    request.nCopies = 1;
    if (kind != PrintContentsPages) {
        request.Flags |= PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK;
        request.hInstance = ResourceModule();
        request.lpPrintTemplateName = MAKEINTRESOURCEA(IDD_PRINT);
        request.lpfnPrintHook = PrintHook;
    }
    BOOL chosen = PrintDlgA(&request);
    // The dialog may have replaced the handles it was given; they are the printer from now on.
    KeepPrinter(request.hDevMode, request.hDevNames);
    if (!chosen || request.hDC == nullptr) {
        if (request.hDC != nullptr) DeleteDC(request.hDC);
        return nullptr;
    }
    TakePrinterNames(request.hDevNames);
    HDC dc = request.hDC;
    int across = GetDeviceCaps(dc, LOGPIXELSX), down = GetDeviceCaps(dc, LOGPIXELSY);
    if (across > 0 && down > 0) {
        SetPaperSize(int32_t(int64_t(GetDeviceCaps(dc, PHYSICALWIDTH)) * 1000 / across),
                     int32_t(int64_t(GetDeviceCaps(dc, PHYSICALHEIGHT)) * 1000 / down));
        GetPaperSize(&view.paperWidth, &view.paperHeight);
    }
    if (request.Flags & PD_PAGENUMS) {
        *from = request.nFromPage;
        *to = request.nToPage;
    } else {
        *from = 1;
        *to = pageCount;
    }
    *copies = request.nCopies != 0 ? request.nCopies : 1;
    *collate = (request.Flags & PD_COLLATE) ? 1 : 0;
    return dc;
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
    MSG message;
    while (!job.cancelled && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The program is ending: the job stops and the quit is left for the main loop.
            job.cancelled = true;
            PostQuitMessage(int(message.wParam));
            break;
        }
        if (job.status != nullptr && IsDialogMessageA(job.status, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !job.cancelled;
}

int32_t PrintCatalog(HWND owner, ViewState& view, int32_t kind, const char* documentName, int32_t pageCount,
                     int32_t presetPages, int32_t from, int32_t to, PrintedPageComposer compose) {
    if (job.running) return ResultNoDc; // one job at a time
    int32_t copies = 1, collate = 0;
    HDC dc = ShowPrintDialog(owner, view, kind, pageCount, &from, &to, presetPages, &copies, &collate);
    if (dc == nullptr) return ResultNoDc;
    job.running = true;
    UsePrinterDevice(view, dc);
    if (kind != PrintContentsPages) PrintQuality = GetPrintQuality();
    HPALETTE previousPalette = nullptr;
    SelectPrinterPalette(dc, &previousPalette);
    job.cancelled = false;
    int32_t result = ResultOk;
    if (SetAbortProc(dc, PrintAbortProc) <= 0) result = ResultSetAbortProcFailed;
    if (result == ResultOk) {
        lstrcpynA(job.title, documentName != nullptr ? documentName : "", TitleLength + 1);
        CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(IDD_PRINTING), owner, PrintingStatusProc, 0);
        EnableWindow(owner, FALSE);
        result = PrintPages(dc, view, from, to, copies, collate != 0, compose, &previousPalette);
    }
    // The clean-up runs whatever happened above: the printer released, the view back on the
    // screen, the owner usable and the status window gone. Releasing the printer may move the
    // message queue along, so the owner takes input again only once the view is the screen's.
    if (previousPalette != nullptr) SelectPalette(dc, previousPalette, FALSE);
    DeleteDC(dc);
    UseScreenDevice(view);
    job.running = false;
    EnableWindow(owner, TRUE);
    if (job.status != nullptr) DestroyWindow(job.status);
    job.status = nullptr;
    return result;
}

bool PrintJobRunning() { return job.running; }
