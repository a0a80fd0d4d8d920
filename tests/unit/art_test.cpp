// ART pictures: the "DESIGN_ICON" stream unscrambled, inflated to exactly its announced length and
// read as a bitmap; and the ART row of the type table.
#include <gtest/gtest.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>

#include "formats/art.h"
#include "design/type_handlers.h"
#include "formats/bmp_file.h"
#include "test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these hooks on every allocation: the tests watch the largest one.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

void Put32(Bytes* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = uint8_t(value >> (8 * i));
}

// A 6 x 3 picture at 8 bits per pixel with a four-colour table, every pixel its own value.
Bytes SmallBmp() {
    const uint32_t rowSize = 8, height = 3, table = 4 * 4;
    Bytes file(14 + 40 + table + rowSize * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file, 2, uint32_t(file.size()));
    Put32(&file, 10, 14 + 40 + table);
    Put32(&file, 14, 40);
    Put32(&file, 18, 6);
    Put32(&file, 22, height);
    file[26] = 1;
    file[28] = 8;
    Put32(&file, 46, 4);
    for (uint32_t i = 0; i < table; ++i)
        file[54 + i] = uint8_t(0x40 + i);
    for (uint32_t i = 0; i < rowSize * height; ++i)
        file[54 + table + i] = uint8_t(i % 4);
    return file;
}

Bytes Deflated(const Bytes& plain) {
    uLongf size = compressBound(uLong(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, plain.data(), uLong(plain.size())), Z_OK);
    packed.resize(size);
    return packed;
}

// How ART files store a byte: rotated right by one bit, then combined with 0xD2.
uint8_t Scramble(uint8_t b) {
    return uint8_t((b >> 1 | b << 7) ^ 0xD2);
}

// The stream as stored: the announced length and the zlib bytes, every byte scrambled.
Bytes IconStream(uint32_t announced, const Bytes& packed) {
    Bytes stream(4 + packed.size());
    Put32(&stream, 0, announced);
    std::copy(packed.begin(), packed.end(), stream.begin() + 4);
    for (uint8_t& b : stream)
        b = Scramble(b);
    return stream;
}
Bytes IconStream(const Bytes& plain) {
    return IconStream(uint32_t(plain.size()), Deflated(plain));
}

Bytes Unpack(const Bytes& stream, int32_t* result) {
    return TakeDib(UnpackArtIcon(stream.data(), stream.size(), result));
}

#if defined(__SANITIZE_ADDRESS__)
size_t largestAllocation = 0;
void NoteAllocation(const volatile void*, size_t size) {
    if (size > largestAllocation) largestAllocation = size;
}
void NoteFree(const volatile void*) {}
#endif

TEST(ArtIcon, UnscramblesByMaskThenRotationLeft) {
    struct Pair {
        uint8_t stored, plain;
    } pairs[] = {{0xD2, 0x00}, {0x53, 0x03}, {0x2D, 0xFF}, {0x52, 0x01}, {0xD3, 0x02}};
    for (const Pair& p : pairs)
        EXPECT_EQ(UnscrambleArtByte(p.stored), p.plain) << int(p.stored);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnscrambleArtByte(Scramble(uint8_t(b))), b);
}

TEST(ArtIcon, GivesTheDibOfTheBitmapInside) {
    Bytes bmp = SmallBmp();
    int32_t result = -1;
    Bytes expected = TakeDib(ReadBmpMemory(bmp.data(), bmp.data() + bmp.size(), &result));
    ASSERT_EQ(result, ResultOk);
    Bytes stream = IconStream(bmp);
    Bytes stored = stream;
    Bytes dib = Unpack(stream, &result);
    EXPECT_EQ(result, ResultOk);
    EXPECT_EQ(dib, expected);
    EXPECT_EQ(stream, stored); // unscrambled in a copy
    // The zlib stream ends before any bytes that follow it.
    stream.push_back(Scramble(0x77));
    EXPECT_EQ(Unpack(stream, &result), expected);
    EXPECT_EQ(result, ResultOk);
    // A picture that zlib packs as tightly as it can (4 MB of one colour) still unpacks.
    Bytes plain = bmp;
    Put32(&plain, 18, 2048);
    Put32(&plain, 22, 2048);
    plain.resize(14 + 40 + 16 + 2048 * 2048, 0);
    Bytes tight = IconStream(plain);
    EXPECT_GT(plain.size() / tight.size(), 1000u);
    EXPECT_EQ(Unpack(tight, &result).size(), plain.size() - 14); // the DIB: all but the file header
    EXPECT_EQ(result, ResultOk);
}

TEST(ArtIcon, RefusesStreamsThatDoNotUnpackToAWholeBitmap) {
    Bytes bmp = SmallBmp();
    Bytes packed = Deflated(bmp);
    uint32_t size = uint32_t(bmp.size());
    Bytes good = IconStream(bmp);
    Bytes badHeader = packed, badCheck = packed, coreHeader = bmp, fewerRows = bmp;
    badHeader[0] ^= 0x0F;             // not a deflate stream with a 15-bit window
    badCheck.back() ^= 0x01;          // the Adler-32 of the unpacked bytes does not match
    Put32(&coreHeader, 14, 12);       // the 12-byte core form
    fewerRows.resize(bmp.size() - 5); // the last row's bytes missing
    const char notABitmap[] = "Plain words, no bitmap in here at all";
    struct Case {
        const char* what;
        Bytes stream;
        int32_t result;
    } cases[] = {
        {"empty stream", {}, ResultErrorReadingFile},
        {"length field cut short", Bytes(good.begin(), good.begin() + 3), ResultErrorReadingFile},
        {"length field alone", IconStream(size, {}), ResultErrorReadingFile},
        {"more announced than zlib makes", IconStream(size + 1, packed), ResultErrorReadingFile},
        {"less announced than zlib makes", IconStream(size - 1, packed), ResultErrorReadingFile},
        {"zlib stream cut short", IconStream(size, Bytes(packed.begin(), packed.end() - 6)),
         ResultErrorReadingFile},
        {"damaged zlib header", IconStream(size, badHeader), ResultErrorReadingFile},
        {"wrong zlib check value", IconStream(size, badCheck), ResultErrorReadingFile},
        {"unpacked bytes not a bitmap", IconStream(Bytes(notABitmap, notABitmap + sizeof notABitmap)),
         ResultNotDib},
        {"nothing unpacked", IconStream(Bytes()), ResultNotDib},
        {"core-header bitmap", IconStream(coreHeader), ResultNotDib},
        {"bitmap rows past the unpacked bytes", IconStream(fewerRows), ResultErrorReadingFile},
    };
    for (const Case& c : cases) {
        int32_t result = -1;
        EXPECT_TRUE(Unpack(c.stream, &result).empty()) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(ArtIcon, RefusesAHugeLengthBeforeTakingMemoryForIt) {
#if defined(__SANITIZE_ADDRESS__)
    static bool hooked = __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree) != 0;
    ASSERT_TRUE(hooked);
#endif
    Bytes packed = Deflated(SmallBmp());
    // Bytes after the zlib stream are not read. Padded out, the stream is long enough to inflate
    // to the largest picture, so only that limit refuses the first two lengths; the short stream
    // cannot make the last two.
    Bytes padded = packed;
    padded.resize(MaxArtIconBytes / 1000);
    struct Case {
        uint64_t announced;
        const Bytes& packed;
    } cases[] = {
        {MaxArtIconBytes + 1, padded}, {UINT32_MAX, padded}, {MaxArtIconBytes, packed}, {1 << 20, packed}};
    for (const Case& c : cases) {
        uint64_t announced = c.announced;
        Bytes stream = IconStream(uint32_t(c.announced), c.packed);
        int32_t result = -1;
#if defined(__SANITIZE_ADDRESS__)
        largestAllocation = 0;
#endif
        EXPECT_EQ(UnpackArtIcon(stream.data(), stream.size(), &result), nullptr) << announced;
        EXPECT_EQ(result, ResultErrorReadingFile) << announced;
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(largestAllocation, size_t(1) << 20) << announced;
#endif
    }
}

TEST(ArtIcon, EveryPrefixOfAStreamIsRefusedWithinItsBytes) {
    Bytes stream = IconStream(SmallBmp());
    PrefixBlock block(stream);
    for (size_t size = 0; size < stream.size(); ++size) {
        int32_t result = -1;
        EXPECT_EQ(UnpackArtIcon(block.Start(), size_t(block.Limit(size) - block.Start()), &result), nullptr)
            << size;
        EXPECT_EQ(result, ResultErrorReadingFile) << size;
    }
}

TEST(ArtRow, LoadsAsABitmapAndAlwaysGivesTheName) {
    const TypeHandler& row = TypeHandlers[FileTypeArt];
    EXPECT_EQ(row.load, LoadArtFile);
    EXPECT_EQ(row.free, FreeDibObject);
    EXPECT_EQ(row.object, ObjectBitmap);
    // A file that is no compound file: natively there is no structured storage at all.
    std::string path = TempPath("garden rose.art");
    WriteBytes(path, IconStream(SmallBmp()));
#if defined(_WIN32)
    const int32_t expected = ResultErrorReadingFile;
#else
    const int32_t expected = ResultUnknownFileType;
#endif
    char name[DesignNameSize] = "stale";
    int32_t result = -1;
    EXPECT_EQ(LoadDesign(FileTypeArt, path.c_str(), name, &result, 0), nullptr);
    EXPECT_EQ(result, expected);
    EXPECT_STREQ(name, "garden rose.art");
    char shortName[7] = "stale";
    EXPECT_EQ(LoadArtFile(path.c_str(), shortName, sizeof shortName, &result, 0), nullptr);
    EXPECT_STREQ(shortName, "garden");
    // A name longer than 255 characters is cut there.
    std::string longName(300, 'n');
    EXPECT_EQ(LoadArtFile(("/no/such/folder/" + longName + ".art").c_str(), name, sizeof name, &result, 0),
              nullptr);
    EXPECT_EQ(std::string(name), longName.substr(0, 255));
}

} // namespace
