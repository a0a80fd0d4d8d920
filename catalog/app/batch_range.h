// The arithmetic of a batch over a range of the catalog's designs, counted one design per page
// (design number = page number of the actual-size numbering, 1 .. count): the range offered first,
// the numbers typed into the "Batch Process" dialog, and the loop that hands each design to a
// worker between two polls of the status dialog. No window system here; the dialogs that use it
// live in app/win32/batch_range.h.
#pragma once

#include <stdint.h>

// One design of a batch: its design number and the caller's data, passed on unchanged. Answers a
// result code of the caller's own (0 .. BatchResultCodes - 1 are counted for it, see BatchResults).
typedef int32_t (*DesignWorker)(int32_t number, void* data);

enum : int32_t { BatchResultCodes = 34 }; // the system's result codes 0 .. 33

// What a batch did: the designs handed to the worker, and how many of them answered each code.
// Codes outside 0 .. BatchResultCodes - 1 count only in `worked`.
struct BatchResults {
    int32_t worked;
    int32_t cancelled; // 1 when the poll stopped the batch before the end of its range
    int32_t ofCode[BatchResultCodes];
};

// The designs a batch is offered first, as zero-based catalog indexes of the current numbering:
// the selected cell's design alone, or with no cell selected (-1) the current page's designs from
// its first cell up to the first cell without a file, at most `cellsPerPage`. `hasFile` tells
// whether an index has a file.
struct DesignSpan {
    int32_t start; // index of the first design
    int32_t count; // number of designs, 0 when the page's first cell has none
};
DesignSpan PresetDesignSpan(int32_t currentPage, int32_t selectedCell, int32_t cellsPerPage,
                            bool (*hasFile)(int32_t index, void* data), void* data);

// A number typed into "&from:" or "&to:": the text read as a decimal number (as far as it has
// digits; none reads as 0) and kept within 1 .. count. `clamped` is set when the number read had
// to be changed, so the box must show the answer instead.
int32_t ClampDesignNumber(const char* text, int32_t count, bool* clamped);

// The range a batch starts from: false when there are no designs (count 0); otherwise a `from`
// below 1 becomes 1 and a `to` below 1 becomes count.
bool SettleBatchRange(int32_t count, int32_t* from, int32_t* to);

// The status dialog as the batch loop sees it.
struct BatchStatusCalls {
    int32_t (*poll)(void* status);                 // 1 when Cancel was pressed
    void (*update)(int32_t done, void* status);    // designs done so far
    void* status;
};

// For each number from `from` to `to`: poll (stop when it answers 1), call the worker, update the
// status with the designs done. A `from` above `to` works no design. `results` (may be null) gets
// what was done, counted from 0, and whether the poll cut the range short. Answers the number of designs worked.
int32_t RunBatchLoop(int32_t from, int32_t to, DesignWorker worker, void* data, const BatchStatusCalls& status,
                     BatchResults* results);
