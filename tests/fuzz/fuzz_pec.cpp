// Feeds arbitrary bytes to the PEC reader: it must answer a design or a result code, never crash
// or read outside the bytes.
#include <stdint.h>
#include <stdlib.h>

#include "design/frame.h"
#include "design/pec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t result = -1;
    Design* design = ReadPecDesign(data, data + size, &result);
    if ((design == nullptr) == (result == ResultOk)) abort();
    if (design != nullptr) {
        if (design->recordCount > design->capacity || design->info.colourCount > 64) abort();
        FreeDesign(design);
    }
    return 0;
}
