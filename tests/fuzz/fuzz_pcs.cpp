// Feeds arbitrary bytes to the PCS-family reader as each of its three types: it must answer a
// design or a result code, never crash or read outside the bytes.
#include <stdint.h>
#include <stdlib.h>

#include "design/frame.h"
#include "formats/pcs.h"

static const FileTypeId Types[] = {FileTypePcs, FileTypePcd, FileTypePcq};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (FileTypeId type : Types) {
        int32_t result = -1;
        Design* design = ReadPcsFamilyDesign(data, data + size, type, &result);
        if ((design == nullptr) == (result == ResultOk)) abort();
        if (design != nullptr) {
            if (design->recordCount > design->capacity || design->info.colourCount > 100 ||
                design->fileType != type)
                abort();
            FreeDesign(design);
        }
    }
    return 0;
}
