// The outside opener's status window of catsvc.dll, driven as the opener drives it: catsvc.dll
// loaded by name, its nine exports found by name, every call made from this thread, which owns a
// window of its own and never pumps messages (so no call may wait on this thread). The window is
// read through its controls; Cancel is pressed with a real mouse click where the window put the
// cursor. Needs a display.
#include <windows.h>

#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>

#include "services/win32/status_dialog.h"
#include "win32_test.h"

namespace {

const DWORD StepLimitMs = 5000, PollMs = 20;
// A posted request is handled by the window's thread; a call that takes longer waited on something.
const char DefaultTitle[] = "Convert Status";
const char DontTouchText[] =
    "Wren Tools is running your embroidery software. \nPlease DO NOT use your mouse or keyboard.  \n\n"
    "If you wish to stop the program, wait for the \"Cancel\" button to replace this message, then click it.";

HMODULE library = nullptr;
decltype(OpenStatusDialogBox)* openStatus = nullptr;
decltype(UpdateStatusDialogBox)* updateStatus = nullptr;
decltype(SetStatusDialogDontTouchMessage)* setDontTouch = nullptr;
decltype(SetStatusDialogFileName)* setFileName = nullptr;
decltype(GetStatusDialogBoxEvent)* getEvent = nullptr;
decltype(WaitForStatusDialogCancel)* waitForCancel = nullptr;
decltype(CloseStatusDialogBox)* closeStatus = nullptr;
decltype(GetStatusDialogBoxTopLeft)* getTopLeft = nullptr;
decltype(SetStatusDialogBoxTopLeft)* setTopLeft = nullptr;

HWND ownWindow = nullptr; // of this thread, never pumped

template <typename Function> void Resolve(Function*& entry, const char* name) {
    entry = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

bool LoadLibraryExports() {
    library = LoadLibraryA("catsvc.dll");
    if (library == nullptr) return false;
    Resolve(openStatus, "OpenStatusDialogBox");
    Resolve(updateStatus, "UpdateStatusDialogBox");
    Resolve(setDontTouch, "SetStatusDialogDontTouchMessage");
    Resolve(setFileName, "SetStatusDialogFileName");
    Resolve(getEvent, "GetStatusDialogBoxEvent");
    Resolve(waitForCancel, "WaitForStatusDialogCancel");
    Resolve(closeStatus, "CloseStatusDialogBox");
    Resolve(getTopLeft, "GetStatusDialogBoxTopLeft");
    Resolve(setTopLeft, "SetStatusDialogBoxTopLeft");
    return openStatus && updateStatus && setDontTouch && setFileName && getEvent && waitForCancel && closeStatus &&
           getTopLeft && setTopLeft;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = StepLimitMs) {
    for (DWORD waited = 0; waited <= limitMs; waited += PollMs) {
        if (condition()) return true;
        Sleep(PollMs);
    }
    return condition();
}

DWORD WINAPI RunCall(LPVOID call) {
    (*static_cast<const std::function<void()>*>(call))();
    return 0;
}

// Runs `call` on a thread of its own: true when it has returned within the step limit. Meanwhile
// this thread pumps no messages, so a call that waited for one of this thread's windows would not.
bool Returns(const std::function<void()>& call) {
    HANDLE worker = CreateThread(nullptr, 0, RunCall, const_cast<std::function<void()>*>(&call), 0, nullptr);
    if (worker == nullptr) return false;
    // A call that never returns leaves its thread behind: the check fails and the test goes on.
    bool returned = WaitForSingleObject(worker, StepLimitMs) == WAIT_OBJECT_0;
    CloseHandle(worker);
    return returned;
}

// The hold of ReturnsWhileWindowHeld: the window's thread waits in its own message retrieval
// until `holdRelease` is set, having set `holdTaken`.
HANDLE holdTaken = nullptr, holdRelease = nullptr;

LRESULT CALLBACK HoldInRetrieval(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && holdRelease != nullptr) {
        SetEvent(holdTaken);
        WaitForSingleObject(holdRelease, 2 * StepLimitMs);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs `call` on a thread of its own while the thread of `window` is held still: true when the
// call returns all the same, so it never waits for the window to answer. The thread is held
// inside its message retrieval (a hook that waits), where it holds no lock that the call could
// need, as a thread suspended at any instruction might (the heap's, in the middle of a paint).
bool ReturnsWhileWindowHeld(HWND window, const std::function<void()>& call) {
    holdTaken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    holdRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, HoldInRetrieval, nullptr,
                                   GetWindowThreadProcessId(window, nullptr));
    bool held = hook != nullptr && PostMessageA(window, WM_NULL, 0, 0) &&
                WaitForSingleObject(holdTaken, StepLimitMs) == WAIT_OBJECT_0;
    bool returned = false;
    if (held) {
        HANDLE worker = CreateThread(nullptr, 0, RunCall, const_cast<std::function<void()>*>(&call), 0, nullptr);
        returned = worker != nullptr && WaitForSingleObject(worker, StepLimitMs) == WAIT_OBJECT_0;
        SetEvent(holdRelease);
        if (worker != nullptr) {
            WaitForSingleObject(worker, StepLimitMs); // once the window runs again, a waiting call ends
            CloseHandle(worker);
        }
    }
    SetEvent(holdRelease);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    HANDLE taken = holdTaken, release = holdRelease;
    holdRelease = nullptr;
    holdTaken = nullptr;
    CloseHandle(taken);
    CloseHandle(release);
    return returned;
}

// Every visible status window of this process (a dialog with the message control).
struct StatusSearch {
    int count;
    HWND found;
};
BOOL CALLBACK MatchStatus(HWND window, LPARAM parameter) {
    StatusSearch* search = reinterpret_cast<StatusSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (owner == GetCurrentProcessId() && IsWindowVisible(window) && strcmp(className, "#32770") == 0 &&
        GetDlgItem(window, IDC_STATUS_MESSAGE) != nullptr) {
        ++search->count;
        search->found = window;
    }
    return TRUE;
}
StatusSearch StatusWindows() {
    StatusSearch search = {0, nullptr};
    EnumWindows(MatchStatus, reinterpret_cast<LPARAM>(&search));
    return search;
}
HWND StatusWindow() { return StatusWindows().found; }

std::string Text(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}
std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
LRESULT ProgressPosition(HWND dialog) { return SendDlgItemMessageA(dialog, IDC_STATUS_PROGRESS, PBM_GETPOS, 0, 0); }
RECT WindowRect(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}
std::string TopLeft() {
    char buffer[StatusTopLeftSize] = "stale";
    char* answer = getTopLeft(buffer);
    return answer == buffer ? buffer : "<another buffer>";
}
std::string Pair(long x, long y) { return std::to_string(x) + "," + std::to_string(y); }

// Waits until the window has handled everything posted to it so far: an update of the count
// goes behind the requests before it, and shows when they are done.
bool Settled(HWND dialog, LONG count) {
    updateStatus(count);
    std::string line = std::to_string(count) + " out of ";
    return WaitUntil([&] { return ItemText(dialog, IDC_STATUS_COUNT).compare(0, line.size(), line) == 0; });
}

// The icon the animated control shows now.
HICON AnimationFrame(HWND dialog) {
    return reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_STATUS_ANIMATION, STM_GETICON, 0, 0));
}

// A press and release of the left button where the cursor is, as the mouse gives them.
void ClickWhereTheCursorIs() {
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

// The first window: centred, topmost, the message form, no progress bar for a total of 0, the
// animation running; closing it takes the window at once and a second close finds none.
void FirstWindowOpensCentred() {
    Check(getEvent() == StatusClosed && closeStatus() == 0, "before any open the state is closed and Close finds nothing");
    LONG opened = -1;
    bool returned = Returns([&] { opened = openStatus(ownWindow, "", 0, 0); });
    CheckEqual(opened, StatusRunning, "OpenStatusDialogBox answers 0 (running)");
    Check(returned, "and returns although the owner window's thread never pumps its messages");
    HWND dialog = StatusWindow();
    if (!Check(dialog != nullptr, "a status window shows")) return;
    Check(Text(dialog) == DefaultTitle, "an empty title leaves the caption \"Convert Status\"");
    Check((GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, "the window is topmost");
    Check(GetWindow(dialog, GW_OWNER) == nullptr && GetWindowThreadProcessId(dialog, nullptr) != GetCurrentThreadId(),
          "it has no owner and runs on a thread of its own");
    RECT rect = WindowRect(dialog);
    long width = rect.right - rect.left, height = rect.bottom - rect.top;
    Check(rect.left == (GetSystemMetrics(SM_CXSCREEN) - width) / 2 && rect.top == (GetSystemMetrics(SM_CYSCREEN) - height) / 3,
          "the first window is centred across and a third of the way down the screen");
    Check(!Visible(dialog, IDC_STATUS_PROGRESS) && ItemText(dialog, IDC_STATUS_COUNT).empty(),
          "a total of 0 hides the progress bar and leaves the count line empty");
    Check(ItemText(dialog, IDC_STATUS_MESSAGE) == DontTouchText, "the message asks the user not to touch mouse and keyboard");
    Check(Visible(dialog, IDC_STATUS_MESSAGE) && Visible(dialog, IDC_STATUS_ANIMATION) && !Visible(dialog, IDCANCEL) &&
              !Visible(dialog, IDC_STATUS_ICON) && ItemText(dialog, IDC_STATUS_FILE).empty(),
          "it opens with the message and the animated icon, Cancel and its icon hidden, no file");
    HICON first = AnimationFrame(dialog);
    Check(WaitUntil([&] { return AnimationFrame(dialog) != first; }, 1000) &&
              WaitUntil([&] { return AnimationFrame(dialog) == first; }, 1000),
          "the animated icon alternates between two frames");

    // Keys meant for the user's software must not end or cancel the window, nor may the hidden
    // Cancel button be pressed.
    PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    Check(Settled(dialog, 1) && getEvent() == StatusRunning && IsWindowVisible(dialog),
          "Enter, Esc, a click of the hidden Cancel and WM_CLOSE leave it running and open");
    CheckEqual(long(ProgressPosition(dialog)), 1, "an update moves the hidden progress bar too");
    Check(ItemText(dialog, IDC_STATUS_COUNT) == "1 out of 0 Files Processed...", "and writes the count line with the total 0");

    LONG closed = 0;
    returned = Returns([&] { closed = closeStatus(); });
    Check(closed != 0, "CloseStatusDialogBox answers nonzero with a window open");
    Check(!IsWindow(dialog) && getEvent() == StatusClosed && StatusWindow() == nullptr,
          "when it returns the window is gone and the state is closed (2)");
    Check(TopLeft() == Pair(rect.left, rect.top), "the position kept is where the window was");
    Check(returned && closeStatus() == 0, "a second close finds no window and answers 0");
}

// A title, a total and a count; updates, the file line and both forms; Cancel pressed with the
// mouse where the window put it; the position kept across a close and a reopen.
void ClientDrivesTheWindow() {
    setTopLeft(120, 80);
    CheckEqual(openStatus(ownWindow, "Converting Designs", 10, 3), StatusRunning, "open with a title, 10 files, 3 done");
    HWND dialog = StatusWindow();
    if (!Check(dialog != nullptr && Text(dialog) == "Converting Designs", "the caption is the title given")) return;
    RECT rect = WindowRect(dialog);
    Check(rect.left == 120 && rect.top == 80, "it opens at the position set before");
    Check(Visible(dialog, IDC_STATUS_PROGRESS) && ItemText(dialog, IDC_STATUS_COUNT) == "3 out of 10 Files Processed..." &&
              ProgressPosition(dialog) == 3 &&
              SendDlgItemMessageA(dialog, IDC_STATUS_PROGRESS, PBM_GETRANGE, FALSE, 0) == 10,
          "the count line, and the progress bar from 0 to 10 at 3");

    Check(ReturnsWhileWindowHeld(dialog,
                                 [&] {
                                     updateStatus(7);
                                     setFileName("C:\\Designs\\Roses & Leaves.pes");
                                 }),
          "update and file name return at once, while the window cannot answer");
    Check(WaitUntil([&] {
              return ItemText(dialog, IDC_STATUS_COUNT) == "7 out of 10 Files Processed..." && ProgressPosition(dialog) == 7 &&
                     ItemText(dialog, IDC_STATUS_FILE) == "C:\\Designs\\Roses & Leaves.pes";
          }),
          "the window shows 7 out of 10 with the bar at 7, and the file line");

    Check(ReturnsWhileWindowHeld(dialog, [&] { setDontTouch(0); }),
          "SetStatusDialogDontTouchMessage(0) returns at once, while the window cannot answer");
    Check(WaitUntil([&] {
              return Visible(dialog, IDCANCEL) && Visible(dialog, IDC_STATUS_ICON) && !Visible(dialog, IDC_STATUS_MESSAGE) &&
                     !Visible(dialog, IDC_STATUS_ANIMATION);
          }),
          "the Cancel form: Cancel and its icon shown, the message and the animated icon hidden");
    RECT cancel = WindowRect(GetDlgItem(dialog, IDCANCEL));
    POINT cursor = {};
    Check(WaitUntil([&] {
              GetCursorPos(&cursor);
              return abs(cursor.x - (cancel.left + cancel.right) / 2) <= 1 && abs(cursor.y - (cancel.top + cancel.bottom) / 2) <= 1;
          }),
          "the mouse is moved to the middle of Cancel");
    Check(WaitUntil([&] { return GetForegroundWindow() == dialog; }), "the window takes the focus");

    CheckEqual(getEvent(), StatusRunning, "nothing is cancelled before the click");
    ClickWhereTheCursorIs();
    Check(WaitUntil([&] { return getEvent() == StatusCancelled; }), "a mouse click on Cancel makes the state 1");
    waitForCancel(200);
    Check(IsWindowVisible(dialog) && getEvent() == StatusCancelled, "the window stays open and the state stays 1");
    updateStatus(8);
    setDontTouch(1);
    Check(WaitUntil([&] { return Visible(dialog, IDC_STATUS_MESSAGE) && !Visible(dialog, IDCANCEL); }) &&
              Settled(dialog, 9) && getEvent() == StatusCancelled,
          "back to the message form, updates leave the state 1");

    // The window is moved by the user; a close keeps where it went, a reopen goes there.
    SetWindowPos(dialog, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Check(closeStatus() != 0 && !IsWindow(dialog) && getEvent() == StatusClosed, "close after Cancel: gone, state 2");
    Check(TopLeft() == "200,150", "GetStatusDialogBoxTopLeft answers where the window was moved to");
    Check(Returns([&] {
              updateStatus(5);
              setFileName("late.pes");
              setDontTouch(0);
          }) && StatusWindow() == nullptr && getEvent() == StatusClosed,
          "update, file name and form calls without a window do nothing");

    CheckEqual(openStatus(nullptr, "Again", 5, 0), StatusRunning, "a reopen answers 0, the earlier Cancel forgotten");
    dialog = StatusWindow();
    if (!Check(dialog != nullptr, "the window shows again")) return;
    rect = WindowRect(dialog);
    Check(rect.left == 200 && rect.top == 150, "the reopened window is where the last one closed");
    Check(ItemText(dialog, IDC_STATUS_FILE).empty() && ItemText(dialog, IDC_STATUS_COUNT) == "0 out of 5 Files Processed..." &&
              Visible(dialog, IDC_STATUS_MESSAGE) && !Visible(dialog, IDCANCEL),
          "it starts afresh: no file, its own count, the message form");
    Check(Settled(dialog, 2) && ItemText(dialog, IDC_STATUS_FILE).empty(), "the name sent while closed does not show in it");

    // A second open while one is open: still one window, with the new title.
    CheckEqual(openStatus(nullptr, "Second", 0, 0), StatusRunning, "opening again while open answers 0");
    StatusSearch windows = StatusWindows();
    Check(windows.count == 1 && Text(windows.found) == "Second" && !IsWindow(dialog),
          "the earlier window is closed, one window with the new title shows");
    Check(closeStatus() != 0 && closeStatus() == 0, "one close ends it");
}

// Positions and titles at their limits.
void LimitsAreKept() {
    setTopLeft(5000, -3000);
    CheckEqual(openStatus(nullptr, std::string(150, 'T').c_str(), 2, 0), StatusRunning, "open with a 150-character title");
    HWND dialog = StatusWindow();
    if (!Check(dialog != nullptr, "the window shows")) return;
    CheckEqual(long(Text(dialog).size()), 99, "the title is cut to 99 characters");
    RECT rect = WindowRect(dialog);
    Check(rect.left >= 0 && rect.top >= 0 && rect.right <= GetSystemMetrics(SM_CXSCREEN) &&
              rect.bottom <= GetSystemMetrics(SM_CYSCREEN),
          "a position off the screen is pulled onto it");
    closeStatus();
    Check(TopLeft() == Pair(rect.left, rect.top), "and that place is kept");
    setTopLeft(StatusUnplaced, 700);
    openStatus(nullptr, "", 0, 0);
    dialog = StatusWindow();
    rect = WindowRect(dialog);
    Check(dialog != nullptr && rect.left == (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2,
          "x -100 set by the client centres the window again");
    closeStatus();
    Check(getTopLeft(nullptr) == nullptr, "GetStatusDialogBoxTopLeft without a buffer answers null");
}

// The client frees the library while the window is open: the window's thread keeps the library
// loaded until it ends, and lets it go when the window closes.
void LibraryOutlivesItsClient() {
    if (!Check(openStatus(nullptr, "Held", 0, 0) == StatusRunning, "open before the client frees the library")) return;
    HWND dialog = StatusWindow();
    FreeLibrary(library);
    HICON first = AnimationFrame(dialog);
    Check(GetModuleHandleA("catsvc.dll") != nullptr && IsWindow(dialog), "the library stays loaded while the window is open");
    Check(WaitUntil([&] { return AnimationFrame(dialog) != first; }, 1000), "and its window still animates");
    if (!Check(LoadLibraryExports(), "the client loads the library again")) return;
    Check(closeStatus() != 0 && !IsWindow(dialog), "the same window closes");
    FreeLibrary(library);
    Check(GetModuleHandleA("catsvc.dll") == nullptr, "freed by the client once more, the library is unloaded");
}

} // namespace

int main() {
    if (!Check(LoadLibraryExports(), "catsvc.dll loads by name and exports the nine status functions by name")) return Finish();
    // A window of the client's own, which it never lets its messages through.
    ownWindow = CreateWindowExA(0, "STATIC", "client", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    FirstWindowOpensCentred();
    ClientDrivesTheWindow();
    LimitsAreKept();
    LibraryOutlivesItsClient();
    DestroyWindow(ownWindow);
    return Finish();
}
