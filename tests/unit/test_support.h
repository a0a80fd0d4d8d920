// Shared helpers of the unit tests: paths, files and small design fixtures.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "design/design.h"
#include "storage/dib_block.h"

class OutputBuffer;

typedef std::vector<uint8_t> Bytes;

// A file of the shared test corpus, e.g. CorpusPath("pec/emm-shamrockin.pec").
std::string CorpusPath(const std::string& relative);

// The corpus files of one format as MANIFEST.tsv lists them ("PEC", "PES", ...); all when empty.
std::vector<std::string> CorpusFiles(const std::string& format);

// A fresh path in the tests' scratch folder; any file of that name is removed first.
std::string TempPath(const std::string& name);
// Makes the folder `path` (its parent must exist); an existing one is fine.
void MakeFolder(const std::string& path);

Bytes ReadBytes(const std::string& path);
// A DIB's bytes; the DIB is freed (none for a null DIB).
Bytes TakeDib(DibHandle dib);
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
// A design of `type` with `count` colour blocks of one stitch each, at (k * step, 0).
Design* ColourBlocks(FileTypeId type, int32_t count, int16_t step = 10);
std::vector<StitchRecord> RecordsOf(const Design* design);
// The Stitch records only, leaving out moves, jumps and colour changes.
std::vector<StitchRecord> StitchesOf(const Design* design);
// The design's colour list.
std::vector<uint8_t> ColoursOf(const Design* design);

bool operator==(const StitchRecord& a, const StitchRecord& b);
std::ostream& operator<<(std::ostream& out, const StitchRecord& r);

// The stitch types with a reader, and those with a writer, in the order of the type table.
std::vector<FileTypeId> ReaderTypes();
std::vector<FileTypeId> WritableTypes();

// Loads a file through the type table as a stitch type; null, with *result set, when it does not
// load. `name` (DesignNameSize bytes) may be null.
Design* LoadFile(FileTypeId type, const std::string& path, int32_t* result, char* name = nullptr);

// Stores `bytes` as `fileName` in the scratch folder and loads it through the type table, expecting
// a design and the file's name; a missing file of the type must give result 2. The caller frees
// the design, which is null when it did not load.
Design* LoadedFixture(FileTypeId type, const std::string& fileName, const Bytes& bytes);

// Reads `file` with the reader of `type` and expects `result`: a design for ResultOk, else none.
void ExpectReadResult(FileTypeId type, const Bytes& file, int32_t result, const std::string& what);
struct ReadCase {
    const char* what;
    Bytes file;
    int32_t result;
};
void ExpectReadResults(FileTypeId type, const std::vector<ReadCase>& cases);

// A rectangle as left, top, right and bottom, to compare in one expectation.
std::vector<int32_t> Sides(const DesignRect& r);

// Encodes the design as `type` as the frame does (trimmed first, through the type's writer) and
// expects success; the caller still owns the design. `companionPath` goes to the writer.
Bytes Encoded(Design* design, FileTypeId type, const char* label = "fixture",
              const char* companionPath = nullptr);

// Runs `encode` on a fresh output buffer after giving the design the extents of its records, and
// expects success within the buffer; answers the bytes.
Bytes EncodedWith(Design* design, const std::function<int32_t(OutputBuffer*)>& encode);

// The HUS compressed form of some bytes; expects the compressor to succeed.
Bytes HusCompressed(const Bytes& bytes);

// Expects the design's extents (in its info too, with their width and height), its start point,
// and the hoop it is drawn in with its offsets that centre the extents there.
void ExpectPlacement(const Design* design, const DesignRect& extents, DesignPoint start,
                     const DesignRect& hoop);

// While it lives, the writers' setting questions are answered from its choices (0 for a setting
// it has none for) and the settings asked are kept in order. One at a time.
class WriterSettings {
  public:
    explicit WriterSettings(std::vector<std::pair<int32_t, int32_t>> choices = {});
    ~WriterSettings();
    WriterSettings(const WriterSettings&) = delete;
    WriterSettings& operator=(const WriterSettings&) = delete;
    void Choose(int32_t setting, int32_t choice);
    const std::vector<int32_t>& Asked() const { return asked_; }

  private:
    static int32_t Answer(int32_t setting);
    std::vector<std::pair<int32_t, int32_t>> choices_;
    std::vector<int32_t> asked_;
};
