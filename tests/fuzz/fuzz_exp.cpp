// Feeds arbitrary bytes to the EXP reader: it must answer a design or a result code, never crash
// or read outside the bytes. A design it reads is written again and the output read back.
#include <stdint.h>
#include <stdlib.h>

#include "design/frame.h"
#include "formats/exp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t result = -1;
    Design* design = ReadExpDesign(data, data + size, &result);
    if ((design == nullptr) == (result == ResultOk)) abort();
    if (design == nullptr) return 0;
    if (design->recordCount > design->capacity || design->info.colourCount > 100) abort();
    if (size_t(design->stitchCount) > size / 2) abort();
    int32_t stitches = design->stitchCount;
    TrimDesign(design);
    OutputBuffer out;
    if (out.Open() && WriteExpDesign(design, "fuzz", &out, nullptr) == ResultOk && !out.Overflowed()) {
        Design* back = ReadExpDesign(out.Data(), out.Data() + out.Size(), &result);
        // Moved to the centre of its extents, a design near the coordinate limit may pass it.
        if (back == nullptr && result != ResultErrorReadingFile) abort();
        if (back != nullptr && back->stitchCount != stitches) abort();
        FreeDesign(back);
    }
    FreeDesign(design);
    return 0;
}
