// Feeds arbitrary bytes to the PES reader (card data and objects) and to the object-only loader:
// each must answer a design or a result code, never crash or read outside the bytes.
#include <stdint.h>
#include <stdlib.h>

#include <initializer_list>

#include "design/frame.h"
#include "formats/pes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool objects : {false, true}) {
        forceObjectView = objects;
        int32_t result = -1;
        Design* design = ReadPesDesign(data, data + size, nullptr, &result);
        if ((design == nullptr) == (result == ResultOk)) abort();
        if (design != nullptr && design->recordCount > design->capacity) abort();
        FreeDesign(design);
    }
    forceObjectView = false;
    int32_t result = -1;
    Design* design = ReadPesObjects(data, data + size, &result);
    if ((design == nullptr) == (result == ResultOk)) abort();
    FreeDesign(design);
    return 0;
}
