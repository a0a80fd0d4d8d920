// The PEC writer: a design as a PEC block with its colour numbers, stitch stream and thumbnails,
// either as a whole PEC file or as the card data of a PES file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/design.h"
#include "design/frame.h"

// The colour blocks a PEC block (and a PES colour table) has room for: the PES/PEC palette limit.
enum : int32_t { PecColourBlockRoom = 64 };

// PEC colour numbers of the design's colour blocks in sewing order: a PEC palette colour keeps its
// number, any other is matched (MatchThread) never to repeat the block before. One per ColourChange
// record, and one for stitches before the first of them.
// Answers the number of blocks, or -1 when there are more than PecColourBlockRoom.
int32_t PecColourBlocks(const Design* design, uint8_t numbers[PecColourBlockRoom]);

// Encodes the trimmed design at the buffer's position: a whole PEC file ("#PEC0001" first), or
// with `blockOnly` just the block, as PES card data. The label is cut to 16 characters.
// Answers 0, or 6 when its scratch cannot be had or the design has more than 64 colour blocks;
// *written gets the bytes produced (0 on failure).
int32_t WritePecBlock(const Design* design, const char* label, OutputBuffer* out, bool blockOnly,
                      size_t* written);

// Writer of type 3: a plain PEC file. `path` is not used.
int32_t WritePecDesign(Design* design, const char* label, OutputBuffer* out, const char* path);
