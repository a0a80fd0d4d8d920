// What the thumbnail handler draws: a design file's bytes read once into the catalog's own object
// for its type (a Design, or for ART the picture it stores), and pictures of that object drawn by
// the catalog's painters into 32-bit DIB sections.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "services/file_types.h"

// The most bytes a handler reads from its stream: larger input is refused, never read on.
constexpr size_t MaxThumbnailInputBytes = size_t(64) << 20;
// The largest side of a thumbnail drawn; larger requests get this size.
enum : int32_t { MaxThumbnailSide = 2560 };

// A design file's object: a Design* for the stitch types, a DibHandle for ART.
struct ThumbnailObject {
    FileTypeId type = FileTypeNone;
    void* object = nullptr;
};

// Reads the file's bytes (`count` of them at `bytes`, a block from malloc, which this takes over:
// freed here, or kept by an object-based PES design) as `type`. 0 with the object filled; else the
// reader's result code (3 for a type without a handler class) and an empty object.
int32_t ReadThumbnailObject(FileTypeId type, uint8_t* bytes, size_t count, ThumbnailObject* object);
void FreeThumbnailObject(ThumbnailObject* object);

// The picture's width and height for a thumbnail of at most `side` pixels each way: the design's
// display rectangle (its hoop, or more where the stitches overflow it) or the stored picture as
// large as fits, in its proportions, at least 1 x 1. False when the object has nothing to draw.
bool ThumbnailSize(const ThumbnailObject& object, int32_t side, int32_t* width, int32_t* height);

// A 32-bit top-down DIB section of ThumbnailSize holding the picture drawn by the catalog's
// painter, every pixel opaque (alpha 255); null when it cannot be made. The caller deletes it.
// Drawing is serialised within the process: the painter's thread pen is process-wide.
HBITMAP DrawThumbnail(const ThumbnailObject& object, int32_t side);
