// The status window of catsvc.dll that the outside opener shows while it drives the user's
// embroidery software: a topmost "Convert Status" window on a thread of its own, with the
// "do not touch" message or a Cancel button, a count line, a progress bar and the file line.
// The nine functions are exported by name (catsvc.def) and may be called from any one client
// thread, which need not pump messages: they post to the window and never wait on it for more
// than the bounded open and close.
#pragma once

#include <windows.h>

#ifndef RC_INVOKED
#ifdef __cplusplus
extern "C" {
#endif

// What GetStatusDialogBoxEvent answers.
enum { StatusRunning = 0, StatusCancelled = 1, StatusClosed = 2 };
// The x of a position that was never set: the window opens centred across and a third down.
enum { StatusUnplaced = -100 };
// Bytes GetStatusDialogBoxTopLeft writes at most ("-2147483648,-2147483648" and the end).
enum { StatusTopLeftSize = 24 };

// Shows the window (one per process; one that is open is closed first) with `title` (the
// resource's "Convert Status" when empty; cut to 99 characters), and with `total` above 0 the
// count line and the progress bar at `count`. `owner` is kept but not used. Waits until the window
// shows (10 seconds at most): answers its state, StatusRunning, or StatusClosed when no window came.
LONG WINAPI OpenStatusDialogBox(HWND owner, const char* title, LONG total, LONG count);
// The count line becomes "<count> out of <total> Files Processed..." and the progress bar's position
// `count`. Nothing without a window, as for the next two.
void WINAPI UpdateStatusDialogBox(LONG count);
// `flag` nonzero: the message asking the user not to touch mouse and keyboard, with the animated
// icon. Zero: the Cancel button with its icon; the mouse moves onto Cancel and the window takes
// the focus. Cancel counts only while it shows.
void WINAPI SetStatusDialogDontTouchMessage(LONG flag);
// The file line shows `text` (a copy is taken).
void WINAPI SetStatusDialogFileName(const char* text);
// StatusRunning, StatusCancelled after the user's Cancel (the window stays), StatusClosed after
// CloseStatusDialogBox (and before the first open).
LONG WINAPI GetStatusDialogBoxEvent(void);
// Sleeps `milliseconds`: the client's pause between two polls of GetStatusDialogBoxEvent.
void WINAPI WaitForStatusDialogCancel(DWORD milliseconds);
// Asks the window to close and waits until it is gone and its position kept (10 seconds at most).
// Answers nonzero when the request reached the window, 0 when no window was open.
LONG WINAPI CloseStatusDialogBox(void);
// Writes the position the next window opens at as "x,y" into `buffer` (StatusTopLeftSize bytes);
// answers `buffer`. After a close it is where the window was.
char* WINAPI GetStatusDialogBoxTopLeft(char* buffer);
// The position the next window opens at (x StatusUnplaced: centred). A position off every screen
// is pulled onto the nearest one when the window opens.
void WINAPI SetStatusDialogBoxTopLeft(LONG x, LONG y);

#ifdef __cplusplus
}
#endif
#endif

// Resource and control numbers. Its icons are the search window's two frames (settings_dialogs.h).
#define IDD_CONVERT_STATUS 105
#define IDC_STATUS_COUNT 1004
#define IDC_STATUS_PROGRESS 1007
#define IDC_STATUS_MESSAGE 1010
#define IDC_STATUS_FILE 1016
#define IDC_STATUS_ANIMATION 1017
#define IDC_STATUS_ICON 1036
