#include "app/win32/page_layout_dialog.h"

#include <commdlg.h>
#include <dlgs.h>
#include <stdio.h>
#include <string.h>

#include "app/catalog_pages.h"
#include "app/win32/catalog.h"
#include "app/win32/page_picture.h"
#include "app/win32/page_view.h"
#include "print/page_layout.h"
#include "print/win32/page_geometry_win32.h"
#include "print/win32/printer_state.h"
#include "render/win32/cell_text.h"
#include "resources/resource.h"
#include "services/settings.h"

namespace {

enum : int {
    FieldSize = 51, // a saved field: up to 50 characters
    PortraitChoice = 1,
    LandscapeChoice = 2,
    ShowMarginLength = WM_APP + 1, // wParam: a margin field, shown again after the dialog's own formatting
};

const char SavedTitle[] = "Settings Saved";
const char SavedText[] = "Your page settings have been saved.";

// The dialog's own record: the copy of the view it edits, and the request the sample page is
// drawn for.
struct LayoutDialog {
    ViewState copy;
    PAGESETUPDLGA* request = nullptr;
    RECT page = {}; // the sample page's full rectangle, as last announced
    bool pageKnown = false;
    char decimal = '.';
    bool filling = false; // the hook is writing fields; their changes are its own
};

// One dialog at a time: it is modal and the program has one thread.
LayoutDialog* active = nullptr;

const int MarginFields[] = {edt4, edt5, edt6, edt7};

bool IsMarginField(int id) {
    for (int field : MarginFields)
        if (field == id) return true;
    return false;
}

void FieldText(HWND dialog, int id, char* text, int size) {
    if (GetDlgItemTextA(dialog, id, text, size) <= 0) text[0] = 0;
}

void ShowField(LayoutDialog& data, HWND dialog, int id, const char* text) {
    char now[FieldSize];
    FieldText(dialog, id, now, FieldSize);
    if (strcmp(now, text) == 0) return;
    data.filling = true;
    SetDlgItemTextA(dialog, id, text);
    data.filling = false;
}

void ShowCount(LayoutDialog& data, HWND dialog, int id, int32_t count) {
    char text[FieldSize];
    snprintf(text, sizeof text, "%d", int(count));
    ShowField(data, dialog, id, text);
}

void ShowLength(LayoutDialog& data, HWND dialog, int id, int32_t thousandths) {
    char text[LengthTextSize];
    FormatLength(thousandths, data.decimal, text);
    ShowField(data, dialog, id, text);
}

int32_t ReadCount(HWND dialog, int id) {
    char text[FieldSize];
    FieldText(dialog, id, text, FieldSize);
    return ParseGridCount(text);
}

int32_t ReadLength(const LayoutDialog& data, HWND dialog, int id) {
    char text[FieldSize];
    FieldText(dialog, id, text, FieldSize);
    return ParseLength(text, data.decimal);
}

void ReadGrid(LayoutDialog& data, HWND dialog) {
    PageLayout& grid = data.copy.summaryLayout;
    grid.rows = ReadCount(dialog, IDC_LAYOUT_ROWS);
    grid.columns = ReadCount(dialog, IDC_LAYOUT_COLUMNS);
    grid.rowSpace = ReadLength(data, dialog, IDC_LAYOUT_ROW_SPACE);
    grid.columnSpace = ReadLength(data, dialog, IDC_LAYOUT_COLUMN_SPACE);
}

void RedrawSample(HWND dialog) {
    InvalidateRect(GetDlgItem(dialog, rct1), nullptr, TRUE);
}

void FillFields(LayoutDialog& data, HWND dialog) {
    const PageLayout& grid = data.copy.summaryLayout;
    ShowCount(data, dialog, IDC_LAYOUT_ROWS, grid.rows);
    ShowCount(data, dialog, IDC_LAYOUT_COLUMNS, grid.columns);
    ShowLength(data, dialog, IDC_LAYOUT_ROW_SPACE, grid.rowSpace);
    ShowLength(data, dialog, IDC_LAYOUT_COLUMN_SPACE, grid.columnSpace);
    int32_t mode = data.copy.dataDisplay >= 0 && data.copy.dataDisplay <= 2 ? data.copy.dataDisplay : 2;
    CheckRadioButton(dialog, IDC_LAYOUT_FILENAME_ONLY, IDC_LAYOUT_COLOR_BREAKS,
                     IDC_LAYOUT_FILENAME_ONLY + mode);
    // The margins are shown as every length of the layout is, whatever the dialog's own format.
    for (int field : MarginFields)
        PostMessageA(dialog, ShowMarginLength, WPARAM(field), 0);
}

// A grid field has lost the focus: its value as the layout takes it, shown in place of the text.
void TidyGridField(LayoutDialog& data, HWND dialog, int id) {
    PageLayout& grid = data.copy.summaryLayout;
    switch (id) {
    case IDC_LAYOUT_ROWS:
        ShowCount(data, dialog, id, grid.rows = ReadCount(dialog, id));
        break;
    case IDC_LAYOUT_COLUMNS:
        ShowCount(data, dialog, id, grid.columns = ReadCount(dialog, id));
        break;
    case IDC_LAYOUT_ROW_SPACE:
        ShowLength(data, dialog, id, grid.rowSpace = ReadLength(data, dialog, id));
        break;
    case IDC_LAYOUT_COLUMN_SPACE:
        ShowLength(data, dialog, id, grid.columnSpace = ReadLength(data, dialog, id));
        break;
    }
}

void OnLayoutCommand(LayoutDialog& data, HWND dialog, int id, int code) {
    bool gridField = id == IDC_LAYOUT_ROWS || id == IDC_LAYOUT_COLUMNS || id == IDC_LAYOUT_ROW_SPACE ||
                     id == IDC_LAYOUT_COLUMN_SPACE;
    if (gridField && code == EN_KILLFOCUS) {
        TidyGridField(data, dialog, id);
    } else if (gridField && code == EN_CHANGE) {
        ReadGrid(data, dialog);
        RedrawSample(dialog);
    } else if (IsMarginField(id) && code == EN_KILLFOCUS) {
        // The dialog formats the margin in its own way after this hook; ours follows it.
        PostMessageA(dialog, ShowMarginLength, WPARAM(id), 0);
    } else if (id >= IDC_LAYOUT_FILENAME_ONLY && id <= IDC_LAYOUT_COLOR_BREAKS && code == BN_CLICKED) {
        data.copy.dataDisplay = id - IDC_LAYOUT_FILENAME_ONLY;
        RedrawSample(dialog);
    } else if (id == IDOK && code == BN_CLICKED) {
        ReadGrid(data, dialog);
    } else if (id == IDC_LAYOUT_SAVE && code == BN_CLICKED) {
        SavePageLayout(dialog, data.copy.dataDisplay);
    }
}

UINT_PTR CALLBACK SetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (active == nullptr) return FALSE;
    LayoutDialog& data = *active;
    switch (message) {
    case WM_INITDIALOG:
        FillFields(data, dialog);
        break;
    case WM_COMMAND:
        if (!data.filling) OnLayoutCommand(data, dialog, LOWORD(wParam), HIWORD(wParam));
        break;
    case ShowMarginLength: {
        int id = int(wParam);
        if (IsMarginField(id) && GetFocus() != GetDlgItem(dialog, id))
            ShowLength(data, dialog, id, ReadLength(data, dialog, id));
        return TRUE;
    }
    }
    return FALSE;
}

// The preview of a summary page on the sample page `full` of `dc`, measured for the dialog's
// current paper and margins. The view's own fonts and device come back in every case.
void DrawSamplePage(LayoutDialog& data, HDC dc, const RECT& full) {
    ViewState& copy = data.copy;
    const PAGESETUPDLGA& request = *data.request;
    if (request.ptPaperSize.x > 0 && request.ptPaperSize.y > 0) {
        copy.paperWidth = request.ptPaperSize.x;
        copy.paperHeight = request.ptPaperSize.y;
    }
    copy.marginLeft = request.rtMargin.left;
    copy.marginTop = request.rtMargin.top;
    copy.marginRight = request.rtMargin.right;
    copy.marginBottom = request.rtMargin.bottom;
    int32_t width = full.right - full.left, height = full.bottom - full.top;
    copy.resolutionX = int32_t((int64_t(width) * 1000 + copy.paperWidth / 2) / copy.paperWidth);
    copy.resolutionY = int32_t((int64_t(height) * 1000 + copy.paperHeight / 2) / copy.paperHeight);
    copy.offsetX = -full.left;
    copy.offsetY = -full.top;
    if (copy.resolutionX > 0 && copy.resolutionY > 0) {
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        CreateCellFonts(dc, copy.resolutionX, copy.resolutionY);
        copy.headerHeight = HeaderHeight(dc);
        DrawLayoutPreview(dc, copy, ProgramSampleDesign());
        SelectObject(dc, oldPen);
    }
    UseScreenDevice();
}

// The sample page's rectangle is announced first; the preview is drawn at the step where the
// dialog would draw its sample text, after it has cleared the page (it clears it after the
// announcement). The dialog's own frame and sample text are reported as done, so that nothing
// covers the preview, also where the dialog draws them although told not to.
UINT_PTR CALLBACK PagePaintHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (active == nullptr) return FALSE;
    switch (message) {
    case WM_PSD_PAGESETUPDLG:
        active->request = reinterpret_cast<PAGESETUPDLGA*>(lParam);
        active->pageKnown = false;
        return FALSE;
    case WM_PSD_FULLPAGERECT:
        if (lParam != 0) {
            active->page = *reinterpret_cast<const RECT*>(lParam);
            active->pageKnown = true;
        }
        return FALSE;
    case WM_PSD_GREEKTEXTRECT:
        if (active->request != nullptr && active->pageKnown)
            DrawSamplePage(*active, reinterpret_cast<HDC>(wParam), active->page);
        return TRUE;
    case WM_PSD_MARGINRECT:
    case WM_PSD_ENVSTAMPRECT:
    case WM_PSD_YAFULLPAGERECT:
        return TRUE;
    }
    return FALSE;
}

} // namespace

void SavePageLayout(HWND dialog, int32_t summaryMode) {
    const struct {
        int setting;
        int field;
    } fields[] = {
        {SettingRows, IDC_LAYOUT_ROWS},
        {SettingColumns, IDC_LAYOUT_COLUMNS},
        {SettingRowSpace, IDC_LAYOUT_ROW_SPACE},
        {SettingColumnSpace, IDC_LAYOUT_COLUMN_SPACE},
        {SettingLeftMargin, edt4},
        {SettingTopMargin, edt5},
        {SettingRightMargin, edt6},
        {SettingBottomMargin, edt7},
    };
    char text[FieldSize];
    for (const auto& field : fields) {
        FieldText(dialog, field.field, text, FieldSize);
        SetSettingText(field.setting, text);
    }
    SetSettingChoice(SettingOrientation,
                     IsDlgButtonChecked(dialog, rad1) == BST_CHECKED ? PortraitChoice : LandscapeChoice);
    SetSettingChoice(SettingDataDisplay, summaryMode + 1);
    MessageBoxA(dialog, SavedText, SavedTitle, MB_OK);
}

bool ShowPageLayout(HWND owner, ViewState& view) {
    LayoutDialog data;
    data.copy = view;
    data.copy.viewMode = ViewSummary;
    data.copy.currentLayout = SummaryLayoutCurrent;
    data.copy.preview = 1;
    data.copy.printing = 0;
    data.decimal = UserDecimalSeparator();

    PAGESETUPDLGA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.hDevMode = SavedDevMode();
    request.hDevNames = SavedDevNames();
    request.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES | PSD_ENABLEPAGESETUPTEMPLATE |
                    PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK | PSD_DISABLEPAGEPAINTING;
    request.rtMargin =
        RECT{data.copy.marginLeft, data.copy.marginTop, data.copy.marginRight, data.copy.marginBottom};
    request.hInstance = ProgramInstance();
    request.lpPageSetupTemplateName = MAKEINTRESOURCEA(IDD_PAGE_LAYOUT);
    request.lpfnPageSetupHook = SetupHook;
    request.lpfnPagePaintHook = PagePaintHook;
    request.lCustData = reinterpret_cast<LPARAM>(&data);

    active = &data;
    BOOL ok = PageSetupDlgA(&request);
    active = nullptr;
    // The dialog may have replaced the handles it was given; whatever it answers is the printer now.
    if (request.hDevMode != SavedDevMode() || request.hDevNames != SavedDevNames())
        KeepPrinter(request.hDevMode, request.hDevNames);
    if (!ok) return false;

    view.marginLeft = request.rtMargin.left;
    view.marginTop = request.rtMargin.top;
    view.marginRight = request.rtMargin.right;
    view.marginBottom = request.rtMargin.bottom;
    if (request.ptPaperSize.x > 0 && request.ptPaperSize.y > 0) {
        view.paperWidth = request.ptPaperSize.x;
        view.paperHeight = request.ptPaperSize.y;
        SetPaperSize(view.paperWidth, view.paperHeight);
    }
    view.summaryLayout = data.copy.summaryLayout;
    view.dataDisplay = data.copy.dataDisplay;
    return true;
}

void ApplySavedOrientation(ViewState& view, int orientation) {
    if (orientation != PortraitChoice && orientation != LandscapeChoice) return;
    HGLOBAL handle = SavedDevMode();
    DEVMODEA* mode = handle != nullptr ? static_cast<DEVMODEA*>(GlobalLock(handle)) : nullptr;
    int current =
        mode != nullptr && (mode->dmFields & DM_ORIENTATION) ? mode->dmOrientation : DMORIENT_PORTRAIT;
    int wanted = orientation == LandscapeChoice ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (current != wanted) {
        int32_t width = view.paperWidth;
        view.paperWidth = view.paperHeight;
        view.paperHeight = width;
        SetPaperSize(view.paperWidth, view.paperHeight);
    }
    if (mode != nullptr) {
        mode->dmOrientation = short(wanted);
        mode->dmFields |= DM_ORIENTATION;
        GlobalUnlock(handle);
    }
}

void PageLayoutCommand(HWND window, int, bool) {
    bool selected = View.selectedCell >= 0;
    int32_t follow = SelectedCatalogIndex();
    if (!ShowPageLayout(window, View)) return;
    int32_t index = NumberCatalog(CellsPerPageOf(View), follow);
    View.selectedCell = -1;
    if (index >= 0) View.currentPage = PageOfIndex(index, GetCellsPerPage());
    if (View.currentPage > GetPageCount() && GetPageCount() > 0) View.currentPage = GetPageCount();
    if (View.currentPage < 1) View.currentPage = 1;
    if (View.zoom < 0)
        FitPageTo(window);
    else
        RecomposePage(true);
    if (selected && index >= 0) SelectCatalogIndex(window, index);
}
