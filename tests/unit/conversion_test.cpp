#include <gtest/gtest.h>

#include <ctype.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "design/type_handlers.h"
#include "tools/hoops.h"
#include "test_support.h"

namespace {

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
Design* Convert(Design* design, const WritableFormat& target, const std::string& what) {
    FitSettings settings = ConvertSettings();
    design->fitSettings = &settings;
    int32_t fitted = FitDesignToHoop(design, target.type);
    design->fitSettings = nullptr;
    EXPECT_NE(fitted, FitNone) << what;
    std::string path = TempPath(std::string("converted.") + target.extension);
    int32_t result = WriteDesign(design, path.c_str(), nullptr, target.type, false);
    EXPECT_EQ(result, ResultOk) << what;
    if (result != ResultOk) return nullptr;
    Design* back = static_cast<Design*>(LoadDesign(target.type, path.c_str(), nullptr, &result, 0));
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
    const WritableFormat& first = FormatOf(std::get<1>(GetParam()));
    const WritableFormat& second = FormatOf(std::get<2>(GetParam()));
    ResetFormatHoops();
    std::string source = CorpusPath(file);
    FileTypeId sourceType = FileTypeOfPath(source.c_str());
    int32_t result = -1;
    Design* design = static_cast<Design*>(LoadDesign(sourceType, source.c_str(), nullptr, &result, 0));
    ASSERT_NE(design, nullptr) << result;
    Design* middle = Convert(design, first, std::string(file) + " as " + first.extension);
    FreeDesign(design);
    ASSERT_NE(middle, nullptr);
    Design* last = Convert(middle, second, std::string(file) + " as " + first.extension + " as " + second.extension);
    FreeDesign(middle);
    FreeDesign(last);
    ResetFormatHoops();
}

std::string ConversionName(const ::testing::TestParamInfo<Conversion::ParamType>& info) {
    std::string name = std::string(std::get<0>(info.param)) + "_" + FormatOf(std::get<1>(info.param)).extension +
                       "_to_" + FormatOf(std::get<2>(info.param)).extension;
    for (char& c : name)
        if (!isalnum(uint8_t(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, Conversion,
                         ::testing::Combine(::testing::ValuesIn(Designs), ::testing::ValuesIn(WritableTypes()),
                                            ::testing::ValuesIn(WritableTypes())),
                         ConversionName);

} // namespace
