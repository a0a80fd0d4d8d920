// The outside opener's "Settings" dialog: for each of the three program groups, which of its
// programs the opener drives and where that program is.
#include <windows.h>

#include <stdio.h>

#include "services/help_topics.h"
#include "services/win32/html_help.h"
#include "services/settings.h"
#include "services/win32/library.h"
#include "services/win32/settings_dialogs.h"

namespace {


HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

const char* ProgramLongName(int row) { return row == 0 ? "None" : GetProgramRow(row)->longName; }

// The program chosen in the group dialog's list; 0 for "None".
int ListedProgram(HWND dialog) {
    HWND list = Item(dialog, IDC_PROGRAM_NAME);
    LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return at >= 0 ? int(SendMessageA(list, CB_GETITEMDATA, WPARAM(at), 0)) : 0;
}

void ShowGroupChoice(HWND dialog, const ProgramGroup* group) {
    bool program = group->chosen != 0;
    EnableWindow(Item(dialog, IDC_FIND_IT), program);
    EnableWindow(Item(dialog, IDC_BROWSE), program);
    EnableWindow(Item(dialog, IDC_PROGRAM_PATH), program);
    SetDlgItemTextA(dialog, IDC_PROGRAM_PATH, GetProgramRow(group->chosen)->path);
}

// Keeps a found or chosen path in the program's row at once.
void StorePath(HWND dialog, ProgramGroup* group, const char* path) {
    ProgramRow* program = GetProgramRow(group->chosen);
    lstrcpynA(program->path, path, sizeof program->path);
    SetDlgItemTextA(dialog, IDC_PROGRAM_PATH, program->path);
}

void OnGroupOk(HWND dialog, ProgramGroup* group) {
    if (group->chosen != 0) {
        char path[ProgramPathSize] = "";
        GetDlgItemTextA(dialog, IDC_PROGRAM_PATH, path, sizeof path);
        if (path[0] != 0) {
            lstrcpynA(GetProgramRow(group->chosen)->path, path, ProgramPathSize);
        } else {
            if (!ConfirmEmptyProgramPath(dialog)) return;
            group->chosen = 0;
        }
    }
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK GroupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgramGroup* group = reinterpret_cast<ProgramGroup*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        group = reinterpret_cast<ProgramGroup*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        char title[100];
        snprintf(title, sizeof title, "To Open %s Files:", group->extensions);
        SetWindowTextA(dialog, title);
        HWND list = Item(dialog, IDC_PROGRAM_NAME);
        for (int i = 0; i < group->programCount; ++i) {
            int row = group->programs[i];
            LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ProgramLongName(row)));
            SendMessageA(list, CB_SETITEMDATA, WPARAM(at), LPARAM(row));
            if (row == group->chosen) SendMessageA(list, CB_SETCURSEL, WPARAM(at), 0);
        }
        ShowGroupChoice(dialog, group);
        return TRUE;
    }
    if (message != WM_COMMAND || group == nullptr) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_PROGRAM_NAME:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            group->chosen = ListedProgram(dialog);
            ShowGroupChoice(dialog, group);
        }
        return TRUE;
    case IDC_FIND_IT: {
        char found[ProgramPathSize];
        if (group->chosen != 0 && FindProgram(dialog, GetProgramRow(group->chosen)->executable, found))
            StorePath(dialog, group, found);
        return TRUE;
    }
    case IDC_BROWSE: {
        char path[ProgramPathSize] = "";
        GetDlgItemTextA(dialog, IDC_PROGRAM_PATH, path, sizeof path);
        if (group->chosen != 0 && BrowseForProgram(dialog, GetProgramRow(group->chosen)->executable, path))
            StorePath(dialog, group, path);
        return TRUE;
    }
    case IDOK:
        OnGroupOk(dialog, group);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_SETTINGS_HELP:
        ShowSettingsHelp(dialog, HelpOpenerGroup);
        return TRUE;
    }
    return FALSE;
}

ProgramGroup* SelectedGroup(HWND dialog) {
    LRESULT at = SendMessageA(Item(dialog, IDC_FILE_TYPES), LB_GETCURSEL, 0, 0);
    return at >= 0 ? GetProgramGroup(int(at)) : nullptr;
}

void ShowGroupDetails(HWND dialog) {
    const ProgramGroup* group = SelectedGroup(dialog);
    if (group == nullptr) return;
    const ProgramRow* program = GetProgramRow(group->chosen);
    SetDlgItemTextA(dialog, IDC_FILE_TYPE, group->extensions);
    SetDlgItemTextA(dialog, IDC_OPEN_WITH, program->longName);
    SetDlgItemTextA(dialog, IDC_PROGRAM_PATH, program->path);
}

void OnEditGroup(HWND dialog) {
    ProgramGroup* group = SelectedGroup(dialog);
    if (group == nullptr) return;
    int chosen = group->chosen;
    if (DialogBoxParamA(LibraryInstance(), MAKEINTRESOURCEA(IDD_GROUP_ACTION), dialog, GroupProc,
                        reinterpret_cast<LPARAM>(group)) == IDOK)
        ShowGroupDetails(dialog);
    else
        group->chosen = chosen; // paths found or browsed to stay: they are where the programs are
}

void CloseHelp(HWND dialog) { ShowHelp(dialog, HELP_QUIT, 0); }

INT_PTR CALLBACK GroupsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND list = Item(dialog, IDC_FILE_TYPES);
        for (int i = 0; i < ProgramGroupCount; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetProgramGroup(i)->description));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        ShowGroupDetails(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FILE_TYPES:
            if (HIWORD(wParam) == LBN_SELCHANGE) ShowGroupDetails(dialog);
            else if (HIWORD(wParam) == LBN_DBLCLK) OnEditGroup(dialog);
            return TRUE;
        case IDC_EDIT:
            OnEditGroup(dialog);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            CloseHelp(dialog);
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case IDC_SETTINGS_HELP:
            ShowSettingsHelp(dialog, HelpOpenerGroups);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

BOOL WINAPI SettingsDialog(HWND owner, LONG) {
    LoadFileTypes();
    if (DialogBoxParamA(LibraryInstance(), MAKEINTRESOURCEA(IDD_GROUP_SETTINGS), owner, GroupsProc, 0) != IDOK) {
        LoadFileTypes();
        return FALSE;
    }
    SaveFileTypes();
    return TRUE;
}
