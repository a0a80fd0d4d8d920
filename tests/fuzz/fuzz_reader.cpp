// Feeds arbitrary bytes to the readers of the file types WREN_FUZZ_TYPES names, taken from the
// type table: each must answer a design or a result code, never crash or read outside the bytes,
// and answer no more than the bytes can hold. A design of a type whose own writer keeps every
// stitch is written again and the output read back.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "design/threads.h"
#include "design/type_handlers.h"

namespace {

const FileTypeId Types[] = {WREN_FUZZ_TYPES};

// What a design read from `size` bytes may hold beyond its colour list, which its colour
// numbering limits.
struct Limits {
    FileTypeId type;
    size_t header, record; // at most (size - header) / record stitches; record 0 for no bound
    bool nearOrigin;       // the extents stay within 32000 of the origin
    bool writtenBack;      // written by its own writer, it reads back with the same stitches
};

const Limits TypeLimits[] = {
    {FileTypeDst, 512, 3, false, true},
    {FileTypeExp, 0, 2, false, true},
    {FileTypeXxx, 0, 0, true, false},
};

Limits LimitsOf(FileTypeId type) {
    for (const Limits& limits : TypeLimits)
        if (limits.type == type) return limits;
    return Limits{type, 0, 0, false, false};
}

void Check(FileTypeId type, const uint8_t* data, size_t size) {
    BytesReader read = TypeHandlerOf(type).read;
    Limits limits = LimitsOf(type);
    int32_t result = -1;
    Design* design = read(data, data + size, &result);
    if ((design == nullptr) == (result == ResultOk)) abort();
    if (design == nullptr) return;
    if (design->recordCount > design->capacity || design->info.colourCount > ColourNumberingOf(type).colourLimit ||
        design->fileType != type)
        abort();
    if (limits.record > 0 &&
        size_t(design->stitchCount) > (size > limits.header ? (size - limits.header) / limits.record : 0))
        abort();
    const DesignRect& e = design->extents;
    if (limits.nearOrigin && (e.left < -32000 || e.right > 32000 || e.top < -32000 || e.bottom > 32000))
        abort();
    if (limits.writtenBack) {
        int32_t stitches = design->stitchCount;
        TrimDesign(design);
        OutputBuffer out;
        if (out.Open() && TypeHandlerOf(type).write(design, "fuzz", &out, nullptr) == ResultOk &&
            !out.Overflowed()) {
            Design* back = read(out.Data(), out.Data() + out.Size(), &result);
            // Moved to the centre of its extents, a design near the coordinate limit may pass it.
            if (back == nullptr && result != ResultErrorReadingFile) abort();
            if (back != nullptr && back->stitchCount != stitches) abort();
            FreeDesign(back);
        }
    }
    FreeDesign(design);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (FileTypeId type : Types)
        Check(type, data, size);
    return 0;
}
