#include "app/batch_range.h"

#include <string.h>

DesignSpan PresetDesignSpan(int32_t currentPage, int32_t selectedCell, int32_t cellsPerPage,
                            bool (*hasFile)(int32_t index, void* data), void* data) {
    if (cellsPerPage < 1) cellsPerPage = 1;
    DesignSpan span;
    span.start = (currentPage - 1) * cellsPerPage + (selectedCell >= 0 ? selectedCell : 0);
    span.count = 0;
    if (selectedCell >= 0) {
        span.count = 1;
        return span;
    }
    while (span.count < cellsPerPage && hasFile(span.start + span.count, data)) ++span.count;
    return span;
}

int32_t ClampDesignNumber(const char* text, int32_t count, bool* clamped) {
    while (*text == ' ') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= INT32_MAX) value = value * 10 + (*text - '0'); // past that the number is too big anyway
    if (negative) value = -value;
    int64_t kept = value < 1 ? 1 : value > count ? count : value;
    if (count < 1) kept = 1;
    *clamped = kept != value;
    return int32_t(kept);
}

bool SettleBatchRange(int32_t count, int32_t* from, int32_t* to) {
    if (count <= 0) return false;
    if (*from < 1) *from = 1;
    if (*to < 1) *to = count;
    return true;
}

int32_t RunBatchLoop(int32_t from, int32_t to, DesignWorker worker, void* data, const BatchStatusCalls& status,
                     BatchResults* results) {
    if (results != nullptr) memset(results, 0, sizeof(*results));
    int32_t worked = 0;
    for (int32_t number = from; number <= to; ++number) {
        if (status.poll(status.status) == 1) {
            if (results != nullptr) results->cancelled = 1;
            break;
        }
        int32_t code = worker(number, data);
        ++worked;
        if (results != nullptr) {
            results->worked = worked;
            if (code >= 0 && code < BatchResultCodes) ++results->ofCode[code];
        }
        status.update(number - from + 1, status.status);
    }
    return worked;
}
