#include "tools/win32/batch_status.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "resources/resource.h"
#include "services/settings.h"

namespace {

enum : int32_t {
    TitleSize = 100, // titles are kept to 99 characters
    StatusTextSize = 80,
    AnimationMilliseconds = 50,
    PaintsPerPoll = 64, // a window that never validates itself cannot hold a poll forever
};

// The one status dialog of the process.
struct BatchStatus {
    HWND dialog = nullptr;
    HWND owner = nullptr;
    char title[TitleSize] = "";
    int32_t total = 0;
    int32_t count = 0;
    int32_t cancel = BatchRunning;
    int32_t frame = 1;      // the icon shown: 0 is icon 109, 1 is icon 110 (the template's)
    HICON icons[2] = {};    // shared icons of the program's resources: never destroyed
    bool quitPending = false; // WM_QUIT came while the dialog was open
    int quitCode = 0;
};

BatchStatus status;

HINSTANCE ResourceModule() { return GetModuleHandleA(nullptr); }

void ShowCount(HWND dialog) {
    char text[StatusTextSize];
    snprintf(text, sizeof text, "%d out of %d Files Processed...", int(status.count), int(status.total));
    SetDlgItemTextA(dialog, IDC_BATCH_STATUS_LINE, text);
    SendDlgItemMessageA(dialog, IDC_BATCH_PROGRESS, PBM_SETPOS, WPARAM(status.count), 0);
}

void SetUpDialog(HWND dialog) {
    if (status.title[0] != 0) SetWindowTextA(dialog, status.title);
    if (status.total > 0) {
        SendDlgItemMessageA(dialog, IDC_BATCH_PROGRESS, PBM_SETRANGE32, 0, LPARAM(status.total));
        ShowCount(dialog);
    } else {
        ShowWindow(GetDlgItem(dialog, IDC_BATCH_PROGRESS), SW_HIDE);
        SetDlgItemTextA(dialog, IDC_BATCH_STATUS_LINE, "");
    }
    status.icons[0] = LoadIconA(ResourceModule(), MAKEINTRESOURCEA(IDI_BATCH_FRAME1));
    status.icons[1] = LoadIconA(ResourceModule(), MAKEINTRESOURCEA(IDI_BATCH_FRAME2));
    status.frame = 1;
    SetTimer(dialog, BatchStatusTimer, AnimationMilliseconds, nullptr);
}

INT_PTR CALLBACK BatchStatusProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetUpDialog(dialog);
        return TRUE;
    case WM_TIMER:
        if (wParam != BatchStatusTimer) break;
        status.frame ^= 1;
        SendDlgItemMessageA(dialog, IDC_BATCH_ICON, STM_SETICON, WPARAM(status.icons[status.frame]), 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) status.cancel = BatchCancelled;
        if (LOWORD(wParam) == IDOK) status.cancel = BatchConfirmed;
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, BatchStatusTimer);
        return TRUE;
    }
    return FALSE;
}

// WM_QUIT is handed out whatever window or message filter is asked for, ahead of paint and
// timers. It is kept here and posted again when the dialog closes.
bool KeptQuit(const MSG& message) {
    if (message.message != WM_QUIT) return false;
    status.quitPending = true;
    status.quitCode = int(message.wParam);
    return true;
}

// The batch's only message loop while it runs, between two items. It takes nothing from the
// thread's queue but the status dialog's own messages (PeekMessage filtered on the dialog's window
// also matches its controls) and paint messages (painting only copies what is already drawn).
// Everything else stays queued for the program's loop after the batch: the main window's timers
// and posted commands, which could recompose the page or touch the files the batch is working on,
// and WM_QUIT (held aside by KeptQuit). The owner is disabled, so no mouse or key input reaches it
// meanwhile.
void PumpStatusMessages() {
    MSG message;
    while (status.dialog != nullptr && status.cancel == BatchRunning &&
           PeekMessageA(&message, status.dialog, 0, 0, PM_REMOVE)) {
        if (KeptQuit(message)) continue;
        if (IsDialogMessageA(status.dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    for (int32_t i = 0; i < PaintsPerPoll && PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
        if (!KeptQuit(message)) DispatchMessageA(&message);
    }
}

} // namespace

bool OpenBatchStatus(HWND owner, const char* title, int32_t total, int32_t count) {
    if (status.dialog != nullptr) return false;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    status.owner = owner;
    status.title[0] = 0;
    if (title != nullptr) {
        strncpy(status.title, title, TitleSize - 1);
        status.title[TitleSize - 1] = 0;
    }
    status.total = total;
    status.count = count;
    status.cancel = BatchRunning;
    status.dialog = CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(IDD_BATCH_STATUS), owner,
                                       BatchStatusProc, 0);
    if (status.dialog == nullptr) return false;
    ShowWindow(status.dialog, SW_SHOW);
    PumpStatusMessages();
    if (owner != nullptr) EnableWindow(owner, FALSE);
    return true;
}

void UpdateBatchStatus(int32_t count) {
    status.count = count;
    if (status.dialog != nullptr) ShowCount(status.dialog);
}

int32_t PollBatchStatus() {
    if (status.dialog == nullptr) return BatchCancelled;
    PumpStatusMessages();
    return status.cancel;
}

void CloseBatchStatus() {
    if (status.dialog == nullptr) return;
    // The owner first, so that it is the window that becomes active when the dialog goes.
    if (status.owner != nullptr) EnableWindow(status.owner, TRUE);
    DestroyWindow(status.dialog);
    status.dialog = nullptr;
    status.owner = nullptr;
    if (status.quitPending) PostQuitMessage(status.quitCode);
    status.quitPending = false;
}

HWND BatchStatusWindow() { return status.dialog; }

bool PlayBatchEndSound() {
    if (GetSettingChoice(SettingPlaySounds) != ChoiceYes) return false;
    char path[SettingPathSize];
    GetProgramFolderFile("wren.wav", path);
    PlaySoundA(path, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    return true;
}

const char BatchCancelledLine[] = "The batch was cancelled before the end of its range.";

void ShowBatchSummary(HWND owner, const char* text, const char* title, UINT icon, bool cancelled) {
    std::string shown = text;
    if (cancelled) shown += (shown.empty() ? "" : "\n\n") + std::string(BatchCancelledLine);
    MessageBoxA(owner, shown.c_str(), title, MB_OK | icon);
}
