// Designs written in every format that has a writer and read back: every corpus design in each
// format, corpus designs in the formats that keep only positions, and three designs converted
// through every pair of formats as the convert wizard does. The formats come from the type
// table; what a format may lose is a row of Tolerances.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "formats/pes.h"
#include "design/threads.h"
#include "design/type_handlers.h"
#include "formats/csd.h"
#include "services/settings.h"
#include "test_support.h"
#include "design/hoops.h"

namespace {

typedef std::pair<int32_t, int32_t> Point;

// What a writer keeps of a design. A type with a writer and no row keeps every position exactly
// and every colour, and starts from the centre of the extents.
struct WriterTolerance {
    FileTypeId type;
    int32_t unitError;          // how far a position may read back from where it was written
    int32_t colourLimit;        // colour blocks the format holds; 0 for no limit
    int32_t startLeft, startUp; // how far left of and above the centre a written file may start
    bool readsBackTheSame;      // a design of the format written back reads as the same records
    // More Stitch records may read back than were written: the format sews moves and jumps as
    // stitches, or splits a step longer than it holds into stitches.
    bool addsStitches;
};

// No format drops a Stitch record: every one is written, a stitch of no length and stitches
// stacked on one point included. Where a format reads a record as a move (PEC and PES at the
// start of a colour block, PCS and SEW at the start of the file), a Stitch there is written as
// that move and a stitch of no length after it.
const WriterTolerance Tolerances[] = {
    {FileTypeHus, 0, 0, 0, 0, true, true},
    {FileTypePcs, 1, 0, 0, 0, false, true},
    {FileTypeDst, 0, 0, 0, 0, true, true},
    {FileTypeExp, 0, 0, 0, 0, true, true},
    // A SEW file of a wide or high design starts 175 left and 99 above the centre.
    {FileTypeSew, 0, 12, 175, 99, false, true},
    {FileTypeCsd, 0, 0, 0, 0, false, true},
};

WriterTolerance ToleranceOf(FileTypeId type) {
    for (const WriterTolerance& tolerance : Tolerances)
        if (tolerance.type == type) return tolerance;
    return WriterTolerance{type, 0, 0, 0, 0, false, false};
}

// Loads PES files from their objects while it lives.
struct ObjectView {
    ObjectView() { forceObjectView = true; }
    ~ObjectView() { forceObjectView = false; }
};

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

DesignRect BoxOf(const std::vector<Point>& points) {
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
size_t UnmatchedAt(const std::vector<Point>& part, const std::vector<Point>& whole, int32_t dx, int32_t dy,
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

// Checks that `back`, read from what the writer of `format.type` wrote of `design`, holds the
// design's kept needle positions in order, moved as the format places a design and off by no
// more than its units allow, and nothing outside the design's positions and the start point.
// Answers the move.
Point ExpectSamePositions(const Design* design, const Design* back, const WriterTolerance& format,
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
    outer.left = std::min(outer.left, cx - format.startLeft), outer.right = std::max(outer.right, cx);
    outer.top = std::min(outer.top, cy - format.startUp), outer.bottom = std::max(outer.bottom, cy);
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

// Stitch records as the needle travels: runs of jumps as their last point, and a point that
// repeats the one before left out.
std::vector<std::pair<int32_t, int32_t>> NeedlePath(const Design* design, int32_t shiftX, int32_t shiftY) {
    std::vector<std::pair<int32_t, int32_t>> path;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) continue;
        if (r.flag == Jump && i + 1 < design->recordCount && design->records[i + 1].flag == Jump) continue;
        std::pair<int32_t, int32_t> point = {r.x + shiftX, r.y + shiftY};
        if (path.empty() || path.back() != point) path.push_back(point);
    }
    return path;
}

// The stitches sewn, as (from, to): every Stitch record of some length except the first needle
// position of a colour block, which both formats write as a move.
std::vector<std::vector<int32_t>> SewnStitches(const Design* design, int32_t shiftX, int32_t shiftY) {
    std::vector<std::vector<int32_t>> sewn;
    bool blockStart = true;
    int32_t x = 0, y = 0;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& r = design->records[i];
        if (r.flag == ColourChange) {
            blockStart = true;
            continue;
        }
        if (r.flag == Stitch && !blockStart && (r.x != x || r.y != y))
            sewn.push_back({x + shiftX, y + shiftY, r.x + shiftX, r.y + shiftY});
        blockStart = false;
        x = r.x;
        y = r.y;
    }
    return sewn;
}

std::vector<Point> StitchPoints(const Design* design, Point move) {
    std::vector<Point> points;
    for (const StitchRecord& r : StitchesOf(design))
        points.push_back({r.x + move.first, r.y + move.second});
    return points;
}

// Checks that every Stitch record of `design` (`stitches` of them before the frame trimmed it)
// reads back from `back` as a Stitch record, one by one and in order, moved by `move` and within
// the format's units; stacked stitches and stitches of no length count one each. Only a format
// that adds stitches may read back more.
void ExpectEveryStitch(const Design* design, size_t stitches, const Design* back, const WriterTolerance& format,
                       Point move, const std::string& what) {
    std::vector<Point> written = StitchPoints(design, move), found = StitchPoints(back, {0, 0});
    EXPECT_EQ(written.size(), stitches) << what << ": Stitch records trimmed away";
    int32_t error = 2 * format.unitError;
    // A stitch is looked for among the next stitches read back, so that one that is missing
    // shows as one and the search goes on after it.
    const size_t Lookahead = 300;
    size_t at = 0, missing = 0;
    for (const Point& p : written) {
        size_t next = at;
        while (next < found.size() && next < at + Lookahead &&
               (abs(found[next].first - p.first) > error || abs(found[next].second - p.second) > error))
            ++next;
        if (next < found.size() && next < at + Lookahead)
            at = next + 1;
        else
            ++missing;
    }
    EXPECT_EQ(missing, 0u) << what << ": " << missing << " of " << written.size() << " Stitch records not read back";
    if (format.addsStitches)
        EXPECT_GE(found.size(), written.size()) << what;
    else
        EXPECT_EQ(found.size(), written.size()) << what;
}

// A design written back in its own format, one that keeps positions exactly: the same stitch
// records and extents, moved alike, and the same colours, except that HUS writes a colour
// repeating the one before it as its alternative number.
void ExpectSameDesign(const Design* design, const Design* back, Point move) {
    std::vector<StitchRecord> expected = StitchesOf(design);
    for (StitchRecord& r : expected) {
        r.x = int16_t(r.x + move.first);
        r.y = int16_t(r.y + move.second);
    }
    EXPECT_EQ(StitchesOf(back), expected);
    if (back->fileType != FileTypeHus) {
        EXPECT_EQ(back->stitchCount, int32_t(expected.size()));
    }
    const DesignRect& e = design->extents;
    EXPECT_EQ(Sides(back->extents), (std::vector<int32_t>{e.left + move.first, e.top + move.second,
                                                          e.right + move.first, e.bottom + move.second}));
    std::vector<uint8_t> colours = ColoursOf(design), coloursBack = ColoursOf(back);
    ASSERT_EQ(coloursBack.size(), colours.size());
    for (size_t k = 0; k < colours.size(); ++k) {
        if (back->fileType == FileTypeHus && k > 0 && colours[k] == colours[k - 1])
            EXPECT_NE(coloursBack[k], coloursBack[k - 1]) << "colour " << k;
        else
            EXPECT_EQ(coloursBack[k], colours[k]) << "colour " << k;
    }
}

int32_t ExpectedColours(const Design* design, const WriterTolerance& format) {
    int32_t colours = design->info.colourCount;
    return format.colourLimit > 0 && colours > format.colourLimit ? format.colourLimit : colours;
}

class WriterRoundTrip : public ::testing::TestWithParam<std::tuple<std::string, FileTypeId>> {};

// Written through the frame and read back: the needle positions in order, moved as each format
// places the design and within its units, the extents and the colour count. PES and PEC keep more
// and are checked further: the same needle path, sewn stitches, colours and extents (a PES file
// read through its card data and through its objects).
TEST_P(WriterRoundTrip, ReadsBackAsWritten) {
    const std::string& file = std::get<0>(GetParam());
    FileTypeId type = std::get<1>(GetParam());
    WriterTolerance format = ToleranceOf(type);
    std::string source = CorpusPath(file);
    FileTypeId sourceType = FileTypeOfPath(source.c_str());
    int32_t result = -1;
    Design* design = LoadFile(sourceType, source, &result);
    if (design == nullptr || design->records == nullptr) {
        FreeDesignObject(sourceType, design);
        GTEST_SKIP() << "no stitches to write: result " << result;
    }
    std::string path = TempPath(std::string("round-trip.") + FileTypeExtension(type));
    size_t stitches = StitchesOf(design).size();
    result = WriteDesign(design, path.c_str(), nullptr, type, false);
    if (result == ResultNoMemory) {
        // More than the 480 KB a file may take in this format: refused, and no file is left.
        EXPECT_GT(design->recordCount, 20000);
        EXPECT_FALSE(FileIsThere(path));
        FreeDesignObject(sourceType, design);
        return;
    }
    ASSERT_EQ(result, ResultOk);
    const DesignRect& e = design->extents; // as trimmed by the frame

    Design* back = LoadFile(type, path, &result);
    ASSERT_NE(back, nullptr) << result;
    Point move = ExpectSamePositions(design, back, format, file);
    ExpectEveryStitch(design, stitches, back, format, move, file);
    EXPECT_EQ(back->info.colourCount, ExpectedColours(design, format));
    if (sourceType == type && format.readsBackTheSame) ExpectSameDesign(design, back, move);
    FreeDesignObject(type, back);
    if (type != FileTypePes && type != FileTypePec) {
        FreeDesignObject(sourceType, design);
        return;
    }
    // Colours of the PEC palette are written as they are: those of a format that numbers its
    // colours in that palette.
    const ColourNumbering& numbering = ColourNumberingOf(sourceType);
    bool pecColours = numbering.first == PecFirstThreadIndex && numbering.last == NotDefinedThreadIndex;

    // The card data starts from the extents' top left corner.
    Design* card = LoadFile(type, path, &result);
    ASSERT_NE(card, nullptr) << result;
    EXPECT_EQ(NeedlePath(card, 0, 0), NeedlePath(design, -e.left, -e.top));
    EXPECT_EQ(SewnStitches(card, 0, 0), SewnStitches(design, -e.left, -e.top));
    if (pecColours) {
        EXPECT_EQ(ColoursOf(card), ColoursOf(design));
    }
    EXPECT_EQ(Sides(card->extents), (std::vector<int32_t>{0, 0, e.right - e.left, e.bottom - e.top}));
    EXPECT_EQ(card->info.badCardData, 0);
    FreeDesignObject(type, card);
    if (type != FileTypePes) {
        FreeDesignObject(sourceType, design);
        return;
    }

    // The objects are centred in the canvas hoop the design fits.
    int32_t width = e.right - e.left, height = e.bottom - e.top;
    DesignRect hoop =
        width <= 999 && height <= 999 ? DesignRect{500, 500, 1499, 1499} : DesignRect{350, 100, 1649, 1899};
    int32_t dx = (hoop.right - hoop.left - width) / 2 + hoop.left - e.left;
    int32_t dy = (hoop.bottom - hoop.top - height) / 2 + hoop.top - e.top;
    // The object bounds of a design without width or height are empty, and readers take an empty
    // rectangle as none.
    std::vector<int32_t> bounds =
        width > 0 && height > 0 ? std::vector<int32_t>{e.left + dx, e.top + dy, e.right + dx, e.bottom + dy}
                                : std::vector<int32_t>{0, 0, 0, 0};
    Bytes written = ReadBytes(path);
    Design* objects = ReadPesObjects(written.data(), written.data() + written.size(), &result);
    ASSERT_NE(objects, nullptr) << result;
    EXPECT_EQ(NeedlePath(objects, 0, 0), NeedlePath(design, dx, dy));
    ExpectEveryStitch(design, stitches, objects, format, {dx, dy}, file + " from its objects");
    EXPECT_EQ(SewnStitches(objects, 0, 0), SewnStitches(design, dx, dy));
    if (pecColours) {
        EXPECT_EQ(ColoursOf(objects), ColoursOf(design));
    }
    EXPECT_EQ(Sides(objects->extents), bounds);
    EXPECT_EQ(Sides(objects->hoop), Sides(hoop));
    FreeDesign(objects);

    ObjectView view;
    Design* summary = LoadFile(type, path, &result);
    ASSERT_NE(summary, nullptr) << result;
    EXPECT_EQ(summary->records, nullptr);
    if (pecColours) {
        EXPECT_EQ(ColoursOf(summary), ColoursOf(design));
    }
    EXPECT_EQ(Sides(summary->extents), bounds);
    EXPECT_EQ(summary->info.stitchCountUnknown, 0);
    FreeDesignObject(type, summary);
    FreeDesignObject(sourceType, design);
}

// Every corpus design of each type with a reader.
std::vector<std::string> StitchFormatFiles() {
    std::vector<std::string> files;
    for (FileTypeId type : ReaderTypes())
        for (const std::string& file : CorpusFiles(FileTypeExtension(type)))
            files.push_back(file);
    return files;
}

std::string RoundTripName(const ::testing::TestParamInfo<WriterRoundTrip::ParamType>& info) {
    std::string name = std::get<0>(info.param) + "_as_" + FileTypeExtension(std::get<1>(info.param));
    for (char& c : name)
        if (!isalnum(uint8_t(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, WriterRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(StitchFormatFiles()),
                                            ::testing::ValuesIn(WritableTypes())),
                         RoundTripName);

// The current CSD layout, with its scrambled fields and preview image: every corpus design
// written that way reads back with its needle positions and colours, as the old layout does.
class CsdCurrentLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(CsdCurrentLayout, EveryCorpusDesignReadsBackAsWritten) {
    const std::string& file = GetParam();
    std::string source = CorpusPath(file);
    FileTypeId sourceType = FileTypeOfPath(source.c_str());
    int32_t result = -1;
    Design* design = LoadFile(sourceType, source, &result);
    if (design == nullptr || design->records == nullptr) {
        FreeDesignObject(sourceType, design);
        GTEST_SKIP() << "no stitches to write: result " << result;
    }
    WriterSettings settings({{SettingCsdOldFileFormat, ChoiceNo}});
    std::string path = TempPath("current-layout.csd");
    result = WriteDesign(design, path.c_str(), nullptr, FileTypeCsd, false);
    if (result == ResultNoMemory) {
        EXPECT_GT(design->recordCount, 20000);
        FreeDesignObject(sourceType, design);
        return;
    }
    ASSERT_EQ(result, ResultOk);
    Bytes written = ReadBytes(path);
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written[0], CsdOldLayoutMark);
    Design* back = LoadFile(FileTypeCsd, path, &result);
    ASSERT_NE(back, nullptr) << result;
    WriterTolerance format = ToleranceOf(FileTypeCsd);
    ExpectSamePositions(design, back, format, file);
    EXPECT_EQ(back->info.colourCount, ExpectedColours(design, format));
    FreeDesign(back);
    FreeDesignObject(sourceType, design);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CsdCurrentLayout, ::testing::ValuesIn(StitchFormatFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(uint8_t(c))) c = '_';
                             return name;
                         });

// Formats that hold only needle positions, written from the centre of the extents and read back
// around (500, 500): a design of another format comes back with every position a stitch at its
// place (a move or jump is reached by jumps and a stitch). A file may take 480 KB.
struct PositionFormat {
    FileTypeId type;
    bool fromFirstStitch; // positions before the first stitch are not written
    int32_t tooMany;      // alternating stitches that take more than 480 KB
};
const PositionFormat PositionFormatRows[] = {{FileTypeDst, true, 170000}, {FileTypeExp, false, 250000}};

class PositionFormats : public ::testing::TestWithParam<PositionFormat> {};

TEST_P(PositionFormats, APecDesignComesBackAsStitchesAtItsPositions) {
    const PositionFormat& format = GetParam();
    for (const char* file : {"pec/convkit-trims.pec", "pec/emm-embroidermodder.pec"}) {
        std::string what = std::string(file) + " as " + FileTypeExtension(format.type);
        int32_t result = -1;
        Design* design = LoadFile(FileTypePec, CorpusPath(file), &result);
        ASSERT_NE(design, nullptr) << what;
        std::string path = TempPath(std::string("from-pec.") + FileTypeExtension(format.type));
        ASSERT_EQ(WriteDesign(design, path.c_str(), nullptr, format.type, false), ResultOk) << what;
        Design* back = LoadFile(format.type, path, &result);
        ASSERT_NE(back, nullptr) << what;
        const DesignRect& e = design->extents;
        int32_t shiftX = 500 - (e.left + e.right) / 2, shiftY = 500 - (e.top + e.bottom) / 2;
        std::vector<StitchRecord> expected;
        bool sewing = !format.fromFirstStitch;
        for (const StitchRecord& r : RecordsOf(design)) {
            sewing = sewing || r.flag == Stitch;
            if (sewing && r.flag != ColourChange)
                expected.push_back({int16_t(r.x + shiftX), int16_t(r.y + shiftY), Stitch});
        }
        EXPECT_EQ(StitchesOf(back), expected) << what;
        EXPECT_EQ(back->info.colourCount, design->info.colourCount) << what;
        FreeDesign(back);
        FreeDesign(design);
    }
}

TEST_P(PositionFormats, OutputBeyondTheBufferIsResult6AndNoFile) {
    const PositionFormat& format = GetParam();
    std::vector<StitchRecord> records = {{0, 0, ColourChange}};
    for (int i = 0; i < format.tooMany; ++i)
        records.push_back({int16_t(i % 2), 0, Stitch});
    Design* design = MakeDesign(format.type, records);
    std::string path = TempPath(std::string("too-big.") + FileTypeExtension(format.type));
    EXPECT_EQ(WriteDesign(design, path.c_str(), nullptr, format.type, false), ResultNoMemory);
    EXPECT_FALSE(FileIsThere(path));
    FreeDesign(design);
}

INSTANTIATE_TEST_SUITE_P(Table, PositionFormats, ::testing::ValuesIn(PositionFormatRows),
                         [](const ::testing::TestParamInfo<PositionFormat>& info) {
                             return std::string(FileTypeExtension(info.param.type));
                         });

// Designs converted as the convert wizard does: fitted to the target's hoops (turning allowed,
// shrinking to 40 percent), written, and read back. A small one-colour design, a large one that must
// be turned or shrunk for most hoops, and one of seven colours.
const char* const Designs[] = {"pec/emm-shamrockin.pec", "pec/emm-embroidermodder.pec",
                               "sew/myemb-big-bunny.sew"};

FitSettings ConvertSettings() {
    FitSettings settings = DefaultFitSettings();
    settings.rotateAllowed = 1;
    settings.shrinkAllowed = 1;
    settings.maximumShrink = 60;
    settings.hoopMargin = 0;
    return settings;
}

// Fits the design to `target`, writes it there and reads it back; checks that the stitches
// read back are those written, within the target's units, and lie within one of its hoops.
// Null when a step fails (after reporting it).
Design* Convert(Design* design, FileTypeId type, const std::string& what) {
    WriterTolerance target = ToleranceOf(type);
    FitSettings settings = ConvertSettings();
    design->fitSettings = &settings;
    int32_t fitted = FitDesignToHoop(design, target.type);
    design->fitSettings = nullptr;
    EXPECT_NE(fitted, FitNone) << what;
    std::string path = TempPath(std::string("converted.") + FileTypeExtension(type));
    int32_t result = WriteDesign(design, path.c_str(), nullptr, target.type, false);
    EXPECT_EQ(result, ResultOk) << what;
    if (result != ResultOk) return nullptr;
    Design* back = LoadFile(target.type, path, &result);
    EXPECT_NE(back, nullptr) << what << ": result " << result;
    if (back == nullptr) return nullptr;
    ExpectSamePositions(design, back, target, what);
    if (const FormatHoops* hoops = FindFormatHoops(target.type)) {
        // Where the needle goes in the file read back, its start included.
        std::vector<Point> points = Positions(back);
        if (points.empty()) points.push_back({0, 0});
        int32_t left = points[0].first, right = left, top = points[0].second, bottom = top;
        for (const Point& p : points) {
            left = std::min(left, p.first), right = std::max(right, p.first);
            top = std::min(top, p.second), bottom = std::max(bottom, p.second);
        }
        bool fits = false;
        for (int32_t i = 0; i < hoops->hoopCount && !fits; ++i) {
            const DesignRect& hoop = hoops->hoops[i];
            fits = right - left <= hoop.right - hoop.left + target.unitError &&
                   bottom - top <= hoop.bottom - hoop.top + target.unitError;
        }
        EXPECT_TRUE(fits) << what << ": " << right - left << " x " << bottom - top;
    }
    return back;
}

class Conversion : public ::testing::TestWithParam<std::tuple<const char*, FileTypeId, FileTypeId>> {};

TEST_P(Conversion, KeepsStitchesWithinUnitsAndHoops) {
    const char* file = std::get<0>(GetParam());
    FileTypeId first = std::get<1>(GetParam()), second = std::get<2>(GetParam());
    ResetFormatHoops();
    std::string source = CorpusPath(file);
    FileTypeId sourceType = FileTypeOfPath(source.c_str());
    int32_t result = -1;
    Design* design = LoadFile(sourceType, source, &result);
    ASSERT_NE(design, nullptr) << result;
    std::string what = std::string(file) + " as " + FileTypeExtension(first);
    Design* middle = Convert(design, first, what);
    FreeDesign(design);
    ASSERT_NE(middle, nullptr);
    Design* last = Convert(middle, second, what + " as " + FileTypeExtension(second));
    FreeDesign(middle);
    FreeDesign(last);
    ResetFormatHoops();
}

std::string ConversionName(const ::testing::TestParamInfo<Conversion::ParamType>& info) {
    std::string name = std::string(std::get<0>(info.param)) + "_" +
                       FileTypeExtension(std::get<1>(info.param)) + "_to_" +
                       FileTypeExtension(std::get<2>(info.param));
    for (char& c : name)
        if (!isalnum(uint8_t(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, Conversion,
                         ::testing::Combine(::testing::ValuesIn(Designs),
                                            ::testing::ValuesIn(WritableTypes()),
                                            ::testing::ValuesIn(WritableTypes())),
                         ConversionName);

} // namespace
