// Reads and writes every corpus file of the stitch formats many times and prints, per format,
// stitch records per second for the reader and the writer, against the floor of only touching
// the file's bytes (a sum over them) in the same loop. Then the HUS section coder: on its own,
// and decoding the corpus files' sections against zlib inflating the same bytes. Last, loading
// every corpus design from disk against opening and reading its bytes.
//
//   bench_formats CORPUS_DIR [SECONDS_PER_FORMAT]

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zlib.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "formats/pec.h"
#include "formats/pes.h"
#include "formats/csd.h"
#include "formats/dst.h"
#include "formats/exp.h"
#include "formats/hus.h"
#include "formats/hus_coder.h"
#include "formats/pcs.h"
#include "formats/sew.h"
#include "formats/xxx.h"
#include "tests/corpus_manifest.h"

namespace {

typedef std::vector<uint8_t> Bytes;
typedef Design* (*Reader)(const uint8_t* start, const uint8_t* end, int32_t* result);

Design* ReadPes(const uint8_t* start, const uint8_t* end, int32_t* result) {
    return ReadPesDesign(start, end, nullptr, result);
}

const struct {
    const char* format;
    FileTypeId type;
    Reader read;
} Formats[] = {
    {"PES", FileTypePes, ReadPes},
    {"PEC", FileTypePec, ReadPecDesign},
    {"DST", FileTypeDst, ReadDstDesign},
    {"EXP", FileTypeExp, ReadExpDesign},
    {"HUS", FileTypeHus, ReadHusDesign},
    {"PCS", FileTypePcs, ReadPcsDesign},
    {"PCQ", FileTypePcq, ReadPcqDesign},
    {"SEW", FileTypeSew, ReadSewDesign},
    {"CSD", FileTypeCsd, ReadCsdDesign},
    {"XXX", FileTypeXxx, ReadXxxDesign},
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<Bytes> CorpusFiles(const std::string& corpus, const char* format) {
    std::vector<Bytes> files;
    for (const CorpusEntry& entry : ReadCorpusManifest(corpus)) {
        if (entry.format != format) continue;
        std::ifstream in(corpus + "/" + entry.file, std::ios::binary);
        files.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

volatile uint64_t sink;

// The HUS section coder on its own, compressing and expanding the corpus HUS files' bytes (a mix of
// header text and already-coded data), in input bytes per second against the same floor.
void BenchCoder(const std::string& corpus, double seconds) {
    std::vector<Bytes> sections;
    for (const Bytes& file : CorpusFiles(corpus, "HUS")) sections.push_back(file);
    uint64_t bytesPerPass = 0;
    for (const Bytes& s : sections) bytesPerPass += s.size();
    if (bytesPerPass == 0) return;
    std::vector<Bytes> packed(sections.size());
    Bytes scratch;
    uint64_t passes = 0;
    double start = Now(), elapsed;
    do {
        for (size_t i = 0; i < sections.size(); ++i) {
            packed[i].resize(sections[i].size() * 2 + 1024);
            size_t length = 0;
            if (HusCompress(sections[i].data(), sections[i].size(), packed[i].data(), packed[i].size(), &length))
                packed[i].resize(length);
        }
        passes++;
    } while ((elapsed = Now() - start) < seconds);
    double compress = double(bytesPerPass * passes) / elapsed;
    passes = 0;
    start = Now();
    do {
        for (size_t i = 0; i < sections.size(); ++i) {
            scratch.resize(sections[i].size());
            size_t produced = 0;
            HusExpand(packed[i].data(), packed[i].size(), 0, scratch.data(), scratch.size(), &produced, nullptr);
            if (produced != sections[i].size()) {
                printf("coder: expand did not give back the input\n");
                return;
            }
        }
        passes++;
    } while ((elapsed = Now() - start) < seconds);
    double expand = double(bytesPerPass * passes) / elapsed;
    start = Now();
    for (uint64_t pass = 0; pass < passes; ++pass)
        for (const Bytes& s : sections) {
            uint64_t sum = 0;
            for (uint8_t byte : s) sum += byte;
            sink = sink + sum;
        }
    double floorBytes = double(bytesPerPass * passes) / (Now() - start);
    printf("HUS coder on %zu inputs: compress %.3g B/s (%.1fx the floor), expand %.3g B/s (%.1fx)\n",
           sections.size(), compress, floorBytes / compress, expand, floorBytes / expand);
}

// Decoding the sections of the corpus HUS files one by one, against zlib inflating the same
// decoded bytes (deflated at zlib's default level, one stream a section, one inflate state reset
// for each). The two take turns pass by pass, so both see the same load on the machine.
void BenchHusDecoding(const std::string& corpus, double seconds) {
    struct Section {
        const Bytes* file;
        size_t offset, room;
        Bytes deflated;
    };
    std::vector<Bytes> files = CorpusFiles(corpus, "HUS");
    std::vector<Section> sections;
    uint64_t bytesPerPass = 0;
    size_t largest = 0;
    for (const Bytes& file : files) {
        if (file.size() < 32) continue;
        size_t count = file[4] | file[5] << 8 | file[6] << 16 | size_t(file[7]) << 24;
        for (int s = 0; s < 3; ++s) {
            size_t offset = file[20 + 4 * s] | file[21 + 4 * s] << 8 | file[22 + 4 * s] << 16 |
                            size_t(file[23 + 4 * s]) << 24;
            Bytes decoded(count + 10);
            size_t produced = 0;
            HusExpand(file.data(), file.size(), offset, decoded.data(), decoded.size(), &produced, nullptr);
            uLongf length = compressBound(uLong(produced));
            Bytes deflated(length);
            if (produced == 0 || compress2(deflated.data(), &length, decoded.data(), uLong(produced),
                                           Z_DEFAULT_COMPRESSION) != Z_OK)
                continue;
            deflated.resize(length);
            sections.push_back({&file, offset, produced, deflated});
            bytesPerPass += produced;
            if (produced > largest) largest = produced;
        }
    }
    if (sections.empty()) return;
    Bytes output(largest);
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK) return;
    double husTime = 0, zlibTime = 0;
    uint64_t passes = 0;
    do {
        double start = Now();
        for (const Section& s : sections) {
            size_t produced = 0;
            HusExpand(s.file->data(), s.file->size(), s.offset, output.data(), s.room, &produced, nullptr);
            sink = sink + produced;
        }
        double middle = Now();
        for (const Section& s : sections) {
            inflateReset(&stream);
            stream.next_in = const_cast<Bytef*>(s.deflated.data());
            stream.avail_in = uInt(s.deflated.size());
            stream.next_out = output.data();
            stream.avail_out = uInt(output.size());
            if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
                printf("HUS decoding: zlib could not inflate its own stream\n");
                inflateEnd(&stream);
                return;
            }
            sink = sink + stream.total_out;
        }
        husTime += middle - start;
        zlibTime += Now() - middle;
        passes++;
    } while (husTime + zlibTime < 2 * seconds);
    inflateEnd(&stream);
    double bytes = double(bytesPerPass * passes);
    printf("HUS decoding of %zu corpus sections: %.3g B/s, zlib inflate of the same bytes %.3g B/s: "
           "%.2fx zlib's time\n",
           sections.size(), bytes / husTime, bytes / zlibTime, husTime / zlibTime);
}

// Loading every corpus design from disk as the catalog does (LoadDesign by the type of its
// name), against opening the same files and reading their bytes; in turns, as above.
void BenchCorpusFromDisk(const std::string& corpus, double seconds) {
    std::vector<std::string> paths;
    std::vector<FileTypeId> types;
    size_t largest = 0;
    for (const CorpusEntry& entry : ReadCorpusManifest(corpus)) {
        std::string path = corpus + "/" + entry.file;
        FileTypeId type = FileTypeOfPath(path.c_str());
        if (!IsStitchType(type)) continue;
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) continue;
        size_t size = size_t(in.tellg());
        if (size > largest) largest = size;
        paths.push_back(path);
        types.push_back(type);
    }
    if (paths.empty()) return;
    Bytes buffer(largest + 1);
    double readTime = 0, loadTime = 0;
    do {
        double start = Now();
        for (const std::string& path : paths) {
            FILE* file = fopen(path.c_str(), "rb");
            if (file == nullptr) continue;
            sink = sink + fread(buffer.data(), 1, buffer.size(), file);
            fclose(file);
        }
        double middle = Now();
        for (size_t i = 0; i < paths.size(); ++i) {
            int32_t result;
            void* design = LoadDesign(types[i], paths[i].c_str(), nullptr, &result, 0);
            sink = sink + uint64_t(result);
            FreeDesignObject(types[i], design);
        }
        readTime += middle - start;
        loadTime += Now() - middle;
    } while (readTime + loadTime < 2 * seconds);
    printf("corpus from disk: %zu designs loaded in %.3g s against opening and reading them in %.3g s\n",
           paths.size(), loadTime, readTime);
    printf("corpus from disk: %.2fx open+read\n", loadTime / readTime);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_formats CORPUS_DIR [SECONDS_PER_FORMAT]\n");
        return 2;
    }
    double seconds = argc > 2 ? atof(argv[2]) : 2.0;
    printf("%-4s %6s %9s %12s %12s %12s %9s %12s\n", "", "files", "records", "read rec/s", "floor B/s",
           "read B/s", "ratio", "write rec/s");
    for (const auto& f : Formats) {
        std::vector<Bytes> files = CorpusFiles(argv[1], f.format);
        // The designs that read, with their record counts.
        std::vector<const Bytes*> readable;
        uint64_t recordsPerPass = 0, bytesPerPass = 0;
        for (const Bytes& file : files) {
            int32_t result;
            Design* design = f.read(file.data(), file.data() + file.size(), &result);
            if (design == nullptr || design->records == nullptr) {
                FreeDesign(design);
                continue;
            }
            readable.push_back(&file);
            recordsPerPass += uint64_t(design->recordCount);
            bytesPerPass += file.size();
            FreeDesign(design);
        }
        if (readable.empty() || recordsPerPass == 0) continue;

        // Reading.
        uint64_t passes = 0;
        double start = Now(), elapsed;
        do {
            for (const Bytes* file : readable) {
                int32_t result;
                FreeDesign(f.read(file->data(), file->data() + file->size(), &result));
            }
            passes++;
        } while ((elapsed = Now() - start) < seconds);
        double readRecords = double(recordsPerPass * passes) / elapsed;
        double readBytes = double(bytesPerPass * passes) / elapsed;

        // The floor: touching every byte once, the same number of passes.
        start = Now();
        for (uint64_t pass = 0; pass < passes; ++pass)
            for (const Bytes* file : readable) {
                uint64_t sum = 0;
                for (uint8_t byte : *file) sum += byte;
                sink = sink + sum;
            }
        double floorElapsed = Now() - start;
        double floorBytes = double(bytesPerPass * passes) / floorElapsed;

        // Writing: the designs as read, encoded again in their own format.
        std::vector<Design*> designs;
        for (const Bytes* file : readable) {
            int32_t result;
            designs.push_back(f.read(file->data(), file->data() + file->size(), &result));
        }
        uint64_t written = 0;
        OutputBuffer out;
        start = Now();
        do {
            for (Design* design : designs) {
                if (EncodeDesign(design, "bench", f.type, nullptr, &out) == ResultOk) written += uint64_t(design->recordCount);
            }
        } while ((elapsed = Now() - start) < seconds);
        for (Design* design : designs) FreeDesign(design);

        printf("%-4s %6zu %9llu %12.3g %12.3g %12.3g %8.1fx %12.3g\n", f.format, readable.size(),
               (unsigned long long)recordsPerPass, readRecords, floorBytes, readBytes, floorBytes / readBytes,
               double(written) / elapsed);
    }
    printf("ratio: the reader's time per byte over the floor's (a sum over the bytes); write rec/s is 0\n"
           "where the format has no writer.\n");
    BenchCoder(argv[1], seconds);
    BenchHusDecoding(argv[1], seconds);
    BenchCorpusFromDisk(argv[1], seconds);
    return 0;
}
