// Expands arbitrary bytes as a HUS section (never past the output room or the input), and checks
// that compressing them and expanding the result gives them back.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "formats/hus_coder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t room = 4096;
    uint8_t* output = static_cast<uint8_t*>(malloc(room));
    size_t produced = 0;
    bool complete = false;
    HusExpand(data, size, 0, output, room, &produced, &complete);
    if (produced > room) abort();

    size_t packedRoom = size * 2 + 64;
    uint8_t* packed = static_cast<uint8_t*>(malloc(packedRoom));
    size_t packedLength = 0;
    if (!HusCompress(data, size, packed, packedRoom, &packedLength)) abort();
    uint8_t* back = static_cast<uint8_t*>(malloc(size + 1));
    HusExpand(packed, packedLength, 0, back, size + 1, &produced, &complete);
    if (!complete || produced != size || memcmp(back, data, size) != 0) abort();
    free(back);
    free(packed);
    free(output);
    return 0;
}
