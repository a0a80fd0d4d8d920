// Shared helpers of the unit tests: paths, files and small design fixtures.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "design/design.h"

typedef std::vector<uint8_t> Bytes;

// A file of the shared test corpus, e.g. CorpusPath("pec/emm-shamrockin.pec").
std::string CorpusPath(const std::string& relative);

// The corpus files of one format as MANIFEST.tsv lists them ("PEC", "PES", ...); all when empty.
std::vector<std::string> CorpusFiles(const std::string& format);

// A fresh path in the tests' scratch folder; any file of that name is removed first.
std::string TempPath(const std::string& name);

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
// Every prefix of some bytes from one block. Under AddressSanitizer the bytes after the prefix are
// poisoned, so a read past it is caught as surely as with a block of exactly that size.
class PrefixBlock {
  public:
    explicit PrefixBlock(const Bytes& bytes);
    ~PrefixBlock();
    PrefixBlock(const PrefixBlock&) = delete;
    PrefixBlock& operator=(const PrefixBlock&) = delete;
    const uint8_t* Start() const { return data_; }
    // Makes the first `size` bytes the only readable ones; answers their end.
    const uint8_t* Limit(size_t size);

  private:
    uint8_t* data_;
    size_t size_;
};

bool FileIsThere(const std::string& path);
void MakeReadOnly(const std::string& path, bool readOnly);

// A PEC file around `stitches` (the stream after the start mark, without the closing 0xFF unless
// `closeStream` is false and the caller wrote it): header with `colours`, recorded size, length
// field and one blank thumbnail per block plus one.
struct PecFixture {
    std::vector<uint8_t> colours{1};
    Bytes stitches;
    bool closeStream = true;
    int32_t width = 0, height = 0;
    uint8_t sizeAsterisk = 0;
    int32_t lengthAdjust = 0; // added to the recorded stitch length
};
Bytes MakePec(const PecFixture& fixture);

// A design of `type` from a list of records.
Design* MakeDesign(FileTypeId type, const std::vector<StitchRecord>& records);
std::vector<StitchRecord> RecordsOf(const Design* design);
// The Stitch records only, leaving out moves, jumps and colour changes.
std::vector<StitchRecord> StitchesOf(const Design* design);
// The design's colour list.
std::vector<uint8_t> ColoursOf(const Design* design);

bool operator==(const StitchRecord& a, const StitchRecord& b);
std::ostream& operator<<(std::ostream& out, const StitchRecord& r);

// What each writable format keeps of a design, for the round trips and conversions.
struct WritableFormat {
    FileTypeId type;
    const char* extension;
    int32_t unitError;   // how far a position may read back from where it was written
    int32_t colourLimit; // colour blocks the format holds; 0 for no limit
};
enum : int32_t { WritableFormatCount = 9 };
extern const WritableFormat WritableFormats[WritableFormatCount];
const WritableFormat& FormatOf(FileTypeId type);
// The types of WritableFormats, in its order.
std::vector<FileTypeId> WritableTypes();

typedef std::pair<int32_t, int32_t> Point;

// The needle positions (Move, Stitch and Jump records), a repeat of the point before left out.
std::vector<Point> Positions(const Design* design);

// The positions every writer keeps: from the first stitch on, and a move or jump only when a
// stitch follows it (a run of jumps may be written as one).
std::vector<Point> KeptPositions(const Design* design);

// Checks (with gtest expectations) that `back`, read from what `format` wrote of `design`, holds
// the design's kept needle positions in order, all moved alike and off by no more than the
// format's units allow, and nothing outside the design's positions and its start point.
// Answers the move.
Point ExpectSamePositions(const Design* design, const Design* back, const WritableFormat& format,
                          const std::string& what);
