#include "app/open_rules.h"

#include <gtest/gtest.h>

namespace {

struct OpenerCase {
    FileTypeId type;
    const char* program;
    bool opener;
};

TEST(OpenRules, ProgramsThatCannotTakeAFileGoThroughTheOpener) {
    const OpenerCase cases[] = {
        {FileTypePec, "C:\\Program Files\\PE-Design\\embedit.exe", true},
        {FileTypePec, "C:\\PED\\EMBEDIT.EXE", true},
        {FileTypePec, "c:/ped/PalEdit.exe", true},
        {FileTypePec, "decedit", true},
        {FileTypePes, "C:\\PED\\embedit.exe", false}, // PES files go to the program itself
        {FileTypePec, "C:\\PED\\embedit2.exe", false},
        {FileTypePec, "C:\\embedit.dir\\other.exe", false}, // the folder's name does not count
        {FileTypePcs, "C:\\Pfaff\\pcd_win.exe", true},
        {FileTypePcd, "C:\\Pfaff\\PCD_WIN.EXE", true},
        {FileTypePcq, "pcd_win.exe", true},
        {FileTypeSew, "C:\\Pfaff\\pcd_win.exe", false},
        {FileTypeXxx, "C:\\Singer\\psw.exe", true},
        {FileTypeXxx, "C:\\Singer\\psw32.exe", false},
        {FileTypeDst, "C:\\Singer\\psw.exe", false},
    };
    for (const OpenerCase& c : cases)
        EXPECT_EQ(NeedsOpener(c.type, c.program), c.opener) << c.type << " " << c.program;
    EXPECT_FALSE(NeedsOpener(FileTypePec, nullptr));
}

TEST(OpenRules, CommandLineQuotesTheProgramAndTheArgumentAsAsked) {
    EXPECT_EQ(ProgramCommandLine("C:\\Program Files\\ped\\embedit.exe",
                                 WindowsProgramArgument("D:\\My Designs\\rose.pes", true).c_str()),
              "\"C:\\Program Files\\ped\\embedit.exe\" \"D:\\My Designs\\rose.pes\"");
    EXPECT_EQ(ProgramCommandLine("C:\\ped\\embedit.exe", WindowsProgramArgument("D:\\rose.pes", false).c_str()),
              "\"C:\\ped\\embedit.exe\" D:\\rose.pes");
}

} // namespace
