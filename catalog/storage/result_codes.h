// Result codes of readers, writers, bitmaps, printing and the file and archive operations under
// them; 0 is success. The messages are the frame's (ResultMessage).
#pragma once

#include <stdint.h>

// Result codes of readers, writers, bitmaps and printing; 0 is success.
enum ResultCode : int32_t {
    ResultOk = 0,
    ResultNotDib = 1,
    ResultFileNotFound = 2,
    ResultUnknownFileType = 3,
    ResultCorruptedFile = 4,
    ResultErrorReadingFile = 5,
    ResultNoMemory = 6,
    ResultReadFailed = 7,
    ResultWriteFailed = 8,
    ResultLockFailed = 9,
    ResultOpenFailed = 10,
    ResultPaletteFailed = 11,
    ResultNoDc = 12,
    ResultDdbFailed = 13,
    ResultStretchBltFailed = 14,
    ResultStretchDibFailed = 15,
    ResultSetDibToDeviceFailed = 16,
    ResultStartDocFailed = 17,
    ResultNoGdiModule = 18,
    ResultSetAbortProcFailed = 19,
    ResultStartPageFailed = 20,
    ResultNewFrameFailed = 21,
    ResultEndPageFailed = 22,
    ResultEndDocFailed = 23,
    ResultSetDibBitsFailed = 24,
    ResultInvalidHandle = 25,
    ResultDibCallFailed = 26,
    ResultWrongSignature = 27,
    ResultReadPastEnd = 28,
    ResultNoStitchStart = 29,
    ResultReadingError = 30,
    ResultObjectBased = 31,
    ResultUnused32 = 32,
    ResultDibGeneralError = 33,
};
