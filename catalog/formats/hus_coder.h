// The coder of HUS stitch sections: a sliding-dictionary coder over a 1024-byte window whose
// literals, match lengths and distances are Huffman-coded in blocks, ending with an end code.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Decodes the compressed section that starts at `offset` of the file's `fileLength` bytes into
// `output` (room for `capacity` bytes). Decoding stops at the end code, when the output is full,
// at the fifth read past the file's end or at a damaged code table; the bytes decoded until then
// stay in `output` and their number goes to `*produced`. `*complete` (may be null) tells whether
// the end code was reached with every bit taken from within the file's bytes. Allocates nothing.
void HusExpand(const uint8_t* file, size_t fileLength, size_t offset, uint8_t* output, size_t capacity,
               size_t* produced, bool* complete);

// Decodes the file's three sections at `offsets` side by side, each as HusExpand would into its
// output of `capacity` bytes, with their numbers of bytes and completeness in `produced` and
// `complete`. Faster than one by one: the decoding of one waits on itself, not on the others.
void HusExpandSections(const uint8_t* file, size_t fileLength, const size_t offsets[3],
                       uint8_t* const outputs[3], size_t capacity, size_t produced[3], bool complete[3]);

// Compresses `length` bytes of `input` into `output`, which has room for `capacity` bytes, ending
// the stream with the end code. Answers false when memory is short or the stream does not fit;
// the compressed length goes to `*compressedLength`.
bool HusCompress(const uint8_t* input, size_t length, uint8_t* output, size_t capacity,
                 size_t* compressedLength);
