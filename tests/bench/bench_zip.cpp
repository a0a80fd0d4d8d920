// Listing and reading every entry of a 1,000-entry archive, against inflating the same bytes with
// zlib alone. The archive is written by the ZIP layer from the corpus's design files, taken in
// turn, into the scratch folder given.
//
//   bench_zip CORPUS_DIR SCRATCH_DIR
//
// Prints the time of each and their ratios: the ZIP layer with one archive open for all entries,
// and through the entry paths, which open the archive anew for every entry as the catalog does
// for each cell it draws.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "storage/zip_archive.h"
#include "storage/zip_folders.h"
#include "tests/corpus_manifest.h"

namespace {

typedef std::vector<uint8_t> Bytes;
const size_t EntryCount = 1000;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Keep(void* context, const uint8_t* bytes, size_t count) {
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + count);
    return true;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of a few runs.
template <typename Work> double Best(Work work) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        double took = Seconds(start);
        if (took < best) best = took;
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: bench_zip CORPUS_DIR SCRATCH_DIR\n");
        return 2;
    }
    std::vector<Bytes> designs;
    for (const CorpusEntry& entry : ReadCorpusManifest(argv[1]))
        if (entry.format == "PES" || entry.format == "DST" || entry.format == "HUS" || entry.format == "EXP")
            designs.push_back(ReadFile(std::string(argv[1]) + "/" + entry.file));
    if (designs.empty()) return 1;
    SetZipDisplayMode(ZipShowAsFolders);
    std::string zip = std::string(argv[2]) + "/bench-1000.zip";
    remove(zip.c_str());
    uint64_t total = 0;
    FILE* file = fopen(zip.c_str(), "wb");
    if (file == nullptr) return 1;
    ZipWriter writer(file);
    for (size_t i = 0; i < EntryCount; ++i) {
        const Bytes& design = designs[i % designs.size()];
        char name[64];
        snprintf(name, sizeof name, "designs/design-%04zu.pes", i);
        if (writer.AddDeflated(name, 0, design.data(), design.size(), 0, 0x21) != ZipOk) return 1;
        total += design.size();
    }
    if (writer.Finish() != ZipOk || fclose(file) != 0) return 1;

    // The stored streams, taken out once, for zlib alone.
    ZipReader reader;
    if (reader.Open(zip.c_str()) != ZipOk) return 1;
    std::vector<Bytes> packed(EntryCount);
    for (size_t i = 0; i < EntryCount; ++i) reader.StreamRaw(i, Keep, &packed[i]);
    reader.Close();

    double zlibAlone = Best([&] {
        for (size_t i = 0; i < EntryCount; ++i) {
            Bytes out(designs[i % designs.size()].size());
            z_stream stream = {};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = packed[i].data();
            stream.avail_in = uInt(packed[i].size());
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            if (inflate(&stream, Z_FINISH) != Z_STREAM_END) abort();
            crc32(0, out.data(), uInt(out.size()));
            inflateEnd(&stream);
        }
    });
    double oneOpen = Best([&] {
        ZipReader all;
        if (all.Open(zip.c_str()) != ZipOk) abort();
        for (size_t i = 0; i < all.Entries().size(); ++i) {
            uint8_t* bytes;
            size_t count;
            if (all.Read(i, MaxZipEntryBytes, &bytes, &count) != ZipOk) abort();
            free(bytes);
        }
    });
    double byPath = Best([&] {
        const ZipCallbacks* table = ZipFolderCallbacks();
        char name[ZipNameSize];
        std::vector<std::string> names;
        void* listing = table->firstEntry(zip.c_str(), name);
        if (listing == nullptr) abort();
        do names.push_back(name);
        while (table->nextEntry(listing, name));
        table->endListing(listing);
        for (const std::string& entry : names) {
            uint8_t* bytes;
            size_t count;
            if (ReadZipEntry((zip + "/" + entry).c_str(), &bytes, &count) != 0) abort();
            free(bytes);
        }
    });
    printf("%zu entries, %.1f MB of designs\n", EntryCount, double(total) / 1e6);
    printf("zlib alone:              %8.2f ms\n", zlibAlone * 1e3);
    printf("ZIP layer, one open:     %8.2f ms  ratio %.2f\n", oneOpen * 1e3, oneOpen / zlibAlone);
    printf("entry paths, with list:  %8.2f ms  ratio %.2f\n", byPath * 1e3, byPath / zlibAlone);
    remove(zip.c_str());
    return 0;
}
