#include "app/win32/batch_range.h"

#include <stdio.h>
#include <string.h>

#include "app/win32/catalog.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "tools/win32/batch_status.h"

namespace {

enum : int32_t { NumberTextSize = 32, AllTextSize = 40 };

// The dialog's parameter record and what it keeps while it is open.
struct BatchProcessData {
    BatchRequest* request;
    bool updating; // a box is being set from here: its EN_UPDATE is not the user's
};

// Reads a box as a design number; one that had to be clamped is written back and selected.
int32_t CheckNumberBox(HWND dialog, int id, BatchProcessData* data) {
    char text[NumberTextSize];
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    bool clamped = false;
    int32_t number = ClampDesignNumber(text, data->request->count, &clamped);
    if (clamped) {
        data->updating = true;
        SetDlgItemInt(dialog, id, UINT(number), FALSE);
        SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
        data->updating = false;
    }
    return number;
}

void SetUpDialog(HWND dialog, BatchProcessData* data) {
    const BatchRequest& request = *data->request;
    if (request.title != nullptr && request.title[0] != 0) SetWindowTextA(dialog, request.title);
    char all[AllTextSize];
    snprintf(all, sizeof(all), "&All %d Files", int(request.count));
    SetDlgItemTextA(dialog, IDC_BATCH_ALL, all);
    data->updating = true;
    SetDlgItemInt(dialog, IDC_BATCH_FROM, UINT(request.from), FALSE);
    SetDlgItemInt(dialog, IDC_BATCH_TO, UINT(request.to), FALSE);
    data->updating = false;
    CheckRadioButton(dialog, IDC_BATCH_ALL, IDC_BATCH_FILES, request.presetFiles ? IDC_BATCH_FILES : IDC_BATCH_ALL);
}

INT_PTR CALLBACK BatchProcessProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    BatchProcessData* data = reinterpret_cast<BatchProcessData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetUpDialog(dialog, reinterpret_cast<BatchProcessData*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_BATCH_FROM:
        case IDC_BATCH_TO:
            if (HIWORD(wParam) == EN_UPDATE && data != nullptr && !data->updating)
                CheckNumberBox(dialog, LOWORD(wParam), data);
            return TRUE;
        case IDOK: {
            BatchRequest& request = *data->request;
            if (IsDlgButtonChecked(dialog, IDC_BATCH_ALL) == BST_CHECKED) {
                request.from = 1;
                request.to = request.count;
            } else {
                request.from = CheckNumberBox(dialog, IDC_BATCH_FROM, data);
                request.to = CheckNumberBox(dialog, IDC_BATCH_TO, data);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int32_t PollStatus(void*) { return PollBatchStatus(); }
void UpdateStatus(int32_t done, void*) { UpdateBatchStatus(done); }

bool HasFile(int32_t index, void*) {
    char path[SettingPathSize];
    return GetCatalogFilePath(index, path);
}

} // namespace

bool BatchProcessDialog(HWND owner, BatchRequest& request) {
    BatchRequest edited = request;
    BatchProcessData data = {&edited, false};
    INT_PTR answer = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_BATCH_PROCESS), owner,
                                     BatchProcessProc, reinterpret_cast<LPARAM>(&data));
    if (answer != 1) return false;
    request = edited;
    return true;
}

void FindDesignRange(int32_t* from, int32_t* to, int32_t* viewMode) {
    DesignSpan span = PresetDesignSpan(View.currentPage, View.selectedCell, GetCellsPerPage(), HasFile, nullptr);
    *viewMode = View.viewMode;
    if (View.viewMode == ViewSummary) {
        View.viewMode = ViewActualSize;
        View.currentLayout = ActualSizeLayoutCurrent;
        int32_t index = NumberCatalog(CellsPerPageOf(View), span.start);
        if (index >= 0) span.start = index;
    }
    *from = span.start + 1;
    *to = span.start + span.count;
}

void RestoreDesignView(int32_t viewMode) {
    if (viewMode != ViewSummary) return;
    View.viewMode = ViewSummary;
    View.currentLayout = SummaryLayoutCurrent;
    NumberCatalog(CellsPerPageOf(View), -1);
}

bool RunDesignBatch(HWND owner, const char* title, int32_t count, bool presetFiles, int32_t from, int32_t to,
                    DesignWorker worker, void* data, BatchResults* results) {
    if (results != nullptr) memset(results, 0, sizeof(*results));
    if (!SettleBatchRange(count, &from, &to)) return false;
    BatchRequest request = {title, count, presetFiles, from, to};
    if (!BatchProcessDialog(owner, request)) return false;
    int32_t total = request.to - request.from + 1;
    OpenBatchStatus(owner, title, total > 0 ? total : 0, 0);
    const BatchStatusCalls status = {PollStatus, UpdateStatus, nullptr};
    RunBatchLoop(request.from, request.to, worker, data, status, results);
    CloseBatchStatus();
    return true;
}

bool GetDesignPath(int32_t number, char* path) { return GetCatalogFilePath(number - 1, path); }
