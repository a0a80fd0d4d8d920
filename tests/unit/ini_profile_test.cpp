// One table of ini cases run against every store: the portable logic natively and under Wine,
// and under Wine the system's own profile functions, which must give the same answers.
#include <gtest/gtest.h>

#include <string.h>

#include "profile_stores.h"
#include "services/ini_profile.h"
#include "test_support.h"

namespace {

class IniStore : public ::testing::TestWithParam<const ProfileStore*> {
  protected:
    std::string Read(const std::string& file, const char* section, const char* key, int size = 100,
                     int* length = nullptr) {
        std::vector<char> buffer(size_t(size) + 1, '#');
        int got = GetParam()->read(file.c_str(), section, key, buffer.data(), size);
        if (length != nullptr) *length = got;
        EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
        return std::string(buffer.data());
    }
    bool Write(const std::string& file, const char* section, const char* key, const char* value) {
        return GetParam()->write(file.c_str(), section, key, value) != 0;
    }
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST_P(IniStore, ReadsAsTheProfileFunctionsDo) {
    const std::string longValue(150, 'v');
    const struct {
        const char* what;
        std::string file;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"plain entry", "[PathNames]\r\nStarting Directory=C:\\Designs\r\n", "PathNames", "Starting Directory",
         "C:\\Designs"},
        {"names without regard to case", "[pathnames]\r\nSTARTING directory=x\r\n", "PathNames",
         "Starting Directory", "x"},
        {"white space around names and value", "  [PageSetup]  \r\n\t Rows \t=   4  \t\r\n", "PageSetup", "Rows",
         "4"},
        {"white space around the asked names", "[PageSetup]\r\nRows=4\r\n", " PageSetup ", "  Rows ", "4"},
        {"LF line ends", "[A]\nx=1\nk=v\n", "A", "k", "v"},
        {"CR line ends", "[A]\rx=1\rk=v\r", "A", "k", "v"},
        {"no line break at the end", "[A]\r\nk=v", "A", "k", "v"},
        {"Ctrl-Z at the end", "[A]\r\nk=v\x1A", "A", "k", "v"},
        {"missing section", "[A]\r\nk=v\r\n", "B", "k", ""},
        {"missing key", "[A]\r\nk=v\r\n", "A", "j", ""},
        {"key of another section", "[A]\r\nj=1\r\n[B]\r\nk=2\r\n", "A", "k", ""},
        {"first of two entries", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
        {"only the first section of a name", "[A]\r\nj=1\r\n[B]\r\n[A]\r\nk=2\r\n", "A", "k", ""},
        {"entry before any section", "k=0\r\n[A]\r\nj=1\r\n", "A", "k", ""},
        {"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
        {"entry without =", "[A]\r\nk\r\n", "A", "k", ""},
        {"= in the value", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        {"double quotes", "[A]\r\nk=\"C:\\My Designs\"\r\n", "A", "k", "C:\\My Designs"},
        {"single quotes", "[A]\r\nk='x y'\r\n", "A", "k", "x y"},
        {"quotes that do not match", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
        {"a lone quote", "[A]\r\nk=\"\r\n", "A", "k", "\""},
        {"empty quotes", "[A]\r\nk=\"\"\r\n", "A", "k", ""},
        {"quotes inside", "[A]\r\nk=a\"b\"\r\n", "A", "k", "a\"b\""},
        {"text after the section's ]", "[A] old\r\nk=v\r\n", "A", "k", "v"},
        {"section without ]", "[A\r\nk=v\r\n", "A", "k", ""},
        {"comment line is not the key", "[A]\r\n;k=v\r\n", "A", "k", ""},
        {"white space inside the brackets", "[ A\t]\r\nk=v\r\n", "A", "k", "v"},
        {"tab before =", "[A]\r\nk\t=\tv\r\n", "A", "k", "v"},
        {"registered sign kept", "[A]\r\nk=BERNINA\xAE artista\r\n", "A", "k", "BERNINA\xAE artista"},
        {"value of 150 characters", "[A]\r\nk=" + longValue + "\r\n", "A", "k", nullptr},
    };
    for (const auto& c : cases) {
        std::string file = TempPath("read.ini");
        WriteBytes(file, Text(c.file));
        int length = -1;
        std::string value = Read(file, c.section, c.key, 100, &length);
        std::string expected = c.value != nullptr ? c.value : longValue.substr(0, 99);
        EXPECT_EQ(value, expected) << c.what;
        EXPECT_EQ(length, int(expected.size())) << c.what;
    }
}

TEST_P(IniStore, MissingFileReadsEmpty) {
    int length = -1;
    EXPECT_EQ(Read(TempPath("none.ini"), "A", "k", 100, &length), "");
    EXPECT_EQ(length, 0);
}

TEST_P(IniStore, CutsTheValueAtTheBufferSize) {
    std::string file = TempPath("cut.ini");
    WriteBytes(file, Text("[A]\r\nk=abcdef\r\nq=\"abcdef\"\r\n"));
    const struct {
        const char* key;
        int size;
        const char* value;
        const char* wineValue; // where Wine's profile functions answer otherwise
    } cases[] = {{"k", 1, "", nullptr},      {"k", 2, "a", nullptr},      {"k", 6, "abcde", nullptr},
                 {"k", 7, "abcdef", nullptr}, {"k", 8, "abcdef", nullptr}, {"q", 3, "ab", nullptr},
                 {"q", 6, "abcde", nullptr},  {"q", 8, "abcdef", nullptr}, {"q", 9, "abcdef", nullptr},
                 // A quoted value that just fits: Wine drops its last character as if it were the quote.
                 {"q", 7, "abcdef", "abcde"}};
    for (const auto& c : cases) {
        const char* expected = c.value;
        if (c.wineValue != nullptr && strcmp(GetParam()->name, "system") == 0) expected = c.wineValue;
        int length = -1;
        EXPECT_EQ(Read(file, "A", c.key, c.size, &length), expected) << c.key << " size " << c.size;
        EXPECT_EQ(length, int(strlen(expected))) << c.key << " size " << c.size;
    }
}

TEST_P(IniStore, WritingCreatesFileSectionAndKey) {
    std::string file = TempPath("new.ini");
    ASSERT_TRUE(Write(file, "PathNames", "Display Zip As", "Files"));
    EXPECT_EQ(Read(file, "PathNames", "Display Zip As"), "Files");
    ASSERT_TRUE(Write(file, "Messages", "Play Sounds", "YES"));
    ASSERT_TRUE(Write(file, "PathNames", "Include Zipped", "NO"));
    EXPECT_EQ(Read(file, "PathNames", "Display Zip As"), "Files");
    EXPECT_EQ(Read(file, "Messages", "Play Sounds"), "YES");
    EXPECT_EQ(Read(file, "PathNames", "Include Zipped"), "NO");
    // A new file has CRLF line ends and the sections in the order they were made.
    std::string bytes;
    for (uint8_t b : ReadBytes(file)) bytes += char(b);
    EXPECT_EQ(bytes.find("[PathNames]\r\n"), 0u) << bytes;
    EXPECT_LT(bytes.find("Include Zipped=NO\r\n"), bytes.find("[Messages]\r\n")) << bytes;
}

TEST_P(IniStore, WritingKeepsEveryOtherEntry) {
    std::string file = TempPath("keep.ini");
    WriteBytes(file, Text("[A]\r\nx=1\r\nK = old \r\n\r\n[B]\r\nk=b\r\ny=\"2\"\r\n"));
    ASSERT_TRUE(Write(file, "a", "k", "new value"));
    ASSERT_TRUE(Write(file, "A", "z", "3"));
    ASSERT_TRUE(Write(file, "B", "w", "4"));
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } expected[] = {{"A", "x", "1"}, {"A", "k", "new value"}, {"A", "z", "3"},
                    {"B", "k", "b"}, {"B", "y", "2"},         {"B", "w", "4"}};
    for (const auto& e : expected) EXPECT_EQ(Read(file, e.section, e.key), e.value) << e.section << "/" << e.key;
}

TEST_P(IniStore, ValuesReadBackAsTheProfileFunctionsTrimThem) {
    std::string file = TempPath("trim.ini");
    const struct {
        const char* written;
        const char* read;
    } cases[] = {{"  leading", "leading"}, {"trailing  ", "trailing"}, {"\"quoted\"", "quoted"},
                 {"", ""},                 {"a = b", "a = b"},         {"\xAE", "\xAE"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Write(file, "A", "k", c.written)) << c.written;
        EXPECT_EQ(Read(file, "A", "k"), c.read) << c.written;
    }
}

TEST_P(IniStore, ReadOnlyFileIsNotWritten) {
    std::string file = TempPath("readonly.ini");
    Bytes before = Text("[A]\r\nk=v\r\n");
    WriteBytes(file, before);
    MakeReadOnly(file, true);
    EXPECT_FALSE(Write(file, "A", "k", "changed"));
    EXPECT_FALSE(Write(file, "B", "j", "new"));
    MakeReadOnly(file, false);
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_P(IniStore, WriteIntoMissingFolderFails) {
    std::string folder = TempPath("no-such-folder");
    EXPECT_FALSE(Write(folder + "/x.ini", "A", "k", "v"));
    EXPECT_FALSE(FileIsThere(folder + "/x.ini"));
}

// Names and values that would change the file's structure are refused by both stores.
TEST_P(IniStore, RefusesWhatWouldBreakTheFile) {
    std::string file = TempPath("hostile.ini");
    Bytes before = Text("[A]\r\nk=v\r\n");
    WriteBytes(file, before);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "x\r\n[OpenWith]\r\nPES=evil.exe"}, {"A", "k", "x\ny"}, {"A", "k", "x\ry"},
        {"A", "j\r\nk", "v"}, {"A\r\n", "k", "v"}, {"A", "", "v"}, {"A", "  ", "v"}, {"", "k", "v"},
        {"A", "a=b", "v"}, {"A", "[B]", "v"}, {"A]", "k", "v"}, {"A", "k", nullptr}, {"A", nullptr, "v"},
        {nullptr, "k", "v"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Write(file, c.section, c.key, c.value))
            << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)");
        EXPECT_EQ(ReadBytes(file), before);
    }
}

// Names match without regard to case in the Windows ANSI code page (1252), accented letters
// included. (Wine's answer depends on the code page of its locale, so this case is ours alone.)
TEST(IniReadText, AccentedNamesWithoutRegardToCase) {
    std::string file = TempPath("accents.ini");
    WriteBytes(file, Text("[\xC9T\xC9]\r\nCl\xC9=v\r\n"));
    char value[10];
    EXPECT_EQ(IniReadText(file.c_str(), "\xE9t\xE9", "cl\xE9", value, sizeof value), 1);
    EXPECT_STREQ(value, "v");
    EXPECT_EQ(IniReadText(file.c_str(), "ETE", "cl\xE9", value, sizeof value), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, IniStore, ::testing::ValuesIn(TestedProfileStores()), ProfileStoreName);

// The portable writer edits in place: every other line stays byte for byte, comments and blank
// lines included, and a new key goes after the section's last entry.
TEST(IniWriteText, EditsOnlyTheLineItChanges) {
    const struct {
        const char* what;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        {"replace a value", "; settings\r\n[A]\r\n  K = old \r\n\r\n[B]\r\nk=b\r\n", "a", "k", "new",
         "; settings\r\n[A]\r\n  K=new\r\n\r\n[B]\r\nk=b\r\n"},
        {"new key after the last entry", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "v",
         "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in an empty last section without line break", "x=0\n[A]", "A", "k", "v",
         "x=0\n[A]\r\nk=v\r\n"},
        {"new section at the end", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\r\n[B]\r\nk=v\r\n"},
        {"LF file keeps its line ends", "[A]\nk=1\nj=2\n", "A", "k", "3", "[A]\nk=3\nj=2\n"},
        {"trimmed names are written", "", " A ", " k ", "v", "[A]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        std::string file = TempPath("edit.ini");
        WriteBytes(file, Text(c.before));
        ASSERT_TRUE(IniWriteText(file.c_str(), c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ReadBytes(file), Text(c.after)) << c.what;
        EXPECT_FALSE(FileIsThere(file + ".wr~tmp")) << c.what;
    }
}

} // namespace
