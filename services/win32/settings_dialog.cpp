// The "Settings" dialog of the catalog program's File menu: the double-click action of every file
// type on one tab, the options on the other.
#include <windows.h>

#include <commctrl.h>

#include "services/help_topics.h"
#include "services/type_choices.h"
#include "services/win32/library.h"
#include "services/win32/settings_dialogs.h"

namespace {


const int TypesTab[] = {IDC_TAB0_FILE_TYPES_LABEL, IDC_FILE_TYPES,      IDC_EDIT,
                        IDC_EDIT_ALL,              IDC_TAB0_DETAILS,    IDC_TAB0_FILE_TYPE_LABEL,
                        IDC_FILE_TYPE,             IDC_CONVERT_TO_LABEL, IDC_CONVERT_TO,
                        IDC_TAB0_OPEN_WITH_LABEL,  IDC_OPEN_WITH};
const int OptionsTab[] = {IDC_TAB1_UNITS,    IDC_INCHES,           IDC_MILLIMETRES,    IDC_PLAY_JINGLE,
                          IDC_SHOW_WARNINGS, IDC_TAB1_PES,         IDC_ANY_HOOP,       IDC_SMALL_HOOP_ONLY,
                          IDC_TAB1_SPECIAL,  IDC_PC_DESIGNER_22,   IDC_HUSKYGRAM,      IDC_TAB1_COLOURS,
                          IDC_BEST_COLOURS,  IDC_STANDARD_COLOURS};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void ShowTab(HWND dialog, int tab) {
    for (int id : TypesTab) ShowWindow(Item(dialog, id), tab == 0 ? SW_SHOW : SW_HIDE);
    for (int id : OptionsTab) ShowWindow(Item(dialog, id), tab == 1 ? SW_SHOW : SW_HIDE);
}

// The row of the type selected in the list; null when none is.
FileTypeRow* SelectedRow(HWND dialog) {
    HWND list = Item(dialog, IDC_FILE_TYPES);
    LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return at >= 0 ? GetFileTypeRow(FileTypeId(SendMessageA(list, LB_GETITEMDATA, WPARAM(at), 0))) : nullptr;
}

void ShowDetails(HWND dialog) {
    const FileTypeRow* row = SelectedRow(dialog);
    if (row == nullptr) return;
    SetDlgItemTextA(dialog, IDC_FILE_TYPE, row->extension);
    SetDlgItemTextA(dialog, IDC_CONVERT_TO, FileTypeExtension(row->convertTo));
    EnableWindow(Item(dialog, IDC_CONVERT_TO_LABEL), row->convertTo != 0);
    char text[ProgramPathSize];
    OpenWithText(row, text);
    SetDlgItemTextA(dialog, IDC_OPEN_WITH, text);
}

void Check(HWND dialog, int id, bool checked) { CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void InitDialog(HWND dialog) {
    HWND tabs = Item(dialog, IDC_SETTINGS_TABS);
    const char* const names[] = {"&Double-click Action", "O&ptions"};
    for (int tab = 0; tab < 2; ++tab) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(names[tab]);
        SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(tab), reinterpret_cast<LPARAM>(&item));
    }
    HWND list = Item(dialog, IDC_FILE_TYPES);
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        const FileTypeRow* row = GetFileTypeRow(type);
        if (row->description[0] == 0) continue;
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->description));
        if (at >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(at), LPARAM(type));
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowDetails(dialog);

    SettingsOptions options;
    ReadSettingsOptions(&options);
    Check(dialog, options.millimetres ? IDC_MILLIMETRES : IDC_INCHES, true);
    Check(dialog, IDC_PLAY_JINGLE, options.playJingle);
    Check(dialog, IDC_SHOW_WARNINGS, options.showWarnings);
    Check(dialog, options.standardColours ? IDC_STANDARD_COLOURS : IDC_BEST_COLOURS, true);
    Check(dialog, IDC_PC_DESIGNER_22, options.pcDesigner22);
    Check(dialog, options.smallHoopOnly ? IDC_SMALL_HOOP_ONLY : IDC_ANY_HOOP, true);
    Check(dialog, IDC_HUSKYGRAM, options.huskygram);
    ShowTab(dialog, 0);
}

void OnEdit(HWND dialog) {
    FileTypeRow* row = SelectedRow(dialog);
    if (row != nullptr && EditFileTypeAction(dialog, row)) ShowDetails(dialog);
}

void OnEditAll(HWND dialog) {
    FileTypeRow all;
    FillAllTypesRow(&all);
    if (!EditFileTypeAction(dialog, &all)) return;
    ApplyAllTypesRow(&all);
    ShowDetails(dialog);
}

void OnOk(HWND dialog) {
    SettingsOptions options;
    options.millimetres = IsChecked(dialog, IDC_MILLIMETRES);
    options.playJingle = IsChecked(dialog, IDC_PLAY_JINGLE);
    options.showWarnings = IsChecked(dialog, IDC_SHOW_WARNINGS);
    options.standardColours = IsChecked(dialog, IDC_STANDARD_COLOURS);
    options.pcDesigner22 = IsChecked(dialog, IDC_PC_DESIGNER_22);
    options.smallHoopOnly = IsChecked(dialog, IDC_SMALL_HOOP_ONLY);
    options.huskygram = IsChecked(dialog, IDC_HUSKYGRAM);
    WriteSettingsOptions(&options);
    EndDialog(dialog, IDOK);
}

// The controls stand on the tab control's page, whose colour may not be the dialog's (a theme
// draws it lighter): they take the page's colour, read off the tab control as it paints itself.
HBRUSH pageBrush = nullptr;

COLORREF PageColour(HWND tabs) {
    RECT client, page;
    GetClientRect(tabs, &client);
    page = client;
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    COLORREF colour = GetSysColor(COLOR_BTNFACE);
    HDC screen = GetDC(tabs);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    if (memory != nullptr && bitmap != nullptr && page.right > page.left + 4 && page.bottom > page.top + 4) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        SendMessageA(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
        COLORREF read = GetPixel(memory, (page.left + page.right) / 2, page.bottom - 3);
        if (read != CLR_INVALID) colour = read;
        SelectObject(memory, old);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(tabs, screen);
    return colour;
}

// The brush for a control of the dialog: the page's for those on the tab control, else none.
INT_PTR ControlBackground(HWND control, HDC dc) {
    int id = GetDlgCtrlID(control);
    if (pageBrush == nullptr || id == IDOK || id == IDCANCEL || id == IDC_SETTINGS_HELP || id == IDC_SETTINGS_TABS)
        return FALSE;
    LOGBRUSH brush = {};
    GetObjectA(pageBrush, sizeof brush, &brush);
    SetBkColor(dc, brush.lbColor);
    return reinterpret_cast<INT_PTR>(pageBrush);
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        if (pageBrush != nullptr) DeleteObject(pageBrush);
        pageBrush = CreateSolidBrush(PageColour(Item(dialog, IDC_SETTINGS_TABS)));
        return TRUE;
    case WM_DESTROY:
        if (pageBrush != nullptr) DeleteObject(pageBrush);
        pageBrush = nullptr;
        return FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ControlBackground(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_SETTINGS_TABS && header->code == TCN_SELCHANGE)
            ShowTab(dialog, int(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FILE_TYPES:
            if (HIWORD(wParam) == LBN_SELCHANGE) ShowDetails(dialog);
            else if (HIWORD(wParam) == LBN_DBLCLK) OnEdit(dialog);
            return TRUE;
        case IDC_EDIT:
            OnEdit(dialog);
            return TRUE;
        case IDC_EDIT_ALL:
            OnEditAll(dialog);
            return TRUE;
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_SETTINGS_HELP: {
            int tab = int(SendMessageA(Item(dialog, IDC_SETTINGS_TABS), TCM_GETCURSEL, 0, 0));
            ShowSettingsHelp(dialog, tab == 1 ? HelpSettingsOptions : HelpSettingsTypes);
            return TRUE;
        }
        }
        break;
    }
    return FALSE;
}

} // namespace

int ShowSettingsDialog(HWND owner) {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    LoadFileTypes();
    INT_PTR result = DialogBoxParamA(LibraryInstance(), MAKEINTRESOURCEA(IDD_SETTINGS), owner, SettingsProc, 0);
    if (result != IDOK) {
        // Edits of the types are undone: the tables are again what the file says.
        LoadFileTypes();
        return 0;
    }
    SaveFileTypes();
    return 1;
}
