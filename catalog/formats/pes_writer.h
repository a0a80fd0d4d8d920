// The PES writer: a version-1 PES file whose object stream holds one stitch object (CEmbOne) made
// of CSewSeg segments, followed by the same design as PEC card data.
#pragma once

#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"
#include "pes.h"

// Writes the class tags of one object stream: the first object of a class gets 0xFFFF, schema 0
// and the class name; later ones 0x8000 | the class's index. Indices count as PesTagReader's do.
class PesClassTagWriter {
  public:
    void Reset();
    // Writes the tag of an object of `type` (PesSewSeg .. PesPunch); other types write nothing.
    void Write(OutputBuffer* out, PesObjectType type);

  private:
    int32_t index_[PesTypeCount] = {};
    int32_t counter_ = 0;
};

// Writes the trimmed design's segments and colour table at the buffer's position, points relative
// to the extents' left and bottom. Answers the number of segments, or -1 (nothing written) when
// the design has more than 64 colour blocks.
int32_t WritePesSegments(OutputBuffer* out, const Design* design, PesClassTagWriter* tags);

// Writer of type 2: the design centred in its canvas hoop, then its card data under `label`.
// Answers 0, or 6 when the design has more than 64 colour blocks or the PEC writer has no
// memory; the frame then makes no file. `path` is not used.
int32_t WritePesDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
