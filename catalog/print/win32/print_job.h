// The print job of the File menu's print commands: the printer dialog, the view switched to the
// printer, the "Printing Catalog" status window with its Cancel button, and the page loop that
// composes each page on the printer the way the screen page is composed.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "print/view_state.h"

// What is printed; the view mode of the view during the job.
enum PrintKind : int32_t { PrintSummaryPages = 1, PrintActualSizePages = 2, PrintContentsPages = 3 };

// Draws page `page` (1-based) of `view` on `dc`, for which the view's device fields are set.
using PrintedPageComposer = void (*)(HDC dc, ViewState& view, int32_t page);

// Shows the printer dialog: for summary and actual-size pages the program's own template with
// the "Print Resolution" track bar, for the table of contents the system's. `from` and `to` come
// in as the range shown (from below 1 becomes 1, to of 0 or less the page count) and go out as
// the range to print; `presetPages` opens with "Pa&ges" chosen. Keeps the chosen printer and
// copies its paper size into `view`. The printer device context (the caller deletes it), or null
// when the dialog was cancelled or failed.
HDC ShowPrintDialog(HWND owner, ViewState& view, int32_t kind, int32_t pageCount, int32_t* from, int32_t* to,
                    int32_t presetPages, int32_t* copies, int32_t* collate);

// The saved Print Resolution, 1 (High) to 6 (Low): PageSetup "Print Quality".
int32_t GetPrintQuality();

// The abort procedure of the job: moves the message queue along (status window messages to the
// status window) until it is empty or the job is cancelled. FALSE once cancelled.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);

// Prints pages of `view` as `kind` under the title `documentName` (its first 29 characters). The
// owner is disabled during the job and enabled again, the view back on the screen, whatever
// happens. Answers 0, 12 when the dialog gives no printer, or the code of the printer call that
// failed (19 SetAbortProc, 17 StartDoc, 20 StartPage, 22 EndPage, 23 EndDoc). A cancelled job is
// aborted at the spooler and answers 0.
int32_t PrintCatalog(HWND owner, ViewState& view, int32_t kind, const char* documentName, int32_t pageCount,
                     int32_t presetPages, int32_t from, int32_t to, PrintedPageComposer compose);

// True from the printer's set-up to the end of the clean-up of a job. While it is, nothing may
// compose the screen page or switch the view back to the screen: the view belongs to the printer.
bool PrintJobRunning();
