#include "tools/crash_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CrashReport, LogLivesBesideTheProgramWithTheExtensionRpt) {
    const struct {
        const char* program;
        const char* log;
    } cases[] = {
        {"C:\\Wren\\Wren-Catalog+.exe", "C:\\Wren\\Wren-Catalog+.RPT"},
        {"C:\\Wren.d\\catalog", "C:\\Wren.d\\catalog.RPT"}, // a dot in a folder is no extension
        {"C:\\Wren\\catalog.ex", "C:\\Wren\\catalog.ex.RPT"}, // too short to be replaced
        {"Z:/tmp/crashy.exe", "Z:/tmp/crashy.RPT"},
    };
    for (const auto& c : cases) {
        char log[64];
        ASSERT_TRUE(CrashLogPath(c.program, log, sizeof log)) << c.program;
        EXPECT_STREQ(log, c.log);
    }
    char tiny[8];
    EXPECT_FALSE(CrashLogPath("C:\\Wren\\Wren-Catalog+.exe", tiny, sizeof tiny));
}

TEST(CrashReport, StandardCodesHaveTheirNamesAndOthersNone) {
    EXPECT_STREQ(CrashExceptionName(0xC0000005u), "ACCESS_VIOLATION");
    EXPECT_STREQ(CrashExceptionName(0xC00000FDu), "STACK_OVERFLOW");
    EXPECT_STREQ(CrashExceptionName(0xC000008Eu), "FLT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(CrashExceptionName(0x80000003u), "BREAKPOINT");
    EXPECT_STREQ(CrashExceptionName(0xC0000094u), "INT_DIVIDE_BY_ZERO");
    EXPECT_EQ(CrashExceptionName(0xC0000017u), nullptr);
    EXPECT_EQ(CrashExceptionName(0xE06D7363u), nullptr);
}

TEST(CrashReport, LinesHaveTheirFixedForms) {
    char line[1024];
    const uint16_t program[4] = {1, 2, 3, 4}, library[4] = {0, 0, 0, 0};
    FormatCrashHeader(line, sizeof line, 12, 5, 2026, 9, 7, program, library);
    EXPECT_STREQ(line, "12-5-2026 9:07, B (1.2.3.4) M (0.0.0.0)\n");

    FormatCrashCode(line, sizeof line, 0xC0000005u, "ACCESS_VIOLATION");
    EXPECT_STREQ(line, "Exception code: C0000005 ACCESS_VIOLATION\r\n");

    CrashPlace place;
    place.section = 1;
    place.offset = 0x1A2B;
    place.module = "C:\\Wren\\Wren-Catalog+.exe";
    FormatCrashFault(line, sizeof line, false, 0x401A2B, place);
    EXPECT_STREQ(line, "Fault address:  00401A2B 01:00001A2B C:\\Wren\\Wren-Catalog+.exe\r\n");
    FormatCrashFault(line, sizeof line, true, 0x140001A2Bull, place);
    EXPECT_STREQ(line, "Fault address:  0000000140001A2B 01:0000000000001A2B C:\\Wren\\Wren-Catalog+.exe\r\n");

    FormatCrashFrame(line, sizeof line, false, 0x401A2B, 0x12FF40, place);
    EXPECT_STREQ(line, "00401A2B  0012FF40  0001:00001A2B C:\\Wren\\Wren-Catalog+.exe\r\n");
}

TEST(CrashReport, RegistersOfA32BitAndA64BitProgram) {
    CrashRegisters r;
    r.ax = 1, r.bx = 2, r.cx = 3, r.dx = 4, r.si = 5, r.di = 6, r.ip = 0x401000, r.sp = 0x12FF00, r.bp = 0x12FF40;
    r.cs = 0x1B, r.ss = 0x23, r.ds = 0x23, r.es = 0x23, r.fs = 0x3B, r.gs = 0, r.flags = 0x246;
    char text[1024];
    FormatCrashRegisters(text, sizeof text, r);
    EXPECT_STREQ(text, "\r\nRegisters:\r\nEAX:00000001\r\nEBX:00000002\r\nECX:00000003\r\nEDX:00000004\r\n"
                       "ESI:00000005\r\nEDI:00000006\r\nCS:EIP:001B:00401000\r\nSS:ESP:0023:0012FF00  EBP:0012FF40\r\n"
                       "DS:0023  ES:0023  FS:003B  GS:0000\r\nFlags:00000246\r\n");
    r.wide = true;
    r.r[7] = 0xFEDCBA9876543210ull;
    FormatCrashRegisters(text, sizeof text, r);
    std::string wide = text;
    EXPECT_NE(wide.find("RAX:0000000000000001\r\n"), std::string::npos);
    EXPECT_NE(wide.find("R15:FEDCBA9876543210\r\n"), std::string::npos);
    EXPECT_NE(wide.find("CS:RIP:001B:0000000000401000\r\n"), std::string::npos);
    EXPECT_NE(wide.find("SS:RSP:0023:000000000012FF00  RBP:000000000012FF40\r\n"), std::string::npos);
}

} // namespace
