// The batch status dialog ("Batch Status"): the one progress window of every long batch of the
// catalog program, polled between items for a Cancel, and the sound played when a batch ends.
// One dialog at a time for the whole process. A batch runs:
//   OpenBatchStatus(owner, title, items, 0);
//   for each item: PollBatchStatus() == BatchCancelled stops; work; UpdateBatchStatus(done);
//   CloseBatchStatus(); PlayBatchEndSound(); the summary.
#pragma once

#include <windows.h>

#include <stdint.h>

// What PollBatchStatus answers.
enum BatchCancelState : int32_t {
    BatchRunning = 0,   // go on
    BatchCancelled = 1, // "Cancel" was pressed (or there is no dialog)
    BatchConfirmed = 2, // the dialog's OK command (Enter) was given
};

// The animation's timer: every tick swaps the dialog's icon.
enum : UINT_PTR { BatchStatusTimer = 6001 };

// Opens the dialog over `owner` (the main window), titled `title` when it is not empty, for
// `total` items with `count` done; disables the owner. False when the dialog cannot be made (or
// one is open already: it stays as it was).
bool OpenBatchStatus(HWND owner, const char* title, int32_t total, int32_t count);
// Shows `count` items done: the status line and the progress bar.
void UpdateBatchStatus(int32_t count);
// Takes the dialog's waiting messages (and paint messages) until none is left or Cancel/OK was
// given; answers the cancel state, BatchCancelled when no dialog is open.
int32_t PollBatchStatus();
// The line a batch's summary ends with when the batch was cancelled, by Cancel in the status
// dialog or by Cancel at a failure: what came after the last item counted was never looked at.
extern const char BatchCancelledLine[];
// Shows a batch's summary `text` in a message box captioned `title` with `icon` (an MB_ICON...
// flag or 0), followed by BatchCancelledLine when `cancelled`.
void ShowBatchSummary(HWND owner, const char* text, const char* title, UINT icon, bool cancelled);
// Enables the owner again and destroys the dialog. Nothing when none is open.
void CloseBatchStatus();
// The open dialog, or null.
HWND BatchStatusWindow();

// When the setting "Play Sounds" is YES, starts "wren.wav" from the program's folder playing and
// returns at once; whether it plays is not looked at. Answers whether the setting asked for it.
bool PlayBatchEndSound();
