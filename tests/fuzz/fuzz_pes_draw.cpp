// Feeds arbitrary bytes to the drawing of PES objects, on a small pixel canvas over the PES canvas
// and with and without detail: it must end, never crash or read outside the bytes.
#include <stdint.h>
#include <stdlib.h>

#include "design/frame.h"
#include "render/pes_objects.h"
#include "formats/pixel_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool detail : {false, true}) {
        PixelCanvas canvas;
        if (!canvas.Create(96, 96, 24, nullptr, 0)) abort();
        canvas.SetMapping(DesignRect{0, 0, 2000, 2000}, DesignRect{0, 0, 96, 96});
        int32_t result = DrawPesObjects(&canvas, data, data + size, detail, true, false);
        if (result != ResultOk && result != ResultErrorReadingFile && result != ResultNoMemory) abort();
    }
    return 0;
}
