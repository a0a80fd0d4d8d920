// The "To Open %s Files:" dialog: which type a file type is converted to before it is opened,
// and which program opens it.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "services/help_topics.h"
#include "services/type_choices.h"
#include "services/win32/library.h"
#include "services/win32/settings_dialogs.h"

namespace {

const char NoTargetText[] = "You must select a filetype to convert to.  Select the file extension that your "
                            "embroidery software accepts.";

struct TypeActionData {
    FileTypeRow* original;
    FileTypeRow copy;
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Enabling of Find It, Browse and the path edit, and the path, for the program chosen.
void ShowProgramChoice(HWND dialog, const FileTypeRow* row) {
    SendMessageA(Item(dialog, IDC_PROGRAM_NAME), CB_SETCURSEL, WPARAM(row->openWith), 0);
    const ProgramRow* program = row->openWith != OpenWithCustom ? GetProgramRow(row->openWith) : nullptr;
    EnableWindow(Item(dialog, IDC_FIND_IT), program != nullptr && program->executable != nullptr);
    EnableWindow(Item(dialog, IDC_BROWSE), row->openWith != OpenWithShell);
    SendMessageA(Item(dialog, IDC_PROGRAM_PATH), EM_SETREADONLY, row->openWith == OpenWithShell, 0);
    char path[ProgramPathSize];
    ProgramPathText(row, path);
    SetDlgItemTextA(dialog, IDC_PROGRAM_PATH, path);
}

// The executable the chosen program should have; null for the shell and "Other".
const char* ExpectedExecutable(const FileTypeRow* row) {
    const ProgramRow* program = row->openWith != OpenWithCustom ? GetProgramRow(row->openWith) : nullptr;
    return program != nullptr ? program->executable : nullptr;
}

void InitDialog(HWND dialog, TypeActionData* data) {
    FileTypeRow* row = &data->copy;
    char text[100];
    snprintf(text, sizeof text, "To Open %s Files:", row->extension);
    SetWindowTextA(dialog, text);
    snprintf(text, sizeof text, "Convert %s Files To Type:", row->extension);
    SetDlgItemTextA(dialog, IDC_CONVERT_CHECK, text);

    HWND types = Item(dialog, IDC_OPEN_CONVERT_TYPE);
    for (FileTypeId type = 1; type < FileTypeCount; ++type)
        if (IsConversionTarget(type))
            SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FileTypeExtension(type)));
    HWND programs = Item(dialog, IDC_PROGRAM_NAME);
    for (int choice = 0; choice < ProgramCount; ++choice)
        SendMessageA(programs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetProgramRow(choice)->longName));
    SendMessageA(programs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Other"));

    bool allTypes = row->type == AllTypesRow;
    bool converts = allTypes || (row->stitchType && row->convertTo != 0);
    EnableWindow(Item(dialog, IDC_CONVERT_CHECK), allTypes || row->stitchType);
    CheckDlgButton(dialog, IDC_CONVERT_CHECK, converts ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(types, converts);
    LRESULT at = SendMessageA(types, CB_FINDSTRINGEXACT, WPARAM(-1),
                              reinterpret_cast<LPARAM>(FileTypeExtension(row->convertTo)));
    SendMessageA(types, CB_SETCURSEL, WPARAM(row->convertTo != 0 ? at : -1), 0);
    ShowProgramChoice(dialog, row);
}

// The type list's text as the type to convert to.
void OnConvertType(HWND dialog, TypeActionData* data) {
    HWND types = Item(dialog, IDC_OPEN_CONVERT_TYPE);
    char extension[FileTypeExtensionSize] = "";
    LRESULT at = SendMessageA(types, CB_GETCURSEL, 0, 0);
    if (at >= 0 && SendMessageA(types, CB_GETLBTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof extension))
        SendMessageA(types, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(extension));
    if (ChooseConvertTo(&data->copy, extension)) ShowProgramChoice(dialog, &data->copy);
}

void OnConvertCheck(HWND dialog, TypeActionData* data) {
    bool checked = IsDlgButtonChecked(dialog, IDC_CONVERT_CHECK) == BST_CHECKED;
    EnableWindow(Item(dialog, IDC_OPEN_CONVERT_TYPE), checked);
    if (checked) {
        OnConvertType(dialog, data);
        return;
    }
    DropConvertTo(&data->copy);
    SendMessageA(Item(dialog, IDC_OPEN_CONVERT_TYPE), CB_SETCURSEL, WPARAM(-1), 0);
    ShowProgramChoice(dialog, &data->copy);
}

void OnOk(HWND dialog, TypeActionData* data) {
    char path[ProgramPathSize] = "";
    GetDlgItemTextA(dialog, IDC_PROGRAM_PATH, path, sizeof path);
    switch (CheckTypeChoice(&data->copy, path)) {
    case TypeChoiceNeedsTarget:
        MessageBoxA(dialog, NoTargetText, nullptr, MB_OK | MB_ICONSTOP);
        return;
    case TypeChoiceEmptyPath:
        if (!ConfirmEmptyProgramPath(dialog)) return;
        path[0] = 0;
        break;
    case TypeChoiceReady:
        break;
    }
    StoreTypeChoice(&data->copy, path);
    *data->original = data->copy;
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK TypeActionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    TypeActionData* data = reinterpret_cast<TypeActionData*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        data = reinterpret_cast<TypeActionData*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        InitDialog(dialog, data);
        return TRUE;
    }
    if (message != WM_COMMAND || data == nullptr) return FALSE;
    int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_PROGRAM_NAME:
        if (code == CBN_SELCHANGE) {
            LRESULT at = SendMessageA(Item(dialog, IDC_PROGRAM_NAME), CB_GETCURSEL, 0, 0);
            if (at >= 0) ChooseOpenWith(&data->copy, int(at));
            ShowProgramChoice(dialog, &data->copy);
        }
        return TRUE;
    case IDC_OPEN_CONVERT_TYPE:
        if (code == CBN_SELCHANGE) OnConvertType(dialog, data);
        return TRUE;
    case IDC_CONVERT_CHECK:
        if (code == BN_CLICKED) OnConvertCheck(dialog, data);
        return TRUE;
    case IDC_FIND_IT: {
        char found[ProgramPathSize];
        if (FindProgram(dialog, ExpectedExecutable(&data->copy), found)) SetDlgItemTextA(dialog, IDC_PROGRAM_PATH, found);
        return TRUE;
    }
    case IDC_BROWSE: {
        char path[ProgramPathSize] = "";
        GetDlgItemTextA(dialog, IDC_PROGRAM_PATH, path, sizeof path);
        if (BrowseForProgram(dialog, ExpectedExecutable(&data->copy), path)) SetDlgItemTextA(dialog, IDC_PROGRAM_PATH, path);
        return TRUE;
    }
    case IDOK:
        OnOk(dialog, data);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_SETTINGS_HELP:
        ShowSettingsHelp(dialog, HelpSettingsTypes);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void OpenWithText(const FileTypeRow* row, char* text) {
    text[0] = 0;
    if (row->openWith == OpenWithCustom) {
        ProgramNameOfPath(row->customProgramPath, text, ProgramPathSize);
    } else if (row->openWith != OpenWithShell) {
        const ProgramRow* program = GetProgramRow(row->openWith);
        if (program != nullptr) lstrcpynA(text, program->longName, ProgramPathSize);
    } else {
        FindAssociatedProgram(FileTypeExtension(row->convertTo != 0 ? row->convertTo : row->type), text);
    }
}

void ProgramPathText(const FileTypeRow* row, char* text) {
    text[0] = 0;
    if (row->openWith == OpenWithCustom) {
        lstrcpynA(text, row->customProgramPath, ProgramPathSize);
    } else if (row->openWith != OpenWithShell) {
        const ProgramRow* program = GetProgramRow(row->openWith);
        if (program != nullptr) lstrcpynA(text, program->path, ProgramPathSize);
    } else {
        OpenWithText(row, text);
    }
}

bool ConfirmEmptyProgramPath(HWND owner) {
    return MessageBoxA(owner, "You have not entered a \"Program File Path\".  Are you sure you want to exit?",
                       "Confirm Exit", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

int EditFileTypeAction(HWND owner, FileTypeRow* row) {
    if (row == nullptr) return 0;
    TypeActionData data = {row, *row};
    INT_PTR result = DialogBoxParamA(LibraryInstance(), MAKEINTRESOURCEA(IDD_FILE_TYPE_ACTION), owner, TypeActionProc,
                                     reinterpret_cast<LPARAM>(&data));
    return result == IDOK ? 1 : 0;
}
