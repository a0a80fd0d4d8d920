// BMP files and packed DIBs: reading (bounded by the bytes there), the size helpers, writing back,
// and the bitmap rows of the type table.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>

#include "design/type_handlers.h"
#include "formats/bmp_file.h"
#include "test_support.h"

namespace {

void Put16(Bytes* bytes, size_t at, uint32_t value) {
    (*bytes)[at] = uint8_t(value);
    (*bytes)[at + 1] = uint8_t(value >> 8);
}
void Put32(Bytes* bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value);
    Put16(bytes, at + 2, value >> 16);
}
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// A BMP file: file header, a Windows header of `headerSize` bytes, `table` and `rows`.
// pixelOffset -1 states the true offset.
struct BmpFixture {
    int32_t width = 3, height = 2;
    uint32_t bits = 24, compression = 0, coloursUsed = 0, imageSize = 0;
    uint32_t headerSize = 40;
    int64_t pixelOffset = -1;
    Bytes table, rows;
};

Bytes MakeBmp(const BmpFixture& f) {
    // A header said to be shorter than 40 bytes still gets the 40 written, so it differs only in its size field.
    Bytes file(14 + std::max<uint32_t>(f.headerSize, 40), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file, 14, f.headerSize);
    Put32(&file, 18, uint32_t(f.width));
    Put32(&file, 22, uint32_t(f.height));
    Put16(&file, 26, 1);
    Put16(&file, 28, f.bits);
    Put32(&file, 30, f.compression);
    Put32(&file, 34, f.imageSize);
    Put32(&file, 46, f.coloursUsed);
    file.insert(file.end(), f.table.begin(), f.table.end());
    Put32(&file, 10, f.pixelOffset < 0 ? uint32_t(file.size()) : uint32_t(f.pixelOffset));
    file.insert(file.end(), f.rows.begin(), f.rows.end());
    Put32(&file, 2, uint32_t(file.size()));
    return file;
}

// A 24-bit 3 x 2 picture: rows of 12 bytes (9 of pixels, 3 of padding), bottom row first.
BmpFixture TrueColour() {
    BmpFixture f;
    for (int i = 0; i < 24; ++i) f.rows.push_back(uint8_t(i + 1));
    return f;
}

// An 8-bit 5 x 2 picture with a full table of 256 quads (colours used 0).
BmpFixture Paletted() {
    BmpFixture f;
    f.width = 5;
    f.bits = 8;
    for (int i = 0; i < 256; ++i) f.table.insert(f.table.end(), {uint8_t(i), uint8_t(255 - i), 7, 0});
    f.rows = {1, 2, 3, 4, 5, 0, 0, 0, 9, 8, 7, 6, 5, 0, 0, 0};
    return f;
}

Bytes Read(const Bytes& file, int32_t* result) {
    return TakeDib(ReadBmpMemory(file.data(), file.data() + file.size(), result));
}

TEST(ReadBmp, PlacesTableAndRowsWhereTheHeaderSays) {
    struct Case {
        const char* what;
        BmpFixture fixture;
        uint32_t colours, bitsOffset;
    } cases[] = {
        {"24 bits: no table, rows right behind the header", TrueColour(), 0, 40},
        {"8 bits, colours used 0: 256 quads", Paletted(), 256, 40 + 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t result = -1;
        Bytes dib = Read(MakeBmp(c.fixture), &result);
        ASSERT_EQ(result, ResultOk);
        ASSERT_EQ(dib.size(), c.bitsOffset + c.fixture.rows.size());
        EXPECT_EQ(DibColourCount(dib.data()), c.colours);
        EXPECT_EQ(Get32(dib.data() + 32), c.colours); // written back into colours used
        EXPECT_EQ(DibBits(dib.data()), c.bitsOffset);
        EXPECT_EQ(Get32(dib.data() + 20), c.fixture.rows.size()); // image size 0 was computed
        EXPECT_EQ(Bytes(dib.begin() + 40, dib.begin() + c.bitsOffset), c.fixture.table);
        EXPECT_EQ(Bytes(dib.begin() + c.bitsOffset, dib.end()), c.fixture.rows);
    }
}

TEST(ReadBmp, FollowsThePixelOffsetOrReadsRowsBehindTheTable) {
    // Four stray bytes between the table and the rows: the stated offset skips them.
    BmpFixture gap = Paletted();
    gap.table.insert(gap.table.end(), {0xEE, 0xEE, 0xEE, 0xEE});
    gap.pixelOffset = 14 + 40 + 1028;
    Bytes file = MakeBmp(gap);
    int32_t result = -1;
    Bytes dib = Read(file, &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(Bytes(dib.begin() + 40 + 1024, dib.end()), gap.rows);
    // Offset 0: the rows are taken right behind the table, stray bytes and all.
    Put32(&file, 10, 0);
    dib = Read(file, &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(Bytes(dib.begin() + 40 + 1024, dib.begin() + 40 + 1028), Bytes(4, 0xEE));
}

TEST(ReadBmp, CutsALongerWindowsHeaderToFortyBytes) {
    BmpFixture f = Paletted();
    f.headerSize = 124; // the fifth version of the header
    int32_t result = -1;
    Bytes dib = Read(MakeBmp(f), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(Get32(dib.data()), 40u);
    EXPECT_EQ(DibBits(dib.data()), 40u + 1024);
    EXPECT_EQ(Bytes(dib.begin() + 40, dib.begin() + 40 + 1024), f.table);
    EXPECT_EQ(Bytes(dib.begin() + 40 + 1024, dib.end()), f.rows);
}

TEST(ReadBmp, RefusesWhatIsNoReadableBitmap) {
    auto with = [](void (*change)(BmpFixture*)) {
        BmpFixture f = TrueColour();
        change(&f);
        return MakeBmp(f);
    };
    Bytes signature = MakeBmp(TrueColour());
    Bytes longHeader = signature;
    Put32(&longHeader, 14, 4000);
    signature[1] = 'A';
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"wrong signature", signature},
        {"core header", with([](BmpFixture* f) { f->headerSize = 12; })},
        {"no width", with([](BmpFixture* f) { f->width = 0; })},
        {"negative width", with([](BmpFixture* f) { f->width = -3; })},
        {"no height", with([](BmpFixture* f) { f->height = 0; })},
        {"3 bits per pixel", with([](BmpFixture* f) { f->bits = 3; })},
        {"bit-field masks", with([](BmpFixture* f) { f->compression = 3; })},
        {"run-length 8 at 24 bits", with([](BmpFixture* f) { f->compression = 1; })},
        {"more than 256 colours", with([](BmpFixture* f) { f->coloursUsed = 257; })},
        {"rows beyond any memory", with([](BmpFixture* f) { f->width = f->height = 0x7FFFFFFF; })},
        {"top-down rows beyond any memory",
         with([](BmpFixture* f) { f->width = 0x7FFFFFFF, f->bits = 32, f->height = -0x7FFFFFFF; })},
        {"header longer than the file", longHeader},
        {"header alone", Bytes(signature.begin(), signature.begin() + 53)},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        EXPECT_TRUE(Read(c.file, &result).empty()) << c.what;
        EXPECT_EQ(result, ResultNotDib) << c.what;
    }
}

TEST(ReadBmp, EveryPrefixStopsAtTheEndOfTheBytes) {
    Bytes file = MakeBmp(Paletted());
    PrefixBlock block(file);
    for (size_t size = 0; size <= file.size(); ++size) {
        int32_t result = -1;
        bool complete = true;
        Bytes dib = TakeDib(ReadBmpMemory(block.Start(), block.Limit(size), &result, &complete));
        EXPECT_EQ(complete, size == file.size()) << size;
        if (size < 54) {
            EXPECT_TRUE(dib.empty()) << size;
            EXPECT_EQ(result, ResultNotDib) << size;
            continue;
        }
        // A file shorter than its header claims still gives the whole DIB; what is missing is zero.
        ASSERT_EQ(dib.size(), 40u + 1024 + 16) << size;
        Bytes whole(file.begin() + 14, file.end());
        size_t have = size - 14;
        EXPECT_TRUE(std::equal(whole.begin() + 40, whole.begin() + have, dib.begin() + 40)) << size;
        EXPECT_TRUE(std::all_of(dib.begin() + have, dib.end(), [](uint8_t b) { return b == 0; })) << size;
    }
}

TEST(ReadBmp, RunLengthRowsKeepTheirStatedSize) {
    BmpFixture f = Paletted();
    f.compression = 1;
    f.rows = {2, 7, 0, 0, 3, 9, 0, 1}; // two runs, end of line, end of bitmap
    f.imageSize = 8;
    int32_t result = -1;
    Bytes dib = Read(MakeBmp(f), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(Bytes(dib.begin() + 40 + 1024, dib.end()), f.rows);
    // Without a stated size the rows are what the file holds behind the table.
    f.imageSize = 0;
    dib = Read(MakeBmp(f), &result);
    ASSERT_EQ(result, ResultOk);
    EXPECT_EQ(Get32(dib.data() + 20), 8u);
    f.height = -2; // run-length rows are never top-down
    EXPECT_TRUE(Read(MakeBmp(f), &result).empty());
}

TEST(DibSizes, UnderstandTheCoreHeader) {
    Bytes core(12 + 4 * 3, 0);
    core[0] = 12;
    Put16(&core, 4, 4);  // width
    Put16(&core, 6, 2);  // height
    Put16(&core, 10, 4); // bits per pixel
    EXPECT_EQ(DibColourCount(core.data()), 16u);
    EXPECT_EQ(DibColourTableSize(core.data()), 48u);
    EXPECT_EQ(DibBits(core.data()), 60u);
    EXPECT_EQ(DibWidth(core.data()), 4);
    EXPECT_EQ(DibHeight(core.data()), 2);
    EXPECT_EQ(DibRowSize(5, 24), 16u);
    EXPECT_EQ(DibRowSize(33, 1), 8u);
    EXPECT_EQ(DibRowSize(-3, 8), 4u);
}

TEST(WriteBmp, WritesBackTheFileItRead) {
    for (const BmpFixture& f : {TrueColour(), Paletted()}) {
        Bytes file = MakeBmp(f);
        // A written file states its image size and its colour count.
        Put32(&file, 34, uint32_t(f.rows.size()));
        Put32(&file, 46, uint32_t(f.table.size() / 4));
        int32_t result = -1;
        DibHandle dib = ReadBmpMemory(file.data(), file.data() + file.size(), &result);
        ASSERT_NE(dib, nullptr);
        std::string path = TempPath("written.bmp");
        EXPECT_EQ(WriteBmpFile(dib, path.c_str()), ResultOk);
        EXPECT_EQ(ReadBytes(path), file);
        FreeDib(dib);
    }
    EXPECT_EQ(WriteBmpFile(DibHandle(nullptr), TempPath("none.bmp").c_str()), ResultInvalidHandle);
    EXPECT_FALSE(FileIsThere(TempPath("none.bmp")));
}

TEST(BitmapRows, LoadBitmapsByTypeAndByContent) {
    Bytes bitmap = MakeBmp(TrueColour());
    std::string named = TempPath("picture.bmp"), plain = TempPath("picture-without-extension");
    std::string text = TempPath("readme.pel"), empty = TempPath("empty.bmp");
    WriteBytes(named, bitmap);
    WriteBytes(plain, bitmap);
    WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
    WriteBytes(empty, {});
    EXPECT_EQ(FileTypeOfPath(plain.c_str()), FileTypeWrn);
    for (FileTypeId type : {FileTypeWrn, FileTypePel, FileTypeBmp}) {
        for (const std::string& path : {named, plain}) {
            char name[DesignNameSize] = "stale";
            int32_t result = -1;
            void* dib = LoadDesign(type, path.c_str(), name, &result, 0);
            ASSERT_NE(dib, nullptr) << type << path;
            EXPECT_EQ(result, ResultOk);
            EXPECT_STREQ(name, PathFileName(path.c_str()));
            Bytes bytes = TakeDib(dib);
            EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.end()), TrueColour().rows);
        }
        struct Failure {
            std::string path;
            int32_t result;
        } failures[] = {{text, ResultNotDib}, {empty, ResultNotDib}, {TempPath("missing.bmp"), ResultFileNotFound}};
        for (const Failure& f : failures) {
            char name[DesignNameSize] = "stale";
            int32_t result = -1;
            EXPECT_EQ(LoadDesign(type, f.path.c_str(), name, &result, 0), nullptr) << f.path;
            EXPECT_EQ(result, f.result) << f.path;
            EXPECT_STREQ(name, "stale"); // the name is given only with a bitmap
        }
    }
    // A short name buffer gets as much of the name as fits.
    char name[8];
    int32_t result = -1;
    void* dib = LoadBitmapFile(named.c_str(), name, sizeof name, &result, 0);
    EXPECT_STREQ(name, "picture");
    FreeDesignObject(FileTypeBmp, dib);
    int32_t fileResult = -1;
    EXPECT_EQ(ReadBmpFile(TempPath("missing.bmp").c_str(), &fileResult), nullptr);
    EXPECT_EQ(fileResult, ResultFileNotFound);
    Bytes read = TakeDib(ReadBmpFile(named.c_str(), &fileResult));
    EXPECT_EQ(fileResult, ResultOk);
    ASSERT_EQ(read.size(), bitmap.size() - 14);
    EXPECT_EQ(Bytes(read.begin() + 40, read.end()), TrueColour().rows);
}

} // namespace
