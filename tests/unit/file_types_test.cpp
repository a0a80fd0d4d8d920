#include <gtest/gtest.h>

#include "services/file_types.h"

namespace {

TEST(FileTypeOfExtension, MatchesTheTableIgnoringCase) {
    const struct {
        const char* extension;
        FileTypeId type;
    } cases[] = {
        {"Pes", 2}, {"PEC", 3}, {"hus", 4}, {"pcs", 5}, {"PCD", 6}, {"pcq", 7}, {"dst", 8}, {"exp", 9},
        {"ASD", 9}, {"asd", 9}, {"pel", 10}, {"bmp", 11}, {"sew", 12}, {"csd", 13}, {"txt", 14},
        {"xxx", 15}, {"ART", 16}, {"wrn", 1}, {"zip", 0}, {"", 0}, {"pe", 0}, {"pess", 0}, {".pes", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FileTypeOfExtension(c.extension), c.type) << c.extension;
    EXPECT_EQ(FileTypeOfExtension(nullptr), 0);
}

} // namespace
