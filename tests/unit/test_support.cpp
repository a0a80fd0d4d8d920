#include "test_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(start, size) ((void)(start), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(start, size) ((void)(start), (void)(size))
#endif

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

std::string CorpusPath(const std::string& relative) { return std::string(WREN_CORPUS_DIR) + "/" + relative; }

std::vector<std::string> CorpusFiles(const std::string& format) {
    std::vector<std::string> files;
    std::ifstream manifest(CorpusPath("MANIFEST.tsv"));
    std::string line;
    std::getline(manifest, line); // column names
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, fileFormat;
        std::getline(fields, file, '\t');
        std::getline(fields, fileFormat, '\t');
        if (format.empty() || fileFormat == format) files.push_back(file);
    }
    return files;
}

// Each test process has a scratch folder of its own, so test processes may run side by side.
static const std::string& ScratchFolder() {
    static const std::string folder = [] {
#ifdef _WIN32
        std::string path = std::string(WREN_TEST_TMP) + "/p" + std::to_string(_getpid());
        _mkdir(path.c_str());
#else
        std::string path = std::string(WREN_TEST_TMP) + "/p" + std::to_string(getpid());
        mkdir(path.c_str(), 0777);
#endif
        return path;
    }();
    return folder;
}

std::string TempPath(const std::string& name) {
    std::string path = ScratchFolder() + "/" + name;
    MakeReadOnly(path, false);
    remove(path.c_str());
    return path;
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

PrefixBlock::PrefixBlock(const Bytes& bytes) : size_(bytes.size()) {
    data_ = static_cast<uint8_t*>(malloc(size_ + 1));
    memcpy(data_, bytes.data(), size_);
}

PrefixBlock::~PrefixBlock() {
    ASAN_UNPOISON_MEMORY_REGION(data_, size_ + 1);
    free(data_);
}

const uint8_t* PrefixBlock::Limit(size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(data_, size);
    ASAN_POISON_MEMORY_REGION(data_ + size, size_ + 1 - size);
    return data_ + size;
}

bool FileIsThere(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

void MakeReadOnly(const std::string& path, bool readOnly) {
    chmod(path.c_str(), readOnly ? S_IRUSR : (S_IRUSR | S_IWUSR));
}

Bytes MakePec(const PecFixture& fixture) {
    Bytes file = {'#', 'P', 'E', 'C', '0', '0', '0', '1'};
    Bytes block(0x210, ' ');
    memcpy(block.data(), "LA:fixture", 10);
    block[0x13] = 0x0D;
    block[0x20] = 0xFF;
    block[0x21] = fixture.sizeAsterisk;
    block[0x22] = 6;
    block[0x23] = 38;
    block[0x30] = uint8_t(fixture.colours.size() - 1);
    for (size_t i = 0; i < fixture.colours.size(); ++i) block[0x31 + i] = fixture.colours[i];
    const uint8_t size[] = {0x00, 0x00, 0, 0, 0, 0x31, 0xFF, 0xF0,
                            uint8_t(fixture.width), uint8_t(fixture.width >> 8),
                            uint8_t(fixture.height), uint8_t(fixture.height >> 8),
                            0xE0, 0x01, 0xB0, 0x01};
    memcpy(block.data() + 0x200, size, sizeof size);
    block.insert(block.end(), fixture.stitches.begin(), fixture.stitches.end());
    if (fixture.closeStream) block.push_back(0xFF);
    uint32_t length = uint32_t(block.size() - 0x200 + fixture.lengthAdjust);
    block[0x202] = uint8_t(length);
    block[0x203] = uint8_t(length >> 8);
    block[0x204] = uint8_t(length >> 16);
    block.insert(block.end(), 228 * (fixture.colours.size() + 1), 0);
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

Design* MakeDesign(FileTypeId type, const std::vector<StitchRecord>& records) {
    Design* design = CreateDesign(type, int32_t(records.size()));
    for (const StitchRecord& r : records) {
        if (r.flag == ColourChange)
            AppendColourChange(design, design->info.colourCount + 1);
        else
            AppendRecord(design, r.x, r.y, r.flag);
    }
    return design;
}

std::vector<StitchRecord> RecordsOf(const Design* design) {
    return std::vector<StitchRecord>(design->records, design->records + design->recordCount);
}

std::vector<StitchRecord> StitchesOf(const Design* design) {
    std::vector<StitchRecord> stitches;
    for (const StitchRecord& r : RecordsOf(design))
        if (r.flag == Stitch) stitches.push_back(r);
    return stitches;
}

std::vector<uint8_t> ColoursOf(const Design* design) {
    return std::vector<uint8_t>(design->info.colours, design->info.colours + design->info.colourCount);
}

bool operator==(const StitchRecord& a, const StitchRecord& b) {
    return a.x == b.x && a.y == b.y && a.flag == b.flag;
}

std::ostream& operator<<(std::ostream& out, const StitchRecord& r) {
    return out << "{" << r.x << ", " << r.y << ", " << int(r.flag) << "}";
}

const WritableFormat WritableFormats[WritableFormatCount] = {
    {FileTypePes, "pes", 0, 0}, {FileTypePec, "pec", 0, 0}, {FileTypeDst, "dst", 0, 0},
    {FileTypeExp, "exp", 0, 0}, {FileTypeHus, "hus", 0, 0}, {FileTypePcs, "pcs", 1, 0},
    {FileTypeSew, "sew", 0, 12}, {FileTypeCsd, "csd", 0, 0}, {FileTypeXxx, "xxx", 0, 0},
};
std::vector<FileTypeId> WritableTypes() {
    std::vector<FileTypeId> types;
    for (const WritableFormat& format : WritableFormats)
        types.push_back(format.type);
    return types;
}

const WritableFormat& FormatOf(FileTypeId type) {
    for (const WritableFormat& format : WritableFormats)
        if (format.type == type) return format;
    ADD_FAILURE() << "not writable: " << type;
    return WritableFormats[0];
}

// The needle positions (Move, Stitch and Jump records), a repeat of the point before left out.
std::vector<Point> Positions(const Design* design) {
    std::vector<Point> points;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) continue;
        if (points.empty() || points.back() != Point(r.x, r.y)) points.push_back({r.x, r.y});
    }
    return points;
}

// The positions every writer keeps: from the first stitch on, and a move or jump only when a
// stitch follows it (a run of jumps may be written as one).
std::vector<Point> KeptPositions(const Design* design) {
    std::vector<Point> points;
    bool sewing = false;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) continue;
        sewing = sewing || r.flag == Stitch;
        if (!sewing) continue;
        if (r.flag != Stitch) {
            int32_t next = i + 1;
            while (next < design->recordCount && design->records[next].flag == ColourChange)
                ++next;
            if (next >= design->recordCount || design->records[next].flag != Stitch) continue;
        }
        if (points.empty() || points.back() != Point(r.x, r.y)) points.push_back({r.x, r.y});
    }
    return points;
}

static DesignRect BoxOf(const std::vector<Point>& points) {
    DesignRect box = {0, 0, 0, 0};
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (i == 0 || p.first < box.left) box.left = p.first;
        if (i == 0 || p.first > box.right) box.right = p.first;
        if (i == 0 || p.second < box.top) box.top = p.second;
        if (i == 0 || p.second > box.bottom) box.bottom = p.second;
    }
    return box;
}

// Where `part`, moved by (dx, dy), stops being found in order in `whole` within `error` on each
// axis; part.size() when all of it is found.
static size_t UnmatchedAt(const std::vector<Point>& part, const std::vector<Point>& whole, int32_t dx, int32_t dy,
                   int32_t error) {
    size_t at = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        int32_t x = part[i].first + dx, y = part[i].second + dy;
        while (at < whole.size() && (abs(whole[at].first - x) > error || abs(whole[at].second - y) > error))
            ++at;
        if (at == whole.size()) return i;
        // The same point may stand for several that round to it.
    }
    return part.size();
}

// Checks that `back`, read from what `format` wrote of `design`, holds the design's kept needle
// positions in order, moved as the format places a design and off by no more than its units
// allow, and nothing outside the design's positions and the start point. Answers the move.
Point ExpectSamePositions(const Design* design, const Design* back, const WritableFormat& format,
                          const std::string& what) {
    std::vector<Point> kept = KeptPositions(design), all = Positions(design), found = Positions(back);
    if (kept.empty()) return {0, 0};
    // The move is found from the first kept position, which a format may reach by many steps
    // from its own start.
    int32_t error = 2 * format.unitError;
    size_t best = 0;
    Point move = {0, 0};
    for (size_t i = 0; i < found.size() && i < 64 && best < kept.size(); ++i) {
        Point candidate = {found[i].first - kept[0].first, found[i].second - kept[0].second};
        size_t matched = UnmatchedAt(kept, found, candidate.first, candidate.second, error);
        if (i == 0 || matched > best) best = matched, move = candidate;
    }
    EXPECT_EQ(best, kept.size()) << what << ": position " << best << " of " << kept.size() << " not found";

    DesignRect inner = BoxOf(kept), outer = BoxOf(all), box = BoxOf(found);
    // The start point of the written file, the centre of the extents, may be visited too.
    const DesignRect& e = design->extents;
    int32_t cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
    outer.left = std::min(outer.left, cx), outer.right = std::max(outer.right, cx);
    outer.top = std::min(outer.top, cy), outer.bottom = std::max(outer.bottom, cy);
    if (format.type == FileTypeSew) {
        // A SEW file of a wide or high design starts 175 left and 99 above the centre.
        outer.left = std::min(outer.left, cx - 175);
        outer.top = std::min(outer.top, cy - 99);
    }
    int32_t slack = format.unitError + error;
    EXPECT_LE(box.left, inner.left + move.first + slack) << what;
    EXPECT_LE(box.top, inner.top + move.second + slack) << what;
    EXPECT_GE(box.right, inner.right + move.first - slack) << what;
    EXPECT_GE(box.bottom, inner.bottom + move.second - slack) << what;
    EXPECT_GE(box.left, outer.left + move.first - slack) << what;
    EXPECT_GE(box.top, outer.top + move.second - slack) << what;
    EXPECT_LE(box.right, outer.right + move.first + slack) << what;
    EXPECT_LE(box.bottom, outer.bottom + move.second + slack) << what;
    return move;
}
