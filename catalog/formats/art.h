// ART designs (BERNINA artista). An ART file is a structured-storage compound file; the catalog
// does not read its stitches but shows the small picture it carries in the stream "DESIGN_ICON":
// a BMP file compressed with zlib behind its unpacked length, every stored byte scrambled.
//
// "DESIGN_ICON" once unscrambled:
//   offset 0, 4 bytes: unpacked length, unsigned 32-bit little-endian;
//   offset 4 to the end: a zlib stream (with its header, 15-bit window) inflating to exactly that
//   length: the BMP file.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "formats/bmp_file.h"

// The stream of the compound file that holds the picture.
#define ArtIconStreamName "DESIGN_ICON"

// Every stored byte is combined with this mask and then rotated left by one bit.
enum : uint8_t { ArtScrambleMask = 0xD2 };

inline uint8_t UnscrambleArtByte(uint8_t stored) {
    uint8_t b = uint8_t(stored ^ ArtScrambleMask);
    return uint8_t(b << 1 | b >> 7);
}

// The largest picture unpacked: a BMP file whose DIB is as large as any DIB may be.
constexpr uint64_t MaxArtIconBytes = MaxDibBytes + BmpFileHeaderSize;
// The largest stream read: the length field and zlib's worst case for the largest picture.
constexpr uint64_t MaxArtIconStreamBytes = 4 + MaxArtIconBytes + MaxArtIconBytes / 1024 + 64;

// Unpacks the bytes of a "DESIGN_ICON" stream (as stored) into a new packed DIB; free it with
// FreeDib. The stream's bytes are left as they are. Null with *result:
//   5 when the stream is shorter than its length field or longer than MaxArtIconStreamBytes; when
//     it announces more than MaxArtIconBytes, or more than its zlib bytes could ever make (both
//     refused before any memory is taken for them); when its zlib data is damaged or does not end
//     at exactly the announced length; when the bitmap's colour table or rows reach past the
//     unpacked bytes;
//   1 when the unpacked bytes are not a Windows bitmap with a 40-byte information header;
//   6 when memory is short.
DibHandle UnpackArtIcon(const uint8_t* stream, size_t size, int32_t* result);

// Fills `name` (`nameSize` bytes, at most 255 characters kept) with the file name and extension
// of `path`, without folder; for an entry inside a ZIP file the entry's own name. Nothing for a
// null path or buffer.
void CopyArtDesignName(const char* path, char* name, int32_t nameSize);

// The load entry of type 16: the picture of the ART file (or ZIP entry) at `path` as a packed DIB
// (free with FreeDibObject), or null. Results: 5 when the compound file or its "DESIGN_ICON"
// stream cannot be opened or read in full, and those of UnpackArtIcon. Systems without structured
// storage answer 3. Whether or not it loads, `name` (when given) receives the file's name as
// CopyArtDesignName makes it.
void* LoadArtFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t resource);

// The picture of an ART file held in memory (the whole compound file, `start` to `end`): a packed
// DIB (free with FreeDib), or null with *result 5 when the bytes are no compound file or its
// "DESIGN_ICON" stream cannot be read in full, else as UnpackArtIcon answers. The bytes are only
// read. Systems without structured storage answer 3.
DibHandle ReadArtMemory(const uint8_t* start, const uint8_t* end, int32_t* result);
