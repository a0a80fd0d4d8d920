// Expands arbitrary bytes as a HUS section (never past the output room or the input), checks that
// three sections of them decoded side by side come out as decoded one by one, and that
// compressing them and expanding the result gives them back.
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

    // The section offsets of a HUS header (bytes 20, 24 and 28) when there is one, as the reader
    // takes them; else the input from its start, a third and half way.
    size_t offsets[3] = {0, size / 3, size / 2};
    if (size >= 32)
        for (int s = 0; s < 3; ++s)
            offsets[s] = data[20 + 4 * s] | data[21 + 4 * s] << 8 | data[22 + 4 * s] << 16 |
                         size_t(data[23 + 4 * s]) << 24;
    uint8_t* sections = static_cast<uint8_t*>(malloc(3 * room));
    uint8_t* const starts[3] = {sections, sections + room, sections + 2 * room};
    size_t sideBySide[3];
    bool sideComplete[3];
    HusExpandSections(data, size, offsets, starts, room, sideBySide, sideComplete);
    for (int s = 0; s < 3; ++s) {
        HusExpand(data, size, offsets[s], output, room, &produced, &complete);
        if (sideBySide[s] != produced || sideComplete[s] != complete ||
            memcmp(starts[s], output, produced) != 0)
            abort();
    }
    free(sections);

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
