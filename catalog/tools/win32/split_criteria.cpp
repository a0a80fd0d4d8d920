#include "tools/win32/split_criteria.h"

#include <stdio.h>

#include "resources/resource.h"
#include "services/file_types.h"
#include "services/settings.h"

namespace {

// The dialog's parameter record: the criteria being edited, which "Set &Default" replaces.
struct SplitCriteriaData {
    FileTypeId type;
    SplitCriteria criteria;
};

// Each number is enabled only while its check box is on; so is the back-up box with the stitches.
void EnableLimits(HWND dialog) {
    bool colours = IsDlgButtonChecked(dialog, IDC_SPLIT_COLOURS_ON) == BST_CHECKED;
    bool stitches = IsDlgButtonChecked(dialog, IDC_SPLIT_STITCHES_ON) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDC_SPLIT_COLOUR_LIMIT), colours);
    EnableWindow(GetDlgItem(dialog, IDC_SPLIT_STITCH_LIMIT), stitches);
    EnableWindow(GetDlgItem(dialog, IDC_SPLIT_BACK_UP), stitches);
}

void ShowCriteria(HWND dialog, const SplitCriteria& c) {
    CheckDlgButton(dialog, IDC_SPLIT_COLOURS_ON, c.colourLimitOn ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_SPLIT_COLOUR_LIMIT, UINT(c.colourLimit), TRUE);
    CheckDlgButton(dialog, IDC_SPLIT_STITCHES_ON, c.stitchLimitOn ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_SPLIT_STITCH_LIMIT, UINT(c.stitchLimit), TRUE);
    CheckDlgButton(dialog, IDC_SPLIT_BACK_UP, c.backUp ? BST_CHECKED : BST_UNCHECKED);
    EnableLimits(dialog);
}

// A number field; text that is not a number reads as 0, which turns its criterion off.
int32_t NumberOf(HWND dialog, int id) {
    BOOL translated = FALSE;
    INT value = INT(GetDlgItemInt(dialog, id, &translated, TRUE));
    return translated ? int32_t(value) : 0;
}

void StoreCriteria(HWND dialog, SplitCriteria* c) {
    c->colourLimitOn = IsDlgButtonChecked(dialog, IDC_SPLIT_COLOURS_ON) == BST_CHECKED;
    c->colourLimit = NumberOf(dialog, IDC_SPLIT_COLOUR_LIMIT);
    c->stitchLimitOn = IsDlgButtonChecked(dialog, IDC_SPLIT_STITCHES_ON) == BST_CHECKED;
    c->stitchLimit = NumberOf(dialog, IDC_SPLIT_STITCH_LIMIT);
    c->backUp = IsDlgButtonChecked(dialog, IDC_SPLIT_BACK_UP) == BST_CHECKED;
}

INT_PTR CALLBACK SplitCriteriaProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    SplitCriteriaData* data = reinterpret_cast<SplitCriteriaData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        data = reinterpret_cast<SplitCriteriaData*>(lParam);
        char title[80];
        snprintf(title, sizeof title, "Split Criteria For %s Files:", FileTypeExtension(data->type));
        SetWindowTextA(dialog, title);
        ShowCriteria(dialog, data->criteria);
        return TRUE;
    }
    case WM_COMMAND:
        if (data == nullptr) break;
        switch (LOWORD(wParam)) {
        case IDC_SPLIT_COLOURS_ON:
        case IDC_SPLIT_STITCHES_ON:
            if (HIWORD(wParam) == BN_CLICKED) EnableLimits(dialog);
            return TRUE;
        case IDC_SPLIT_DEFAULT:
            data->criteria = DefaultSplitCriteria(data->type);
            data->criteria.split = 1;
            ShowCriteria(dialog, data->criteria);
            return TRUE;
        case IDOK:
            StoreCriteria(dialog, &data->criteria);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

bool SplitCriteriaDialog(HWND owner, FileTypeId type, SplitCriteria* criteria) {
    SplitCriteriaData data = {type, *criteria};
    HINSTANCE instance = owner != nullptr
                             ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE))
                             : GetModuleHandleA(nullptr);
    INT_PTR answer = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_SPLIT_CRITERIA), owner, SplitCriteriaProc,
                                     reinterpret_cast<LPARAM>(&data));
    if (answer != IDOK) return false;
    *criteria = data.criteria;
    return true;
}

int ReadProgramSetting(const char* section, const char* key, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = 0;
    char file[SettingPathSize];
    GetSettingsFilePath(file);
    if (file[0] == 0) return 0;
    return int(GetPrivateProfileStringA(section, key, "", buffer, DWORD(size), file));
}

bool WriteProgramSetting(const char* section, const char* key, const char* value) {
    char file[SettingPathSize];
    GetSettingsFilePath(file);
    if (file[0] == 0) return false;
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}
