// The outside opener's status window on its own thread, and the nine exports that drive it.
// The client's thread and the window's thread share only atomics: the exports post requests to
// the window, and only the window's thread touches its controls. The client waits for the window's
// thread twice, boundedly: for the window to show (open) and for it to end (close); the window's
// thread never waits for the client, so a client that does not pump messages cannot hold it.
#include <windows.h>

#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include <atomic>

#include "services/win32/library.h"
#include "services/win32/settings_dialogs.h"
#include "services/win32/status_dialog.h"

namespace {

const DWORD OpenWaitMs = 10000, CloseWaitMs = 10000;
const UINT_PTR AnimationTimer = 6001;
const UINT AnimationMs = 50;
const int TitleSize = 100;

// Requests posted to the window.
enum : UINT {
    StatusSetCount = WM_APP + 1, // wParam: the count
    StatusSetForm,               // wParam: nonzero for the message, 0 for Cancel
    StatusSetFileName,           // the text waits in pendingFileName
    StatusClose,
};

std::atomic<HWND> statusWindow{nullptr};  // the open window; null once a close is asked
std::atomic<HANDLE> statusThread{nullptr}; // the window's thread until it is seen to end
std::atomic<LONG> statusState{StatusClosed};
std::atomic<LONG> statusLeft{StatusUnplaced}, statusTop{StatusUnplaced};
std::atomic<HWND> statusOwner{nullptr}; // as the client gave it; the window has no owner
// The newest file name not yet shown, made by the client and freed by whoever takes it.
std::atomic<char*> pendingFileName{nullptr};

// What the window's thread starts with; the thread owns it.
struct StatusStart {
    char title[TitleSize];
    LONG total;
    LONG count;
    HANDLE ready; // set once the window shows, or could not be made
    HMODULE library; // the thread's own hold on the library
};

// The window's own data, on its thread's stack.
struct StatusWindow {
    LONG total;
    bool cancelShown;
    int frame;
};

// What WM_INITDIALOG gets.
struct StatusInit {
    const StatusStart* start;
    StatusWindow* data;
};

void SetCountLine(HWND dialog, const StatusWindow* data, LONG count) {
    char line[64];
    snprintf(line, sizeof line, "%ld out of %ld Files Processed...", long(count), long(data->total));
    SetDlgItemTextA(dialog, IDC_STATUS_COUNT, line);
    SendDlgItemMessageA(dialog, IDC_STATUS_PROGRESS, PBM_SETPOS, WPARAM(count), 0);
}

void Show(HWND dialog, int id, bool shown) { ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE); }

// The message form, or the Cancel form with the mouse on Cancel and the window in front. Cancel is
// disabled while hidden, so that neither keys meant for the user's software nor Esc press it.
void SetForm(HWND dialog, StatusWindow* data, bool message) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    data->cancelShown = !message;
    Show(dialog, IDC_STATUS_MESSAGE, message);
    Show(dialog, IDC_STATUS_ANIMATION, message);
    Show(dialog, IDC_STATUS_ICON, !message);
    EnableWindow(cancel, !message);
    ShowWindow(cancel, message ? SW_HIDE : SW_SHOW);
    if (message) return;
    RECT button;
    GetWindowRect(cancel, &button);
    SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    SetForegroundWindow(dialog);
    SetFocus(cancel);
}

void InitStatus(HWND dialog, StatusWindow* data, const StatusStart* start) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
    if (start->title[0] != 0) SetWindowTextA(dialog, start->title);
    if (data->total > 0) {
        SendDlgItemMessageA(dialog, IDC_STATUS_PROGRESS, PBM_SETRANGE32, 0, data->total);
        SetCountLine(dialog, data, start->count);
    } else {
        Show(dialog, IDC_STATUS_PROGRESS, false);
        SetDlgItemTextA(dialog, IDC_STATUS_COUNT, "");
    }
    SetForm(dialog, data, true);
    SetDlgItemTextA(dialog, IDC_STATUS_FILE, "");
    // A name left from an earlier window is not this one's.
    delete[] pendingFileName.exchange(nullptr);
    SetTimer(dialog, AnimationTimer, AnimationMs, nullptr);
}

INT_PTR CALLBACK StatusProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    StatusWindow* data = reinterpret_cast<StatusWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        const StatusInit* init = reinterpret_cast<const StatusInit*>(lParam);
        InitStatus(dialog, init->data, init->start);
        return FALSE;
    }
    case WM_TIMER:
        if (wParam == AnimationTimer && data != nullptr) {
            data->frame ^= 1;
            HICON icon = LoadIconA(LibraryInstance(), MAKEINTRESOURCEA(data->frame ? IDI_SEARCH_FRAME2 : IDI_SEARCH_FRAME1));
            SendDlgItemMessageA(dialog, IDC_STATUS_ANIMATION, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        }
        return TRUE;
    case WM_COMMAND:
        // Only the Cancel button's command counts; Enter (IDOK) and a hidden Cancel do nothing.
        if (LOWORD(wParam) == IDCANCEL && data != nullptr && data->cancelShown) statusState = StatusCancelled;
        return TRUE;
    case StatusSetCount:
        if (data != nullptr) SetCountLine(dialog, data, LONG(wParam));
        return TRUE;
    case StatusSetForm:
        if (data != nullptr) SetForm(dialog, data, wParam != 0);
        return TRUE;
    case StatusSetFileName:
        if (char* text = pendingFileName.exchange(nullptr)) {
            SetDlgItemTextA(dialog, IDC_STATUS_FILE, text);
            delete[] text;
        }
        return TRUE;
    case StatusClose:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY: {
        KillTimer(dialog, AnimationTimer);
        RECT rect;
        if (GetWindowRect(dialog, &rect)) {
            statusLeft = rect.left;
            statusTop = rect.top;
        }
        statusState = StatusClosed;
        PostQuitMessage(0);
        return TRUE;
    }
    }
    return FALSE;
}

// Where the window opens: the kept position, or centred across and a third of the way down; a
// window that would miss every screen is moved into the work area of the nearest one.
POINT OpeningPlace(HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    POINT at = {statusLeft, statusTop};
    if (at.x == StatusUnplaced) {
        at.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        at.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 3;
        return at;
    }
    RECT placed = {at.x, at.y, at.x + width, at.y + height};
    if (MonitorFromRect(&placed, MONITOR_DEFAULTTONULL) != nullptr) return at;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &monitor)) return at;
    const RECT& area = monitor.rcWork;
    at.x = at.x + width > area.right ? area.right - width : at.x;
    at.y = at.y + height > area.bottom ? area.bottom - height : at.y;
    at.x = at.x < area.left ? area.left : at.x;
    at.y = at.y < area.top ? area.top : at.y;
    return at;
}

DWORD WINAPI StatusThreadMain(LPVOID parameter) {
    StatusStart* start = static_cast<StatusStart*>(parameter);
    HMODULE library = start->library;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    StatusWindow data = {start->total, false, 0};
    StatusInit init = {start, &data};
    HWND dialog = CreateDialogParamA(LibraryInstance(), MAKEINTRESOURCEA(IDD_CONVERT_STATUS), nullptr, StatusProc,
                                     reinterpret_cast<LPARAM>(&init));
    if (dialog != nullptr) {
        // Shown without the focus, which stays with the software the opener drives; only the
        // Cancel form takes it.
        POINT at = OpeningPlace(dialog);
        SetWindowPos(dialog, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        statusWindow = dialog;
    } else {
        statusState = StatusClosed;
    }
    SetEvent(start->ready);
    CloseHandle(start->ready);
    delete start;

    if (dialog != nullptr) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (IsDialogMessageA(dialog, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Ended without a close request (the session ending): the handle goes here.
        HWND own = dialog;
        statusWindow.compare_exchange_strong(own, nullptr);
    }
    // The thread's code stays loaded until it is done, even if the client frees the library.
    FreeLibraryAndExitThread(library, 0);
    return 0;
}

// Waits (at most `limitMs`) for the last window's thread to end; true when none runs any more.
bool WaitForStatusThread(DWORD limitMs) {
    HANDLE thread = statusThread;
    if (thread == nullptr) return true;
    if (WaitForSingleObject(thread, limitMs) != WAIT_OBJECT_0) return false;
    if (statusThread.compare_exchange_strong(thread, nullptr)) CloseHandle(thread);
    return true;
}

// Posts a request to the open window; false when there is none.
bool PostToStatus(UINT message, WPARAM wParam) {
    HWND window = statusWindow;
    return window != nullptr && PostMessageA(window, message, wParam, 0);
}

} // namespace

LONG WINAPI OpenStatusDialogBox(HWND owner, const char* title, LONG total, LONG count) {
    if (statusWindow.load() != nullptr) CloseStatusDialogBox();
    if (!WaitForStatusThread(CloseWaitMs)) return StatusClosed;
    statusOwner = owner;

    HMODULE library = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<const char*>(&StatusThreadMain), &library))
        return StatusClosed;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    StatusStart* start = new StatusStart();
    lstrcpynA(start->title, title != nullptr ? title : "", TitleSize);
    start->total = total;
    start->count = count;
    start->library = library;
    HANDLE thread = nullptr;
    if (ready != nullptr && DuplicateHandle(GetCurrentProcess(), ready, GetCurrentProcess(), &start->ready, 0,
                                            FALSE, DUPLICATE_SAME_ACCESS)) {
        statusState = StatusRunning;
        thread = CreateThread(nullptr, 0, StatusThreadMain, start, 0, nullptr);
        if (thread == nullptr) CloseHandle(start->ready);
    }
    if (thread == nullptr) {
        statusState = StatusClosed;
        delete start;
        if (ready != nullptr) CloseHandle(ready);
        FreeLibrary(library);
        return StatusClosed;
    }
    statusThread = thread;
    WaitForSingleObject(ready, OpenWaitMs);
    CloseHandle(ready);
    return statusWindow.load() != nullptr ? statusState.load() : LONG(StatusClosed);
}

void WINAPI UpdateStatusDialogBox(LONG count) { PostToStatus(StatusSetCount, WPARAM(count)); }

void WINAPI SetStatusDialogDontTouchMessage(LONG flag) { PostToStatus(StatusSetForm, flag != 0); }

void WINAPI SetStatusDialogFileName(const char* text) {
    if (statusWindow.load() == nullptr) return;
    size_t length = text != nullptr ? strlen(text) : 0;
    char* copy = new char[length + 1];
    memcpy(copy, text != nullptr ? text : "", length);
    copy[length] = 0;
    delete[] pendingFileName.exchange(copy);
    PostToStatus(StatusSetFileName, 0);
}

LONG WINAPI GetStatusDialogBoxEvent(void) { return statusState; }

void WINAPI WaitForStatusDialogCancel(DWORD milliseconds) { Sleep(milliseconds); }

LONG WINAPI CloseStatusDialogBox(void) {
    HWND window = statusWindow.exchange(nullptr);
    if (window == nullptr || !PostMessageA(window, StatusClose, 0, 0)) return 0;
    WaitForStatusThread(CloseWaitMs);
    return 1;
}

char* WINAPI GetStatusDialogBoxTopLeft(char* buffer) {
    if (buffer != nullptr) snprintf(buffer, StatusTopLeftSize, "%ld,%ld", long(statusLeft), long(statusTop));
    return buffer;
}

void WINAPI SetStatusDialogBoxTopLeft(LONG x, LONG y) {
    statusLeft = x;
    statusTop = y;
}
