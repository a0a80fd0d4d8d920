// PES files: the design program's object stream followed by a PEC block (the "card data").
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "design/design.h"

// The hoops of the PES canvas in canvas coordinates: 100 x 100 mm (hoop code 0) and
// 130 x 180 mm (code 1).
const DesignRect PesSmallCanvasHoop = {500, 500, 1499, 1499};
const DesignRect PesLargeCanvasHoop = {350, 100, 1649, 1899};

// Object classes of the PES object stream.
enum PesObjectType : int32_t {
    PesEnd = 0,
    PesSewSeg = 1,
    PesSewFigSeg = 2,
    PesLetter = 3,
    PesRect = 4,
    PesCirc = 5,
    PesLine = 6,
    PesOne = 7, // stitch object
    PesNText = 8,
    PesDText = 9,
    PesAText = 10,
    PesPunch = 11,
    PesUnknown = 12,
    PesTypeCount = 13,
};

// Reads the class tags of one object stream. Class indices and the counter move only for a tag
// further on than every tag read since Reset, so the stream can be walked several times.
class PesTagReader {
  public:
    void Reset();
    // The type of the tag at `offset` of `bytes`; `data` receives the offset of the object's data.
    // Answers PesEnd for anything that is not a tag, and when the tag runs past the bytes
    // (`*truncated` is then set).
    PesObjectType Read(const uint8_t* bytes, size_t size, size_t offset, size_t* data, bool* truncated);

  private:
    int32_t slots_[PesTypeCount] = {};
    int32_t counter_ = 0;
    size_t furthest_ = 0;
    bool anyRead_ = false;
};

// Load entry of type 2. Designs with card data load from it (as type 3 designs); the others keep
// the file's bytes and are summarised from their objects.
void* LoadPesFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t resource);

// Reads a PES file held in memory. `source`, when given, holds those bytes and is taken over by an
// object-based design (its record is emptied). The caller owns the design.
Design* ReadPesDesign(const uint8_t* start, const uint8_t* end, ByteSource* source, int32_t* result);

// Stitch records of a version-1 file's stitch objects, for rebuilding its card data.
// Null with 4 (not "#PES0001"), 31 (an object other than a stitch object), 5 or 6.
Design* ReadPesObjects(const uint8_t* start, const uint8_t* end, int32_t* result);

// 2 for a file beginning "#PES002", else 1.
int32_t PesVersion(const uint8_t* start, const uint8_t* end);

// True when the card data holds no stitches: the PEC offset is 0 or points into the 18-byte
// header, the PEC block lies outside the file, its stitch section holds only its header words
// and end byte, or the stitch section's recorded end lies past the end of the file.
bool PesHasNoCardStitches(const uint8_t* start, const uint8_t* end);

// Is shown each top-level object of a walk once the walker has stepped over it: its type, the
// offset of its data (after its tag), the length the walker steps over and the walk's tag reader,
// which knows every class tag up to the object's end.
class PesObjectVisitor {
  public:
    virtual ~PesObjectVisitor() {}
    virtual void Object(PesObjectType type, size_t data, size_t length, PesTagReader* tags) = 0;
};

// Walks the object stream: fills `info` (cleared first) with the canvas hoop, the objects' bounds,
// colours and stitch count; with a design, appends the stitch objects' records to it; with a
// visitor, shows it every object the walk could step over (the drawing mode).
// Answers 0, 5 (a read beyond the bytes), 6 or 31 (a design was given and a non-stitch object met).
int32_t WalkPesObjects(const uint8_t* start, const uint8_t* end, DesignInfo* info, Design* design,
                       PesObjectVisitor* visitor = nullptr);

// Program-wide switch: load PES files from their objects even when they have card data.
extern bool forceObjectView;
