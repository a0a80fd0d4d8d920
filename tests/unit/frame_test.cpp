#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "design/threads.h"
#include "design/type_handlers.h"
#include "test_support.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(ResultMessage, KnowsEveryCodeAndNothingElse) {
    EXPECT_STREQ(ResultMessage(0), "");
    EXPECT_STREQ(ResultMessage(2), "File Not\nFound");
    EXPECT_STREQ(ResultMessage(5), "Error\nReading\nFile");
    EXPECT_STREQ(ResultMessage(6), "Couldn't allocate memory!");
    EXPECT_STREQ(ResultMessage(29), "Can't find start of stitch data");
    EXPECT_STREQ(ResultMessage(31), "Design is object-based and has no stitch data");
    EXPECT_STREQ(ResultMessage(32), "");
    EXPECT_STREQ(ResultMessage(33), "General Error on call to DIB function");
    EXPECT_STREQ(ResultMessage(-1), "");
    EXPECT_STREQ(ResultMessage(34), "");
    for (int32_t code = 1; code <= 33; ++code) {
        if (code == 32) continue;
        EXPECT_STRNE(ResultMessage(code), "") << code;
    }
}

TEST(FileTypeOfPath, ByExtensionElseByContent) {
    std::string bitmap = TempPath("picture.abc");
    WriteBytes(bitmap, {'B', 'M', 0, 0});
    std::string other = TempPath("notes.abc");
    WriteBytes(other, {'M', 'B', 0, 0});
    std::string bare = TempPath("README");
    WriteBytes(bare, {'B', 'M'});

    EXPECT_EQ(FileTypeOfPath("x.Pes"), FileTypePes);
    EXPECT_EQ(FileTypeOfPath("C:\\Designs\\x.asd"), FileTypeExp);
    EXPECT_EQ(FileTypeOfPath("/designs.pes/x.dst"), FileTypeDst);
    EXPECT_EQ(FileTypeOfPath(bitmap.c_str()), FileTypeWrn);
    EXPECT_EQ(FileTypeOfPath(other.c_str()), -1);
    EXPECT_EQ(FileTypeOfPath(bare.c_str()), FileTypeWrn);
    EXPECT_EQ(FileTypeOfPath(TempPath("gone.abc").c_str()), -1);
}

TEST(OpenDesignBytes, ReadsAFileAndNamesIt) {
    std::string path = TempPath("Some Design.pec");
    WriteBytes(path, {1, 2, 3});
    char name[DesignNameSize];
    ByteSource* source = OpenDesignBytes(path.c_str(), name, FileTypePec, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->kind, ByteSourceOwnedBlock);
    EXPECT_EQ(source->type, FileTypePec);
    EXPECT_EQ(Bytes(source->start, source->end), (Bytes{1, 2, 3}));
    EXPECT_STREQ(name, "Some Design.pec");
    CloseDesignBytes(source);

    EXPECT_STREQ(PathFileName("C:\\Designs/2024\\bee.pec"), "bee.pec");
    EXPECT_STREQ(PathFileName("A:bee.pec"), "bee.pec");
}

TEST(OpenDesignBytes, AnswersNullForMissingEmptyOrUnknownSources) {
    std::string empty = TempPath("empty.pec");
    WriteBytes(empty, {});
    EXPECT_EQ(OpenDesignBytes(empty.c_str(), nullptr, FileTypePec, 0), nullptr);
    EXPECT_EQ(OpenDesignBytes(TempPath("missing.pec").c_str(), nullptr, FileTypePec, 0), nullptr);
    EXPECT_EQ(OpenDesignBytes("", nullptr, FileTypePec, 999), nullptr);
}

TEST(OpenDesignBytes, TheBuiltInDesignIsAResourceWithAnEmptyName) {
    char name[DesignNameSize] = "stale";
    ByteSource* source = OpenDesignBytes("ignored.pec", name, FileTypePec, BuiltInDesignResource);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->kind, ByteSourceResource);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(Bytes(source->start, source->end), ReadBytes(WREN_SAMPLE_PEC));
    CloseDesignBytes(source); // frees the record, never the resource
    ByteSource* again = OpenDesignBytes(nullptr, nullptr, FileTypePec, BuiltInDesignResource);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Bytes(again->start, again->end), ReadBytes(WREN_SAMPLE_PEC));
    CloseDesignBytes(again);
}

TEST(LoadDesign, DispatchesByTypeAndReportsUnsupportedTypes) {
    std::string path = TempPath("notes.txt");
    WriteBytes(path, {'h', 'i'});
    int32_t result = -1;
    void* text = LoadDesign(FileTypeTxt, path.c_str(), nullptr, &result, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(static_cast<ByteSource*>(text)->end - static_cast<ByteSource*>(text)->start, 2);
    FreeDesignObject(FileTypeTxt, text);

    for (FileTypeId type : std::initializer_list<FileTypeId>{0, 17}) {
        EXPECT_EQ(LoadDesign(type, path.c_str(), nullptr, &result, 0), nullptr);
        EXPECT_EQ(result, ResultUnknownFileType) << type;
    }
    EXPECT_EQ(LoadDesign(FileTypePec, path.c_str(), nullptr, nullptr, 0), nullptr); // no result place
}

// A format added to one table but not the others shows up here, not as a blank cell or a
// conversion that answers "Unknown File Type".
TEST(TypeHandlers, EveryTypeIsCompleteAndAgreesWithTheFileTypeTable) {
    for (FileTypeId type = 0; type < FileTypeCount; ++type) {
        const TypeHandler& row = TypeHandlers[type];
        EXPECT_EQ(IsStitchType(type), IsStitchFileType(type) != 0) << type;
        EXPECT_EQ(type >= 1, row.load != nullptr) << type;
        EXPECT_TRUE(!IsConversionTarget(type) || row.write != nullptr) << type;
        EXPECT_TRUE(row.write == nullptr || IsStitchType(type)) << type;
        if (!IsStitchType(type)) continue;
        EXPECT_NE(row.read, nullptr) << type;
        EXPECT_NE(row.free, nullptr) << type;
        const ColourNumbering& numbering = ColourNumberingOf(type);
        EXPECT_GE(numbering.first, 1) << type;
        EXPECT_LE(numbering.last, LastThreadIndex) << type;
        EXPECT_TRUE(numbering.fallback >= numbering.first && numbering.fallback <= numbering.last) << type;
        EXPECT_TRUE(numbering.colourLimit >= 1 && numbering.colourLimit <= DesignColourRoom) << type;
    }
    EXPECT_EQ(&TypeHandlerOf(FileTypeCount), &TypeHandlerOf(-1));
    EXPECT_EQ(TypeHandlerOf(-1).load, nullptr);
}

TEST(OutputBuffer, GrowsIn80KbStepsUpToItsCeiling) {
    OutputBuffer out;
    ASSERT_TRUE(out.Open());
    EXPECT_EQ(out.Committed(), OutputBuffer::Step);
    EXPECT_EQ(out.Data()[OutputBuffer::Step - 1], 0);
    out.PutFill(0xAB, 81920);
    EXPECT_EQ(out.Committed(), 81920u);
    out.Put8(1);
    EXPECT_EQ(out.Committed(), 163840u);
    EXPECT_EQ(out.Data()[81921], 0); // grown room starts zero-filled
    out.PutFill(0xCD, 490000 - out.Tell());
    EXPECT_FALSE(out.Overflowed());
    EXPECT_EQ(out.Size(), 490000u);
    EXPECT_EQ(out.Committed(), OutputBuffer::Ceiling);

    out.Seek(4);
    out.Put32(0x04030201);
    EXPECT_EQ(out.Data()[4], 1);
    EXPECT_EQ(out.Data()[7], 4);
    EXPECT_EQ(out.Size(), 490000u); // patching does not change the length

    out.Seek(OutputBuffer::Ceiling - 1);
    out.Put8(7);
    EXPECT_FALSE(out.Overflowed());
    out.Put8(8);
    EXPECT_TRUE(out.Overflowed());
    out.Seek(0);
    out.Put8(9); // the flag is sticky
    EXPECT_TRUE(out.Overflowed());
    EXPECT_EQ(out.Size(), OutputBuffer::Ceiling);
}

TEST(StoreOutputFile, ReplacesAFileOnlyWithACompleteOne) {
    std::string path = TempPath("out.pec");
    Bytes first(1000, 1), second(490000, 2);
    ASSERT_EQ(StoreOutputFile(path.c_str(), first.data(), first.size()), ResultOk);
    EXPECT_EQ(ReadBytes(path), first);
    ASSERT_EQ(StoreOutputFile(path.c_str(), second.data(), second.size()), ResultOk);
    EXPECT_EQ(ReadBytes(path), second);
    EXPECT_FALSE(FileIsThere(path + ".wc~tmp"));
}

TEST(StoreOutputFile, ARefusedPathGivesResult10AndChangesNothing) {
    std::string locked = TempPath("locked.pec");
    WriteBytes(locked, {9, 9});
    MakeReadOnly(locked, true);
    Bytes bytes(100, 5);
    EXPECT_EQ(StoreOutputFile(locked.c_str(), bytes.data(), bytes.size()), ResultOpenFailed);
    EXPECT_EQ(ReadBytes(locked), (Bytes{9, 9}));
    EXPECT_TRUE(IsDesignFileReadOnly(locked.c_str()));
    MakeReadOnly(locked, false);
    EXPECT_FALSE(IsDesignFileReadOnly(locked.c_str()));

    std::string noFolder = TempPath("no-such-folder") + "/x.pec";
    EXPECT_EQ(StoreOutputFile(noFolder.c_str(), bytes.data(), bytes.size()), ResultOpenFailed);
    EXPECT_FALSE(FileIsThere(noFolder));
}

#ifndef _WIN32
// The file-size limit makes the disk "fill up" part way through the write.
TEST(StoreOutputFile, AWriteThatFailsHalfWayLeavesNoFileAndKeepsTheOriginal) {
    std::string path = TempPath("full.pec");
    WriteBytes(path, {7, 7, 7});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        Bytes bytes(100000, 3);
        _exit(StoreOutputFile(path.c_str(), bytes.data(), bytes.size()));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ResultWriteFailed);
    EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));
    EXPECT_FALSE(FileIsThere(path + ".wc~tmp"));
}
#endif

TEST(WriteDesign, AnswersBeforeWritingWhenItCannot) {
    EXPECT_EQ(WriteDesign(nullptr, TempPath("none.pec").c_str(), nullptr, FileTypePec, false), ResultInvalidHandle);

    Design* design = MakeDesign(FileTypeDst, {{0, 0, ColourChange}, {0, 0, Jump}, {1, 1, Stitch}, {2, 2, Stitch}});
    std::string path = TempPath("x.pcd");
    EXPECT_EQ(WriteDesign(design, path.c_str(), nullptr, FileTypePcd, false), ResultUnknownFileType);
    EXPECT_FALSE(FileIsThere(path));
    EXPECT_EQ(design->trimmed, 1);
    FreeDesign(design);
}

TEST(DesignFiles, ExistAndAreDeleted) {
    std::string path = TempPath("delete-me.dst");
    EXPECT_FALSE(DesignFileExists(path.c_str()));
    EXPECT_FALSE(DeleteDesignFile(path.c_str(), false));
    WriteBytes(path, {1});
    EXPECT_TRUE(DesignFileExists(path.c_str()));
    EXPECT_TRUE(DeleteDesignFile(path.c_str(), false));
    EXPECT_FALSE(DesignFileExists(path.c_str()));
}

} // namespace
