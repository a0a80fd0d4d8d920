// ZIP folders: the archive layer against archives of other tools and their checkers, the virtual
// path forms, the entry operations, archives that must never be lost, and hostile archives.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "storage/code_pages.h"
#include "storage/zip_archive.h"
#include "storage/zip_folders.h"
#include "storage/platform.h"
#include "design/type_handlers.h"
#include "formats/bmp_file.h"
#include "services/settings.h"
#include "test_support.h"

namespace {

int32_t SortByZipName(int32_t setting) { return setting == SettingSortZipFilesBy ? 2 : 0; }

// Sets the display mode and the sort order the way the program does.
void UseZipMode(int mode, bool byZipName = false) {
    SetWriterSettingChoiceQuery(byZipName ? SortByZipName : nullptr);
    SetZipDisplayMode(mode);
    SetWriterSettingChoiceQuery(nullptr);
}

// Every test here works with the folder form "archive/entry" unless it says otherwise.
class ZipFolders : public ::testing::Test {
  protected:
    void SetUp() override { UseZipMode(ZipShowAsFolders); }
    void TearDown() override { UseZipMode(ZipShowAsFiles); }
};

std::string Entry(const std::string& zip, const std::string& entry) { return zip + "/" + entry; }

Bytes EntryBytes(const std::string& path) {
    uint8_t* bytes = nullptr;
    size_t count = 0;
    Bytes result;
    if (ReadZipEntry(path.c_str(), &bytes, &count) == ResultOk) result.assign(bytes, bytes + count);
    free(bytes);
    return result;
}

// The names a listing gives, through the callbacks the file tree calls.
std::vector<std::string> Listed(const std::string& zip) {
    const ZipCallbacks* table = ZipFolderCallbacks();
    std::vector<std::string> names;
    char name[ZipNameSize];
    void* listing = table->firstEntry(zip.c_str(), name);
    if (listing == nullptr) return names;
    do names.push_back(name);
    while (table->nextEntry(listing, name));
    table->endListing(listing);
    return names;
}

TEST(ZipPaths, FormsSplitAndJoin) {
    struct Case {
        int mode;
        bool byZipName;
        const char* path;
        const char* zip; // null: not virtual
        const char* entry;
        bool joinsBack; // MakeVirtualZipPath of the parts gives the path again
    };
    const Case cases[] = {
        {2, false, "C:\\F\\ROSE.PES>DESIGNS.ZIP", "C:\\F\\DESIGNS.ZIP", "ROSE.PES", true},
        {2, false, "C:\\F\\sub/rose.pes>Pack.zip", "C:\\F\\Pack.zip", "sub/rose.pes", true},
        {2, false, "ROSE.PES>DESIGNS.ZIP", "DESIGNS.ZIP", "ROSE.PES", true},
        {2, false, "A.ZIP\\B.PES", nullptr, nullptr, false},
        {2, false, "C:\\F\\a.pes>sub\\Pack.zip", nullptr, nullptr, false},
        {2, false, "C:\\F\\a.pes>Pack.zipx", nullptr, nullptr, false},
        {2, true, "C:\\F\\Pack.zip<sub/rose.pes", "C:\\F\\Pack.zip", "sub/rose.pes", true},
        {2, true, "C:\\F\\ROSE.PES>DESIGNS.ZIP", nullptr, nullptr, false},
        {3, false, "A.ZIP\\B.PES", "A.ZIP", "B.PES", true},
        {3, false, "C:\\F\\Pack.Zip/sub/rose.pes", "C:\\F\\Pack.Zip", "sub/rose.pes", false},
        {1, false, "C:\\F\\Pack.zip\\rose.pes", "C:\\F\\Pack.zip", "rose.pes", true},
        {3, false, "C:\\F\\Pack.zipx\\a.pes", nullptr, nullptr, false},
        {3, false, "C:\\F\\Pack.zip\\", nullptr, nullptr, false},
        {3, false, "C:\\F\\plain.pes", nullptr, nullptr, false},
        {3, false, "C:\\F\\ROSE.PES>DESIGNS.ZIP", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in mode " + std::to_string(c.mode));
        UseZipMode(c.mode, c.byZipName);
        char zip[ZipPathSize] = "", entry[ZipNameSize] = "";
        ASSERT_EQ(IsVirtualZipPath(c.path), c.zip != nullptr);
        ASSERT_EQ(SplitVirtualZipPath(c.path, zip, entry), c.zip != nullptr);
        if (c.zip == nullptr) continue;
        EXPECT_STREQ(zip, c.zip);
        EXPECT_STREQ(entry, c.entry);
        char joined[ZipPathSize];
        ASSERT_TRUE(MakeVirtualZipPath(joined, zip, entry));
        if (c.joinsBack) {
            EXPECT_STREQ(joined, c.path);
        }
    }
    // Sorting by design name needs a ZIP path to build on.
    UseZipMode(ZipShowAsFiles);
    char out[ZipPathSize];
    EXPECT_FALSE(MakeVirtualZipPath(out, "C:\\F\\Pack.rar", "a.pes"));
    // An entry name may hold at most 255 characters.
    std::string longPath = "C:\\F\\Pack.zip\\" + std::string(256, 'x');
    UseZipMode(ZipShowAsFolders);
    EXPECT_FALSE(IsVirtualZipPath(longPath.c_str()));
}

TEST(ZipPaths, AZipProcessorKeepsTheModeNothing) {
    StartZipFolders(true);
    SetZipDisplayMode(ZipShowAsFolders);
    EXPECT_EQ(ZipFolderCallbacks()->getDisplayMode(), ZipShowNone);
    // The system opens paths through ZIP files itself then.
    EXPECT_FALSE(IsVirtualZipPath("C:\\F\\Pack.zip\\rose.pes"));
    StartZipFolders(false);
    UseZipMode(ZipShowAsFolders);
    EXPECT_EQ(ZipDisplayMode(), ZipShowAsFolders);
    EXPECT_TRUE(IsVirtualZipPath("C:\\F\\Pack.zip\\rose.pes"));
    UseZipMode(ZipShowAsFiles);
}

TEST(ZipPaths, ExtensionsChangeOnTheEntry) {
    char out[ZipPathSize];
    UseZipMode(ZipShowAsFiles);
    ASSERT_TRUE(ChangePathExtension("C:\\F\\sub/rose.xxx>Pack.zip", "bmc", out));
    EXPECT_STREQ(out, "C:\\F\\sub/rose.bmc>Pack.zip");
    ASSERT_TRUE(ChangePathExtension("C:\\F.d\\rose", "bmc", out));
    EXPECT_STREQ(out, "C:\\F.d\\rose.bmc");
    UseZipMode(ZipShowAsFolders);
    ASSERT_TRUE(ChangePathExtension("C:\\F\\Pack.zip\\rose.xxx", "bmc", out));
    EXPECT_STREQ(out, "C:\\F\\Pack.zip\\rose.bmc");
    UseZipMode(ZipShowAsFiles);
}

TEST(CodePages, EntryNamesBetweenOemAndAnsi) {
    struct Case {
        const char* from;
        const char* to;
        void (*convert)(const char*, char*, size_t);
    };
    const Case cases[] = {
        {"Ros\x82.pes", "Ros\xE9.pes", Cp437ToCp1252},  // é
        {"\x8E\x99\x9A", "\xC4\xD6\xDC", Cp437ToCp1252}, // ÄÖÜ
        {"\xC9\xCD\xBB", "___", Cp437ToCp1252},         // box drawing has no ANSI form
        {"Ros\xE9.pes", "Ros\x82.pes", Cp1252ToCp437},
        {"\x80", "_", Cp1252ToCp437}, // the euro sign has no OEM form
        {"Ros\xC3\xA9 \xC3\xBC.pes", "Ros\xE9 \xFC.pes", Utf8ToCp1252},
        {"\xE2\x82\xAC", "\x80", Utf8ToCp1252},
        {"a\xC3(b", "a_(b", Utf8ToCp1252}, // a broken sequence
        {"\xE4\xB8\xAD", "_", Utf8ToCp1252},
    };
    for (const Case& c : cases) {
        char out[64];
        c.convert(c.from, out, sizeof out);
        EXPECT_STREQ(out, c.to) << c.from;
    }
    char small[4];
    Cp437ToCp1252("abcdef", small, sizeof small);
    EXPECT_STREQ(small, "abc");
    // Every Latin-1 letter that both code pages hold comes back unchanged.
    for (int c = 0xC0; c <= 0xFF; ++c) {
        char ansi[2] = {char(c), 0}, oem[4], back[4];
        Cp1252ToCp437(ansi, oem, sizeof oem);
        if (oem[0] == '_') continue;
        Cp437ToCp1252(oem, back, sizeof back);
        EXPECT_EQ(uint8_t(back[0]), c);
    }
}

TEST_F(ZipFolders, EntryOperations) {
    std::string zip = TempPath("operations.zip");
    Bytes design = ReadBytes(CorpusPath("dst/emm-shamrockin.dst"));
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "sub/Rose.dst").c_str(), design.data(), design.size()));
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "other.txt").c_str(), design.data(), 10));
    EXPECT_EQ(Listed(zip), (std::vector<std::string>{"sub/Rose.dst", "other.txt"}));
    // Names are found without regard to case, and either slash.
    EXPECT_TRUE(ZipEntryExists(Entry(zip, "SUB\\rose.DST").c_str()));
    EXPECT_FALSE(ZipEntryExists(Entry(zip, "rose.dst").c_str()));
    EXPECT_EQ(EntryBytes(Entry(zip, "sub/rose.dst")), design);

    // Writing an entry that exists replaces it.
    Bytes small(design.begin(), design.begin() + 100);
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "SUB/ROSE.DST").c_str(), small.data(), small.size()));
    EXPECT_EQ(Listed(zip), (std::vector<std::string>{"other.txt", "sub/Rose.dst"}));
    EXPECT_EQ(EntryBytes(Entry(zip, "sub/rose.dst")), small);

    // Replacing needs the entry; adding does not.
    std::string file = TempPath("operations-file.dst");
    WriteBytes(file, design);
    Bytes before = ReadBytes(zip);
    EXPECT_FALSE(ReplaceZipEntryFromFile(Entry(zip, "missing.dst").c_str(), file.c_str()));
    EXPECT_EQ(ReadBytes(zip), before);
    EXPECT_TRUE(ReplaceZipEntryFromFile(Entry(zip, "sub/rose.dst").c_str(), file.c_str()));
    EXPECT_EQ(EntryBytes(Entry(zip, "sub/rose.dst")), design);
    EXPECT_TRUE(AddFileAsZipEntry(Entry(zip, "added.dst").c_str(), file.c_str()));
    EXPECT_EQ(EntryBytes(Entry(zip, "added.dst")), design);

    // Extraction writes the whole entry, or nothing.
    std::string out = TempPath("extracted.dst");
    EXPECT_TRUE(ExtractZipEntry(Entry(zip, "added.dst").c_str(), out.c_str()));
    EXPECT_EQ(ReadBytes(out), design);
    std::string none = TempPath("not-extracted.dst");
    EXPECT_FALSE(ExtractZipEntry(Entry(zip, "missing.dst").c_str(), none.c_str()));
    EXPECT_FALSE(FileIsThere(none));

    // Deleting; the last entry takes the ZIP file along only when asked to.
    EXPECT_TRUE(DeleteZipEntry(Entry(zip, "added.dst").c_str(), true));
    EXPECT_FALSE(ZipEntryExists(Entry(zip, "added.dst").c_str()));
    EXPECT_FALSE(DeleteZipEntry(Entry(zip, "added.dst").c_str(), true));
    EXPECT_TRUE(DeleteZipEntry(Entry(zip, "other.txt").c_str(), false));
    EXPECT_TRUE(DeleteZipEntry(Entry(zip, "sub/rose.dst").c_str(), false));
    EXPECT_TRUE(FileIsThere(zip));
    EXPECT_TRUE(Listed(zip).empty());
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "last.dst").c_str(), design.data(), design.size()));
    EXPECT_TRUE(DeleteZipEntry(Entry(zip, "last.dst").c_str(), true));
    EXPECT_FALSE(FileIsThere(zip));

    // Plain paths are not entries.
    EXPECT_FALSE(ZipEntryExists(file.c_str()));
    EXPECT_FALSE(DeleteZipEntry(file.c_str(), false));
    EXPECT_TRUE(FileIsThere(file));
}

TEST(ZipPaths, NewEntryNamesStayInsideTheArchive) {
    struct Case {
        const char* entry;
        const char* safe; // null: no name is left
    };
    const Case cases[] = {
        {"rose/rose.dst", "rose/rose.dst"},
        {"../evil.dst", "evil.dst"},
        {"..\\evil2.dst", "evil2.dst"},
        {"/abs/evil3.dst", "abs/evil3.dst"},
        {"sub/../../evil4.dst", "evil4.dst"},
        {"a/b/../c.dst", "a/c.dst"},
        {"C:/drive/evil5.dst", "drive/evil5.dst"},
        {"C:evil6.dst", "C:evil6.dst"}, // a colon inside a name is the name's own
        {"./a//b\\.\\c.dst", "a/b/c.dst"},
        {"..", nullptr},
        {"sub/..", nullptr},
    };
    for (const Case& c : cases) {
        char out[ZipNameSize];
        bool made = MakeSafeEntryName(c.entry, out, sizeof out);
        EXPECT_EQ(made, c.safe != nullptr) << c.entry;
        if (made && c.safe != nullptr) {
            EXPECT_STREQ(out, c.safe) << c.entry;
        }
        EXPECT_EQ(IsSafeEntryName(c.entry), c.safe != nullptr && strcmp(c.entry, c.safe) == 0) << c.entry;
    }
    // A new name made from an entry's path is safe.
    char path[ZipPathSize];
    UseZipMode(ZipShowAsFolders);
    ASSERT_TRUE(ChangePathExtension("C:\\F\\Pack.zip\\sub/../../evil.pes", "txt", path));
    EXPECT_STREQ(path, "C:\\F\\Pack.zip\\evil.txt");
    UseZipMode(ZipShowAsFiles);
}

TEST_F(ZipFolders, UnsafeNamesAreNeverAdded) {
    std::string zip = TempPath("unsafe.zip");
    const uint8_t bytes[] = {'n', 'e', 'w'};
    {
        // An archive made elsewhere with a name that steps out of it.
        FILE* file = fopen(zip.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ZipWriter writer(file);
        ASSERT_EQ(writer.AddDeflated("../up.dst", 0, bytes, 2, 0, 0), ZipOk);
        ASSERT_EQ(writer.Finish(), ZipOk);
        fclose(file);
    }
    UseZipMode(ZipShowAsFolders);
    // An entry already there is rewritten under its own name; a new one must be safe.
    EXPECT_TRUE(WriteZipEntry(Entry(zip, "../up.dst").c_str(), bytes, sizeof bytes));
    EXPECT_FALSE(WriteZipEntry(Entry(zip, "../other.dst").c_str(), bytes, sizeof bytes));
    EXPECT_FALSE(WriteZipEntry(Entry(zip, "/abs.dst").c_str(), bytes, sizeof bytes));
    EXPECT_EQ(Listed(zip), (std::vector<std::string>{"../up.dst"}));
    EXPECT_EQ(EntryBytes(Entry(zip, "../up.dst")), Bytes(bytes, bytes + sizeof bytes));

    // Paths that differ from the stored names in case are spelt as stored.
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "Rose/rose.dst").c_str(), bytes, sizeof bytes));
    char stored[ZipPathSize];
    ASSERT_TRUE(StoredDesignPath(Entry(zip, "ROSE\\Rose.DST").c_str(), stored));
    EXPECT_EQ(std::string(stored), zip + "\\Rose/rose.dst");
    ASSERT_TRUE(StoredDesignPath(Entry(zip, "Missing/Name.dst").c_str(), stored));
    EXPECT_EQ(std::string(stored), zip + "\\Missing/Name.dst");
    UseZipMode(ZipShowAsFiles);
}

TEST_F(ZipFolders, WorkFilesStayInTheTemporaryFolder) {
    char folder[ZipPathSize];
    ASSERT_TRUE(TemporaryFolder(folder, sizeof folder));
    struct Case {
        const char* entry;
        const char* extension; // null: the entry's own
        const char* file;      // null: no work file
    };
    const Case cases[] = {
        {"rose.pes", nullptr, "rose.pes"},
        {"sub/rose.PES", "dst", "rose.dst"},
        {"../../evil.pes", nullptr, "evil.pes"},
        {"..\\..\\evil.pes", nullptr, "evil.pes"},
        {"C:\\Windows\\evil.pes", nullptr, "evil.pes"},
        {"/etc/evil", "exp", "evil.exp"},
        {"sub/..", nullptr, nullptr},
        {"sub/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        char out[ZipPathSize] = "";
        bool made = ZipEntryWorkPath(("C:\\F\\Pack.zip\\" + std::string(c.entry)).c_str(), c.extension, out);
        ASSERT_EQ(made, c.file != nullptr) << c.entry;
        if (made) {
            EXPECT_EQ(std::string(out), std::string(folder) + c.file) << c.entry;
        }
    }
    char out[ZipPathSize];
    EXPECT_FALSE(ZipEntryWorkPath("C:\\F\\rose.pes", nullptr, out));
}

// Files in `folder` whose names hold `part`: the rewrites' temporary files must never stay.
std::vector<std::string> FilesNamed(const std::string& folder, const std::string& part) {
    std::vector<std::string> names;
#ifndef _WIN32
    DIR* dir = opendir(folder.c_str());
    while (dirent* item = dir != nullptr ? readdir(dir) : nullptr)
        if (strstr(item->d_name, part.c_str()) != nullptr) names.push_back(item->d_name);
    if (dir != nullptr) closedir(dir);
#else
    (void)folder;
    (void)part;
#endif
    return names;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of("/\\")); }

TEST_F(ZipFolders, RewritesNeverLoseTheArchive) {
    Bytes design = ReadBytes(CorpusPath("dst/emm-shamrockin.dst"));
    std::string file = TempPath("keep-file.dst");
    WriteBytes(file, design);
    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> operations = {
        {"write", [&](const std::string& zip) {
             return WriteZipEntry(Entry(zip, "a.dst").c_str(), design.data(), design.size());
         }},
        {"write new", [&](const std::string& zip) {
             return WriteZipEntry(Entry(zip, "new.dst").c_str(), design.data(), design.size());
         }},
        {"delete", [&](const std::string& zip) { return DeleteZipEntry(Entry(zip, "a.dst").c_str(), true); }},
        {"replace", [&](const std::string& zip) {
             return ReplaceZipEntryFromFile(Entry(zip, "a.dst").c_str(), file.c_str());
         }},
        {"add", [&](const std::string& zip) { return AddFileAsZipEntry(Entry(zip, "b.dst").c_str(), file.c_str()); }},
    };
    enum Failure { ReadOnly, Vanished, Damaged, DiskFull };
    std::vector<Failure> failures = {ReadOnly, Vanished, Damaged};
#ifndef _WIN32
    failures.push_back(DiskFull);
#endif
    for (Failure failure : failures) {
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.first) + ", failure " + std::to_string(failure));
            std::string zip = TempPath("keep.zip");
            ASSERT_TRUE(WriteZipEntry(Entry(zip, "a.dst").c_str(), design.data(), design.size()));
            ASSERT_TRUE(WriteZipEntry(Entry(zip, "keep.dst").c_str(), design.data(), design.size()));
            if (failure == Damaged) {
                Bytes damaged = ReadBytes(zip);
                damaged.resize(damaged.size() - 10);
                WriteBytes(zip, damaged);
            }
            Bytes before = ReadBytes(zip);
            bool done;
            if (failure == ReadOnly) {
                MakeReadOnly(zip, true);
                done = operation.second(zip);
                MakeReadOnly(zip, false);
            } else if (failure == Vanished) {
                remove(zip.c_str());
                done = operation.second(zip);
                // Storing an entry makes a new archive that holds just it; nothing else may.
                std::string name = operation.first;
                bool stores = name == "write" || name == "write new" || name == "add";
                EXPECT_EQ(done, stores);
                EXPECT_EQ(FileIsThere(zip), stores);
                if (stores) {
                    EXPECT_EQ(Listed(zip).size(), 1u);
                }
                continue;
            } else if (failure == DiskFull) {
#ifndef _WIN32
                // The system refuses to let any file grow past a few hundred bytes.
                signal(SIGXFSZ, SIG_IGN);
                rlimit saved;
                getrlimit(RLIMIT_FSIZE, &saved);
                rlimit small = saved;
                small.rlim_cur = 600;
                setrlimit(RLIMIT_FSIZE, &small);
                done = operation.second(zip);
                setrlimit(RLIMIT_FSIZE, &saved);
#endif
            } else {
                done = operation.second(zip);
            }
            EXPECT_FALSE(done);
            if (failure != Vanished) {
                EXPECT_EQ(ReadBytes(zip), before);
            }
            EXPECT_EQ(FilesNamed(FolderOf(zip), "keep.zip.").size(), 0u);
        }
    }
}

// A small archive of our own, then changed byte by byte into a hostile one.
Bytes MadeArchive(const std::string& name, const Bytes& content) {
    std::string zip = TempPath(name);
    EXPECT_TRUE(WriteZipEntry(Entry(zip, "a.dst").c_str(), content.data(), content.size()));
    return ReadBytes(zip);
}

size_t CentralRecord(const Bytes& archive) {
    for (size_t at = archive.size() - 4; at-- > 0;)
        if (archive[at] == 'P' && archive[at + 1] == 'K' && archive[at + 2] == 1 && archive[at + 3] == 2) return at;
    return 0;
}

TEST_F(ZipFolders, HostileArchivesGiveErrorsNotCrashes) {
    Bytes content = ReadBytes(CorpusPath("dst/emm-shamrockin.dst"));
    Bytes good = MadeArchive("hostile-good.zip", content);
    size_t central = CentralRecord(good);
    ASSERT_GT(central, 0u);
    struct Case {
        const char* what;
        size_t offset; // from the central record
        std::vector<uint8_t> bytes;
        int32_t readResult;
        bool listed;
    };
    const Case cases[] = {
        {"a huge announced size", 24, {0xF0, 0xFF, 0xFF, 0xFF}, ResultErrorReadingFile, true},
        {"a size larger than the data", 24, {0xFF, 0xFF, 0x01, 0x00}, ResultErrorReadingFile, true},
        {"a wrong CRC", 16, {0x12, 0x34, 0x56, 0x78}, ResultErrorReadingFile, true},
        {"encrypted", 8, {0x01, 0x00}, ResultErrorReadingFile, false},
        {"another method", 10, {12, 0}, ResultErrorReadingFile, false},
        {"a local header out of reach", 42, {0xFF, 0xFF, 0xFF, 0x00}, ResultFileNotFound, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes hostile = good;
        std::copy(c.bytes.begin(), c.bytes.end(), hostile.begin() + long(central + c.offset));
        std::string zip = TempPath("hostile.zip");
        WriteBytes(zip, hostile);
        uint8_t* bytes = nullptr;
        size_t count = 0;
        EXPECT_EQ(ReadZipEntry(Entry(zip, "a.dst").c_str(), &bytes, &count), c.readResult);
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(!Listed(zip).empty(), c.listed);
        int32_t result = ResultOk;
        EXPECT_EQ(LoadDesign(FileTypeDst, Entry(zip, "a.dst").c_str(), nullptr, &result, 0), nullptr);
        EXPECT_EQ(result, ResultFileNotFound);
    }
    // Every prefix of an archive: no crash, and no entry read from a cut archive.
    for (size_t size = 0; size < good.size(); size += 7) {
        ZipReader reader;
        if (reader.OpenMemory(good.data(), size) != ZipOk) continue;
        for (size_t i = 0; i < reader.Entries().size(); ++i) {
            uint8_t* bytes = nullptr;
            size_t count;
            if (reader.Read(i, MaxZipEntryBytes, &bytes, &count) == ZipOk) {
                EXPECT_EQ(Bytes(bytes, bytes + count), content);
                free(bytes);
            }
        }
    }
}

TEST_F(ZipFolders, DesignsInsideZipFiles) {
    std::string zip = TempPath("designs.zip");
    Bytes dst = ReadBytes(CorpusPath("dst/emm-shamrockin.dst"));
    std::string entry = Entry(zip, "Folder/Shamrock.dst");
    ASSERT_TRUE(WriteZipEntry(entry.c_str(), dst.data(), dst.size()));
    EXPECT_EQ(FileTypeOfPath(entry.c_str()), FileTypeDst);
    EXPECT_TRUE(DesignFileExists(entry.c_str()));

    // Loaded from the ZIP as from the file itself, named by the entry alone.
    int32_t result = -1;
    char name[DesignNameSize] = "";
    Design* inside = LoadFile(FileTypeDst, entry, &result, name);
    ASSERT_NE(inside, nullptr);
    EXPECT_STREQ(name, "Shamrock.dst");
    Design* outside = LoadFile(FileTypeDst, CorpusPath("dst/emm-shamrockin.dst"), &result);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(RecordsOf(inside), RecordsOf(outside));

    // Written into the ZIP, an XXX design gets its picture beside it there.
    std::string xxx = Entry(zip, "Folder/Shamrock.xxx");
    EXPECT_EQ(WriteDesign(inside, xxx.c_str(), nullptr, FileTypeXxx, true), ResultOk);
    Design* again = LoadFile(FileTypeXxx, xxx, &result);
    EXPECT_NE(again, nullptr);
    std::string picture = Entry(zip, "Folder/Shamrock.bmc");
    EXPECT_TRUE(IsBmpFile(picture.c_str()));
    EXPECT_EQ(FileTypeOfPath(picture.c_str()), FileTypeWrn);
    void* dib = LoadDesign(FileTypeWrn, picture.c_str(), name, &result, 0);
    EXPECT_NE(dib, nullptr);
    EXPECT_STREQ(name, "Shamrock.bmc");
    FreeDesignObject(FileTypeWrn, dib);
    FreeDesign(again);
    FreeDesign(inside);
    FreeDesign(outside);

    // Every form of path names the entry, and its type comes from the entry's name. (The form
    // sorted by design name ends its folder at a backslash, which only Windows paths have.)
    const std::pair<int, bool> modes[] = {{ZipShowAsFiles, false}, {ZipShowAsFiles, true}, {ZipShowNone, false}};
    for (const auto& mode : modes) {
        UseZipMode(mode.first, mode.second);
        char path[ZipPathSize];
        ASSERT_TRUE(MakeVirtualZipPath(path, "C:\\F\\designs.zip", "Folder/Shamrock.dst"));
        EXPECT_EQ(FileTypeOfPath(path), FileTypeDst) << path;
        ASSERT_TRUE(MakeVirtualZipPath(path, zip.c_str(), "Folder/Shamrock.dst"));
        if (mode.second || mode.first != ZipShowAsFiles) {
            EXPECT_TRUE(DesignFileExists(path)) << path;
        }
    }
    UseZipMode(ZipShowAsFolders);

    // Read-only follows the ZIP file; deleting the last entries takes an emptied ZIP along.
    MakeReadOnly(zip, true);
    EXPECT_TRUE(IsDesignFileReadOnly(entry.c_str()));
    EXPECT_FALSE(DeleteDesignFile(entry.c_str(), true));
    MakeReadOnly(zip, false);
    EXPECT_TRUE(DeleteDesignFile(xxx.c_str(), true));
    EXPECT_TRUE(DeleteDesignFile(picture.c_str(), true));
    EXPECT_TRUE(FileIsThere(zip));
    EXPECT_TRUE(DeleteDesignFile(entry.c_str(), true));
    EXPECT_FALSE(FileIsThere(zip));
    EXPECT_FALSE(DesignFileExists(entry.c_str()));
    EXPECT_EQ(LoadFile(FileTypeDst, entry, &result), nullptr);
    EXPECT_EQ(result, ResultFileNotFound);
}

#ifndef _WIN32

// Runs a command of the system's shell; what it printed.
std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

std::string ArchivesScript() { return std::string(WREN_SOURCE_DIR) + "/tests/unit/zip_archives.py"; }

TEST_F(ZipFolders, ReadsArchivesOfOtherTools) {
    std::string folder = TempPath("interop");
    Shell("rm -rf '" + folder + "'");
    ASSERT_EQ(Shell("python3 '" + ArchivesScript() + "' make '" + folder + "' && echo made"), "made\n");
    const std::set<std::string> names = {"rose.pes", "empty.txt", "notes/readme.txt"};
    for (const char* archive : {"py-stored.zip", "py-deflated.zip", "py-descriptors.zip", "info-stored.zip",
                                "info-deflated.zip", "info-zip64.zip"}) {
        SCOPED_TRACE(archive);
        std::string zip = folder + "/" + archive;
        std::vector<std::string> listed = Listed(zip);
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), names);
        for (const std::string& name : names) {
            uint8_t* bytes = nullptr;
            size_t count = 0;
            ASSERT_EQ(ReadZipEntry(Entry(zip, name).c_str(), &bytes, &count), ResultOk) << name;
            EXPECT_EQ(Bytes(bytes, bytes + count), ReadBytes(folder + "/files/" + name)) << name;
            free(bytes);
        }
    }
    // A UTF-8 name arrives in ANSI.
    EXPECT_EQ(Listed(folder + "/py-utf8.zip"), std::vector<std::string>{"Ros\xE9 \xFC.pes"});
    EXPECT_EQ(EntryBytes(Entry(folder + "/py-utf8.zip", "ROS\xC9 \xDC.PES")), ReadBytes(folder + "/files/rose.pes"));
    // An empty archive opens, and has nothing to list.
    ZipReader empty;
    EXPECT_EQ(empty.Open((folder + "/py-empty.zip").c_str()), ZipOk);
    EXPECT_TRUE(empty.Entries().empty());
    EXPECT_TRUE(Listed(folder + "/py-empty.zip").empty());
}

TEST_F(ZipFolders, WrittenArchivesPassUnzipAndPython) {
    std::string zip = TempPath("written.zip");
    Bytes big(300000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 / 13);
    Bytes text = {'n', 'o', 't', 'e'};
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "rose.pes").c_str(), text.data(), text.size()));
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "Ros\xE9.pes").c_str(), big.data(), big.size()));
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "empty.txt").c_str(), nullptr, 0));
    ASSERT_TRUE(WriteZipEntry(Entry(zip, "ROSE.PES").c_str(), big.data(), 1000));
    EXPECT_EQ(Shell("unzip -tqq '" + zip + "' > /dev/null 2>&1 && echo ok"), "ok\n");
    auto hex = [](const uint8_t* bytes, size_t count) {
        std::string out;
        char digits[3];
        for (size_t i = 0; i < count; ++i) {
            snprintf(digits, sizeof digits, "%02x", bytes[i]);
            out += digits;
        }
        return out;
    };
    // Names in the OEM code page, bytes unchanged, deflated exactly as zlib does at level 6.
    std::string expected = "Ros\xC3\xA9.pes\t" + hex(big.data(), big.size()) + "\tlevel6\n" + "empty.txt\t\tlevel6\n" +
                           "rose.pes\t" + hex(big.data(), 1000) + "\tlevel6\n";
    EXPECT_EQ(Shell("PYTHONIOENCODING=utf-8 python3 '" + ArchivesScript() + "' check '" + zip + "'"), expected);
}

TEST_F(ZipFolders, CorpusPacksLoadAsTheirFilesOutside) {
    size_t loaded = 0;
    for (const std::string& file : CorpusFiles("ZIP")) {
        std::string zip = CorpusPath(file);
        std::vector<std::string> names = Listed(zip);
        ASSERT_FALSE(names.empty()) << file;
        for (const std::string& name : names) {
            std::string entry = Entry(zip, name);
            FileTypeId type = FileTypeOfPath(entry.c_str());
            if (type < 1 || !IsStitchType(type)) continue;
            SCOPED_TRACE(entry);
            std::string outside = TempPath("outside." + name.substr(name.rfind('.') + 1));
            Shell("unzip -p '" + zip + "' '" + name + "' > '" + outside + "'");
            int32_t insideResult = -1, outsideResult = -1;
            Design* inside = LoadFile(type, entry, &insideResult);
            Design* plain = LoadFile(type, outside, &outsideResult);
            EXPECT_EQ(insideResult, outsideResult);
            ASSERT_EQ(inside != nullptr, plain != nullptr);
            if (inside != nullptr) {
                EXPECT_EQ(RecordsOf(inside), RecordsOf(plain));
                EXPECT_EQ(ColoursOf(inside), ColoursOf(plain));
                ++loaded;
            }
            FreeDesign(inside);
            FreeDesign(plain);
        }
    }
    EXPECT_GE(loaded, 7u * 6u);
}

#endif

} // namespace
