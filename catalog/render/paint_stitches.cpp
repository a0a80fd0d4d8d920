#include "render/paint_stitches.h"

#include "render/pes_objects.h"

void PaintStitches(StitchCanvas* canvas, const Design* design, bool detail, bool border, bool singleColour) {
    if (design == nullptr) return;
    // Object-based PES designs have no record array: they keep the file's bytes and are drawn
    // from their objects, which draw their own border. A failure there ends only that drawing.
    if (design->records == nullptr) {
        const ByteSource& source = design->source;
        if (design->fileType == FileTypePes && source.start != nullptr && source.end > source.start)
            DrawPesObjects(canvas, source.start, source.end, detail, border, singleColour);
        return;
    }
    PaintStitchRecords(canvas, design, detail, border, singleColour);
}
