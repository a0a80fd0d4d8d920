#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/version_text.h"
#include "services/help_topics.h"

namespace {

// The pages the help project compiles: its [FILES] section.
std::set<std::string> ProjectFiles() {
    std::ifstream project(std::string(WREN_SOURCE_DIR) + "/catalog/resources/help/Wren-Catalog+.hhp");
    std::set<std::string> files;
    std::string line;
    bool inFiles = false;
    while (std::getline(project, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') inFiles = line == "[FILES]";
        else if (inFiles && !line.empty()) files.insert(line);
    }
    return files;
}

TEST(Help, EveryContextTheProgramsAskForHasAPageInTheHelpProject) {
    std::set<std::string> files = ProjectFiles();
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(files.count(HelpContentsTopic));
    for (int32_t context : {HelpSelectFiles, HelpFindInNotes, HelpFindFileName, HelpSettingsTypes, HelpSettingsOptions,
                            HelpOpenerGroups, HelpOpenerGroup}) {
        const char* topic = HelpTopicOfContext(context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_TRUE(files.count(topic)) << context << " " << topic;
    }
    EXPECT_EQ(HelpTopicOfContext(17), nullptr);
}

TEST(Help, WindowsVersionLines) {
    EXPECT_EQ(WindowsVersionLine(true, 4, 0, 1381), "Microsoft Windows NT 4.0 (Build: 1381)");
    EXPECT_EQ(WindowsVersionLine(true, 10, 0, 19045), "Microsoft Windows NT 10.0 (Build: 19045)");
    EXPECT_EQ(WindowsVersionLine(false, 4, 10, 0x40A0000), "Microsoft Windows 95/98 4.10");
    EXPECT_EQ(WindowsVersionLine(false, 3, 95, 0x80000000u | 1234), "Microsoft Win32s 3.95 (Build: 1234)");
}

} // namespace
