#include "app/find_rules.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(FindRules, NamePatterns) {
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Roses.pes", "ros", true},          {"Rose Garden.hus", "ros", true},   {"Rosebuds", "ros", true},
        {"Tulip.pes", "ros", false},         {"Rose.pes", "r?se.p*", true},      {"Rise.pec", "r?se.p*", true},
        {"Rose.dst", "r?se.p*", false},      {"Ro.pes", "r?se", false},          {"a.dst", "*.dst", true},
        {"b.DST", "*.dst", true},            {"b.pes", "*.dst", false},          {"Rose.pes", "rose.pes", true},
        {"designs\\Rose.pes", "rose", true}, {"Rose", "rose.pes", false},        {"x.zip<flower.pes", "flower", true},
        {"flower.pes>x.zip", "flower", true}, {"x.zip<flower.pes", "x.zip", true}, {"flower.pes>x.zip", "x.zip", true},
        {"y.zip<flower.pes", "x.zip", false}, {"x.zip<tulip.pes", "flower", false}, {"x.zip<flower.pes", "x", false},
        {"\xC9t\xE9.pes", "\xE9t\xC9", true}, // letters of code page 1252 without regard to case
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesNamePattern(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(FindRules, TextInBytesWithoutRegardToCase) {
    const char notes[] = "Use Cotton thread\0and a tear-away";
    EXPECT_TRUE(ContainsTextIgnoringCase(notes, sizeof notes - 1, "cotton"));
    EXPECT_TRUE(ContainsTextIgnoringCase(notes, sizeof notes - 1, "TEAR-AWAY")); // after a zero byte
    EXPECT_FALSE(ContainsTextIgnoringCase(notes, 10, "cotton thread"));         // only the bytes given
    EXPECT_TRUE(ContainsTextIgnoringCase("COTTON", 6, "cotton"));
    EXPECT_FALSE(ContainsTextIgnoringCase("COTTO", 5, "cotton"));
    EXPECT_TRUE(ContainsTextIgnoringCase("gr\xFCn", 4, "GR\xDCN"));
    EXPECT_TRUE(ContainsTextIgnoringCase("abc", 3, ""));
}

} // namespace
