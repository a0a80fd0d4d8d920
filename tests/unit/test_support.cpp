#include "test_support.h"

#include <filesystem>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(start, size) ((void)(start), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(start, size) ((void)(start), (void)(size))
#endif

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "design/type_handlers.h"
#include "formats/hus_coder.h"

std::string CorpusPath(const std::string& relative) { return std::string(WREN_CORPUS_DIR) + "/" + relative; }

std::vector<std::string> CorpusFiles(const std::string& format) {
    std::vector<std::string> files;
    std::ifstream manifest(CorpusPath("MANIFEST.tsv"));
    std::string line;
    std::getline(manifest, line); // column names
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, fileFormat;
        std::getline(fields, file, '\t');
        std::getline(fields, fileFormat, '\t');
        if (format.empty() || fileFormat == format) files.push_back(file);
    }
    return files;
}

// Each test process has a scratch folder of its own, so test processes may run side by side. An
// earlier process of the same number (Wine hands numbers out again) may have left files there:
// the folder starts empty.
static const std::string& ScratchFolder() {
    static const std::string folder = [] {
#ifdef _WIN32
        std::string path = std::string(WREN_TEST_TMP) + "/p" + std::to_string(_getpid());
#else
        std::string path = std::string(WREN_TEST_TMP) + "/p" + std::to_string(getpid());
#endif
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path, ignored);
        return path;
    }();
    return folder;
}

std::string TempPath(const std::string& name) {
    std::string path = ScratchFolder() + "/" + name;
    MakeReadOnly(path, false);
    remove(path.c_str());
    return path;
}

void MakeFolder(const std::string& path) {
#ifdef _WIN32
    _mkdir(path.c_str());
#else
    mkdir(path.c_str(), 0777);
#endif
}

Bytes TakeDib(DibHandle dib) {
    Bytes bytes;
    if (dib == nullptr) return bytes;
    const uint8_t* block = LockDib(dib);
    bytes.assign(block, block + DibBlockSize(dib));
    UnlockDib(dib);
    FreeDib(dib);
    return bytes;
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

PrefixBlock::PrefixBlock(const Bytes& bytes) : size_(bytes.size()) {
    data_ = static_cast<uint8_t*>(malloc(size_ + 1));
    memcpy(data_, bytes.data(), size_);
}

PrefixBlock::~PrefixBlock() {
    ASAN_UNPOISON_MEMORY_REGION(data_, size_ + 1);
    free(data_);
}

const uint8_t* PrefixBlock::Limit(size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(data_, size);
    ASAN_POISON_MEMORY_REGION(data_ + size, size_ + 1 - size);
    return data_ + size;
}

bool FileIsThere(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

void MakeReadOnly(const std::string& path, bool readOnly) {
    chmod(path.c_str(), readOnly ? S_IRUSR : (S_IRUSR | S_IWUSR));
}

Bytes MakePec(const PecFixture& fixture) {
    Bytes file = {'#', 'P', 'E', 'C', '0', '0', '0', '1'};
    Bytes block(0x210, ' ');
    memcpy(block.data(), "LA:fixture", 10);
    block[0x13] = 0x0D;
    block[0x20] = 0xFF;
    block[0x21] = fixture.sizeAsterisk;
    block[0x22] = 6;
    block[0x23] = 38;
    block[0x30] = uint8_t(fixture.colours.size() - 1);
    for (size_t i = 0; i < fixture.colours.size(); ++i) block[0x31 + i] = fixture.colours[i];
    const uint8_t size[] = {0x00, 0x00, 0, 0, 0, 0x31, 0xFF, 0xF0,
                            uint8_t(fixture.width), uint8_t(fixture.width >> 8),
                            uint8_t(fixture.height), uint8_t(fixture.height >> 8),
                            0xE0, 0x01, 0xB0, 0x01};
    memcpy(block.data() + 0x200, size, sizeof size);
    block.insert(block.end(), fixture.stitches.begin(), fixture.stitches.end());
    if (fixture.closeStream) block.push_back(0xFF);
    uint32_t length = uint32_t(block.size() - 0x200 + fixture.lengthAdjust);
    block[0x202] = uint8_t(length);
    block[0x203] = uint8_t(length >> 8);
    block[0x204] = uint8_t(length >> 16);
    block.insert(block.end(), 228 * (fixture.colours.size() + 1), 0);
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

Design* MakeDesign(FileTypeId type, const std::vector<StitchRecord>& records) {
    Design* design = CreateDesign(type, int32_t(records.size()));
    for (const StitchRecord& r : records) {
        if (r.flag == ColourChange)
            AppendColourChange(design, design->info.colourCount + 1);
        else
            AppendRecord(design, r.x, r.y, r.flag);
    }
    return design;
}

Design* ColourBlocks(FileTypeId type, int32_t count, int16_t step) {
    std::vector<StitchRecord> records;
    for (int32_t k = 0; k < count; ++k) {
        records.push_back({0, 0, ColourChange});
        records.push_back({int16_t(k * step), 0, Stitch});
    }
    return MakeDesign(type, records);
}

std::vector<StitchRecord> RecordsOf(const Design* design) {
    return std::vector<StitchRecord>(design->records, design->records + design->recordCount);
}

std::vector<StitchRecord> StitchesOf(const Design* design) {
    std::vector<StitchRecord> stitches;
    for (const StitchRecord& r : RecordsOf(design))
        if (r.flag == Stitch) stitches.push_back(r);
    return stitches;
}

std::vector<uint8_t> ColoursOf(const Design* design) {
    return std::vector<uint8_t>(design->info.colours, design->info.colours + design->info.colourCount);
}

bool operator==(const StitchRecord& a, const StitchRecord& b) {
    return a.x == b.x && a.y == b.y && a.flag == b.flag;
}

std::ostream& operator<<(std::ostream& out, const StitchRecord& r) {
    return out << "{" << r.x << ", " << r.y << ", " << int(r.flag) << "}";
}

std::vector<FileTypeId> ReaderTypes() {
    std::vector<FileTypeId> types;
    for (FileTypeId type = 0; type < FileTypeCount; ++type)
        if (TypeHandlers[type].read != nullptr) types.push_back(type);
    return types;
}

std::vector<FileTypeId> WritableTypes() {
    std::vector<FileTypeId> types;
    for (FileTypeId type = 0; type < FileTypeCount; ++type)
        if (TypeHandlers[type].write != nullptr) types.push_back(type);
    return types;
}

Design* LoadFile(FileTypeId type, const std::string& path, int32_t* result, char* name) {
    return static_cast<Design*>(LoadDesign(type, path.c_str(), name, result, 0));
}

Design* LoadedFixture(FileTypeId type, const std::string& fileName, const Bytes& bytes) {
    std::string path = TempPath(fileName);
    WriteBytes(path, bytes);
    char name[DesignNameSize] = "stale";
    int32_t result = -1;
    Design* design = LoadFile(type, path, &result, name);
    EXPECT_NE(design, nullptr) << fileName;
    EXPECT_EQ(result, ResultOk) << fileName;
    EXPECT_STREQ(name, fileName.c_str());
    int32_t missing = -1;
    EXPECT_EQ(LoadFile(type, TempPath("missing." + std::string(FileTypeExtension(type))), &missing, name),
              nullptr);
    EXPECT_EQ(missing, ResultFileNotFound) << fileName;
    return design;
}

void ExpectReadResult(FileTypeId type, const Bytes& file, int32_t result, const std::string& what) {
    int32_t got = -1;
    Design* design = TypeHandlerOf(type).read(file.data(), file.data() + file.size(), &got);
    EXPECT_EQ(got, result) << what;
    EXPECT_EQ(design != nullptr, result == ResultOk) << what;
    FreeDesign(design);
}

void ExpectReadResults(FileTypeId type, const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases)
        ExpectReadResult(type, c.file, c.result, c.what);
}

std::vector<int32_t> Sides(const DesignRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

Bytes Encoded(Design* design, FileTypeId type, const char* label, const char* companionPath) {
    OutputBuffer out;
    EXPECT_EQ(EncodeDesign(design, label, type, companionPath, &out), ResultOk) << FileTypeExtension(type);
    return Bytes(out.Data(), out.Data() + out.Size());
}

Bytes EncodedWith(Design* design, const std::function<int32_t(OutputBuffer*)>& encode) {
    ComputeExtents(design, &design->extents);
    OutputBuffer out;
    EXPECT_TRUE(out.Open());
    EXPECT_EQ(encode(&out), ResultOk);
    EXPECT_FALSE(out.Overflowed());
    return Bytes(out.Data(), out.Data() + out.Size());
}

Bytes HusCompressed(const Bytes& bytes) {
    Bytes out(bytes.size() * 2 + 64);
    size_t length = 0;
    EXPECT_TRUE(HusCompress(bytes.data(), bytes.size(), out.data(), out.size(), &length));
    out.resize(length);
    return out;
}

void ExpectPlacement(const Design* design, const DesignRect& extents, DesignPoint start,
                     const DesignRect& hoop) {
    int32_t width = extents.right - extents.left, height = extents.bottom - extents.top;
    EXPECT_EQ(Sides(design->extents), Sides(extents));
    EXPECT_EQ(Sides(design->info.extents), Sides(extents));
    EXPECT_EQ(design->info.width, width);
    EXPECT_EQ(design->info.height, height);
    EXPECT_EQ(design->startPoint.x, start.x);
    EXPECT_EQ(design->startPoint.y, start.y);
    EXPECT_EQ(design->info.startPoint.x, start.x);
    EXPECT_EQ(design->info.startPoint.y, start.y);
    EXPECT_EQ(Sides(design->hoop), Sides(hoop));
    EXPECT_EQ(design->hoopOffsetX, (hoop.right - width) / 2 - extents.left);
    EXPECT_EQ(design->hoopOffsetY, (hoop.bottom - height) / 2 - extents.top);
}

static WriterSettings* answering = nullptr;

WriterSettings::WriterSettings(std::vector<std::pair<int32_t, int32_t>> choices)
    : choices_(std::move(choices)) {
    EXPECT_EQ(answering, nullptr) << "writer settings answered twice at once";
    answering = this;
    SetWriterSettingChoiceQuery(Answer);
}

WriterSettings::~WriterSettings() {
    SetWriterSettingChoiceQuery(nullptr);
    answering = nullptr;
}

void WriterSettings::Choose(int32_t setting, int32_t choice) {
    for (auto& c : choices_)
        if (c.first == setting) {
            c.second = choice;
            return;
        }
    choices_.push_back({setting, choice});
}

int32_t WriterSettings::Answer(int32_t setting) {
    answering->asked_.push_back(setting);
    for (const auto& c : answering->choices_)
        if (c.first == setting) return c.second;
    return 0;
}
