#include "app/win32/go_to_page.h"

#include "app/view_rules.h"
#include "resources/resource.h"

namespace {

// The dialog's parameter record and what it keeps while it is open.
struct GoToPageData {
    int32_t pageCount;
    int32_t remembered; // the last valid page typed, at first the current page
    bool updating;      // the edit box is being set from here: its EN_UPDATE is not the user's
};

// Reads the edit box as a page; anything but 1 .. page count is replaced by the remembered page.
void CheckPageText(HWND dialog, GoToPageData* data) {
    char text[32];
    GetDlgItemTextA(dialog, IDC_PAGE_NUMBER, text, sizeof(text));
    int32_t page = ParsePageNumber(text, data->pageCount);
    if (page > 0) {
        data->remembered = page;
        return;
    }
    data->updating = true;
    SetDlgItemInt(dialog, IDC_PAGE_NUMBER, UINT(data->remembered), FALSE);
    SendDlgItemMessageA(dialog, IDC_PAGE_NUMBER, EM_SETSEL, 0, -1);
    data->updating = false;
}

INT_PTR CALLBACK GoToPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    GoToPageData* data = reinterpret_cast<GoToPageData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        data = reinterpret_cast<GoToPageData*>(lParam);
        data->updating = true;
        SetDlgItemInt(dialog, IDC_PAGE_NUMBER, UINT(data->remembered), FALSE);
        data->updating = false;
        SetFocus(GetDlgItem(dialog, IDC_PAGE_NUMBER));
        SendDlgItemMessageA(dialog, IDC_PAGE_NUMBER, EM_SETSEL, 0, -1);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PAGE_NUMBER:
            if (HIWORD(wParam) == EN_UPDATE && data != nullptr && !data->updating) CheckPageText(dialog, data);
            return TRUE;
        case IDOK:
            CheckPageText(dialog, data);
            EndDialog(dialog, data->remembered);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

int32_t GoToPageDialog(HWND owner, int32_t currentPage, int32_t pageCount) {
    GoToPageData data = {pageCount, currentPage, false};
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    INT_PTR page = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_GOTO_PAGE), owner, GoToPageProc,
                                   reinterpret_cast<LPARAM>(&data));
    return page >= 1 && page <= pageCount ? int32_t(page) : 0;
}
