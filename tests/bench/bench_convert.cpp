// One design of a conversion batch (ConvertDesignFile: read, fit, name, write, the duplicate test)
// against the bare read and write of the same files (LoadDesign, then WriteDesign), for each type
// a batch converts to. The corpus's stitch files that read are copied into the scratch folder
// given, and the batch writes its outputs beside them. The bare write makes no companion files
// (the XXX picture).
//
//   bench_convert CORPUS_DIR SCRATCH_DIR [ROUNDS]
//
// Prints per target the best round of each side. The bare side writes every file to one fixed
// path (each write replacing the last one's file) and to a new path of its own (cleaned between
// rounds, as the batch's outputs are). The batch runs three ways: converting (its outputs deleted
// between rounds, outside the timing, so that every round writes new files), converting with the
// outputs read back (as when the sources are to be deleted), and converting again over kept
// outputs, where every design is written under "-2", found a duplicate and deleted again.
// Oversized designs are converted too, so that both sides write every design.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "services/file_types.h"
#include "tests/corpus_manifest.h"
#include "tools/convert.h"

namespace {

struct Source {
    std::string path;
    FileTypeId type;
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `rounds` runs of `work`, with `between` run before each one outside the timing.
template <typename Work, typename Between> double Best(int rounds, Work work, Between between) {
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        between();
        auto start = std::chrono::steady_clock::now();
        work();
        double took = Seconds(start);
        if (took < best) best = took;
    }
    return best;
}

// The corpus's stitch files that load with stitches, copied into `folder` under names that keep
// their format ("emm-star-dst.dst"), so that no two sources share an output name.
std::vector<Source> CopyReadable(const std::string& corpus, const std::string& folder) {
    std::vector<Source> sources;
    for (const CorpusEntry& entry : ReadCorpusManifest(corpus)) {
        FileTypeId type = FileTypeOfExtension(entry.format.c_str());
        if (type < 1 || !IsStitchFileType(type)) continue;
        std::string name = std::filesystem::path(entry.file).stem().string();
        std::string extension = std::filesystem::path(entry.file).extension().string();
        std::string copy = folder + "/" + name + "-" + extension.substr(1) + extension;
        std::error_code error;
        if (!std::filesystem::copy_file(corpus + "/" + entry.file, copy, error)) continue;
        std::filesystem::permissions(copy, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
        int32_t result = ResultOk;
        void* loaded = LoadDesign(type, copy.c_str(), nullptr, &result, 0);
        bool readable =
            loaded != nullptr && result == ResultOk && static_cast<Design*>(loaded)->records != nullptr;
        FreeDesignObject(type, loaded);
        if (readable)
            sources.push_back({copy, type});
        else
            std::filesystem::remove(copy);
    }
    return sources;
}

// Deletes every file of `folder` that is not a source: the outputs of a round.
void DeleteOutputs(const std::string& folder, const std::vector<Source>& sources) {
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        bool source = false;
        for (const Source& s : sources)
            source = source || file.path().string() == s.path;
        if (!source) std::filesystem::remove(file.path());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_convert CORPUS_DIR SCRATCH_DIR [ROUNDS]\n");
        return 2;
    }
    int rounds = argc > 3 ? atoi(argv[3]) : 5;
    if (rounds < 1) rounds = 1;
    std::string folder = std::string(argv[2]) + "/convert";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<Source> sources = CopyReadable(argv[1], folder);
    if (sources.empty()) {
        fprintf(stderr, "no readable stitch files in %s\n", argv[1]);
        return 1;
    }
    std::string bareFolder = std::string(argv[2]) + "/convert-bare";
    std::filesystem::create_directories(bareFolder);

    printf("%zu readable stitch files; best of %d rounds\n", sources.size(), rounds);
    printf("%-4s %5s %8s %8s %8s %7s %7s %8s %7s %8s %7s\n", "to", "files", "fixed ms", "fresh ms",
           "batch ms", "/fixed", "/fresh", "+read ms", "/fresh", "dupl. ms", "/fresh");
    for (FileTypeId target = 1; target < FileTypeCount; ++target) {
        if (!IsConversionTarget(target)) continue;
        // A batch passes over the target's own files; so does the bare side.
        std::vector<const Source*> files;
        for (const Source& s : sources)
            if (s.type != target) files.push_back(&s);
        std::string extension = FileTypeExtension(target);
        std::string fixedOutput = bareFolder + "/bare." + extension;

        int bareFailures = 0;
        auto readAndWrite = [&](bool fresh) {
            for (size_t i = 0; i < files.size(); ++i) {
                const Source* s = files[i];
                std::string output =
                    fresh ? bareFolder + "/" + std::to_string(i) + "." + extension : fixedOutput;
                int32_t result = ResultOk;
                void* loaded = LoadDesign(s->type, s->path.c_str(), nullptr, &result, 0);
                Design* design = static_cast<Design*>(loaded);
                if (loaded == nullptr ||
                    WriteDesign(design, output.c_str(), nullptr, target, false) != ResultOk)
                    bareFailures++;
                FreeDesignObject(s->type, loaded);
            }
        };
        auto cleanBare = [&] {
            std::filesystem::remove_all(bareFolder);
            std::filesystem::create_directories(bareFolder);
        };
        double fixed = Best(
            rounds, [&] { readAndWrite(false); }, [] {});
        double bare = Best(
            rounds, [&] { readAndWrite(true); }, cleanBare);
        cleanBare();

        ConversionJob job = {};
        job.target = target;
        job.fit = DefaultFitSettings();
        job.fit.convertIfOversized = 1;
        job.intoZip = true;
        // Every round must write every design: anything else is counted and shown.
        int notDone = 0;
        auto convertAll = [&](int32_t expected) {
            for (const Source* s : files) {
                ConvertedDesign design;
                if (ConvertDesignFile(s->path.c_str(), job, &design) != expected) notDone++;
            }
        };
        auto converting = [&] { convertAll(ConvertDone); };
        auto duplicating = [&] { convertAll(ConvertDuplicate); };
        auto clean = [&] { DeleteOutputs(folder, sources); };
        auto keep = [] {};
        double batch = Best(rounds, converting, clean);
        job.verify = true;
        double verified = Best(rounds, converting, clean);
        job.verify = false;
        // The outputs of the last round stay: each conversion now finds a duplicate.
        double duplicate = Best(rounds, duplicating, keep);
        clean();

        printf("%-4s %5zu %8.2f %8.2f %8.2f %6.2fx %6.2fx %8.2f %6.2fx %8.2f %6.2fx", extension.c_str(),
               files.size(), fixed * 1e3, bare * 1e3, batch * 1e3, batch / fixed, batch / bare,
               verified * 1e3, verified / bare, duplicate * 1e3, duplicate / bare);
        if (bareFailures != 0 || notDone != 0)
            printf("  (a round: %d bare writes failed, %d conversions not as expected)",
                   bareFailures / (2 * rounds), notDone / (3 * rounds));
        printf("\n");
    }
    printf("ratios: the batch's time over the bare read and write of the same files, each written to one\n"
           "fixed path (replacing the last) or to a path of its own (new files, as the batch writes).\n");
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(bareFolder);
    return 0;
}
