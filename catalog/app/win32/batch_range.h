// The frame of the tools that work on a range of the catalog's designs, counted one design per
// page: the range preset from the current view, the "Batch Process" dialog that confirms or
// changes it, and the loop that hands each design number to the tool's worker inside the batch
// status dialog. A tool runs:
//   int32_t from, to, mode;
//   FindDesignRange(&from, &to, &mode);
//   bool ran = RunDesignBatch(window, "PES Fit Hoop", GetPageCount(), true, from, to, Worker, &counters);
//   RestoreDesignView(mode);
//   if (ran) { PlayBatchEndSound(); the page redrawn; the summary }
// and its worker finds the design's file with GetDesignPath(number, path).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "app/batch_range.h"

// What the "Batch Process" dialog shows and gives back. The smallest design number is 1.
struct BatchRequest {
    const char* title;  // the dialog's caption when not null or empty
    int32_t count;      // designs offered by "&All"
    bool presetFiles;   // opens with "&Files" chosen instead of "&All"
    int32_t from, to;   // the range, 1 .. count
};

// Shows "Batch Process" for `request`; on OK the chosen range is in request.from and .to (all of
// them when "&All" was chosen) and the answer is true. False on Cancel, nothing changed.
bool BatchProcessDialog(HWND owner, BatchRequest& request);

// The range a tool is offered: the selected design, or the designs of the current page up to its
// first cell without a file, as design numbers of the actual-size numbering. `viewMode` gets the
// view mode to give back to RestoreDesignView. A Summary view is switched to the actual-size
// layout and the catalog numbered again (the page is not redrawn).
void FindDesignRange(int32_t* from, int32_t* to, int32_t* viewMode);
// After the batch: the summary layout again, numbered again, when `viewMode` was Summary.
void RestoreDesignView(int32_t viewMode);

// Offers designs 1 .. `count` in "Batch Process" with the range `from` .. `to` (a `from` below 1
// is 1, a `to` below 1 is `count`); when confirmed, calls `worker`(number, data) for each number of
// the range inside the batch status dialog titled `title`, until Cancel is pressed there. False
// when `count` is 0 or the dialog was cancelled; true once it was confirmed, even if the run was
// cancelled part-way. `results` (may be null) gets how many designs were worked and the count of
// each result code they answered; all 0 when nothing ran.
bool RunDesignBatch(HWND owner, const char* title, int32_t count, bool presetFiles, int32_t from, int32_t to,
                    DesignWorker worker, void* data, BatchResults* results = nullptr);

// The file of design `number` (1 .. page count of the actual-size numbering); false when none.
// `path` holds SettingPathSize characters.
bool GetDesignPath(int32_t number, char* path);
