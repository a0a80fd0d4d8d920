// Thumbnails per second over the corpus designs, as `wrencat thumbnail` makes them (the file
// loaded by path, drawn into an N x N picture, encoded as PNG in memory), against loading the same
// designs alone, and the drawing without the PNG encoding. Prints each rate and the ratio of the
// thumbnail's time to the load's.
//
//   bench_thumbnail CORPUS_DIR [SECONDS_PER_STEP] [SIZE...]

#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "render/png_file.h"
#include "render/thumbnail.h"
#include "tests/corpus_manifest.h"

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

volatile uint64_t sink;

enum Step { LoadOnly, LoadAndDraw, Thumbnail };

// One design through the step; false when it does not load or draw.
bool Run(const std::string& path, Step step, int32_t size) {
    FileTypeId type = FileTypeOfPath(path.c_str());
    int32_t result = -1;
    void* object = LoadDesign(type, path.c_str(), nullptr, &result, 0);
    bool done = object != nullptr && IsStitchType(type);
    if (done && step != LoadOnly) {
        RgbaPicture picture;
        done = DrawDesignThumbnail(static_cast<Design*>(object), size, &picture);
        if (done && step == Thumbnail) {
            std::vector<uint8_t> png;
            done = EncodePng(picture, &png);
            sink = sink + png.size();
        } else if (done) {
            sink = sink + picture.pixels[picture.pixels.size() / 2];
        }
    }
    FreeDesignObject(type, object);
    return done;
}

// Designs per second of the step over all paths, passes repeated for at least `seconds`.
double Rate(const std::vector<std::string>& paths, Step step, int32_t size, double seconds) {
    uint64_t designs = 0;
    double start = Now(), elapsed;
    do {
        for (const std::string& path : paths) designs += Run(path, step, size);
    } while ((elapsed = Now() - start) < seconds);
    return double(designs) / elapsed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: bench_thumbnail CORPUS_DIR [SECONDS_PER_STEP] [SIZE...]\n");
        return 2;
    }
    std::string corpus = argv[1];
    double seconds = argc > 2 ? atof(argv[2]) : 2.0;
    std::vector<int32_t> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(atoi(argv[i]));
    if (sizes.empty()) sizes = {128, 256};
    // The designs that make a thumbnail; the others would only measure failing loads.
    std::vector<std::string> paths;
    for (const CorpusEntry& entry : ReadCorpusManifest(corpus)) {
        std::string path = corpus + "/" + entry.file;
        if (Run(path, Thumbnail, ThumbnailSmallest)) paths.push_back(path);
    }
    if (paths.empty()) {
        fprintf(stderr, "%s: no designs\n", corpus.c_str());
        return 1;
    }
    double load = Rate(paths, LoadOnly, 0, seconds);
    printf("thumbnails of %zu corpus designs\n", paths.size());
    printf("  load alone                %9.0f designs/s\n", load);
    for (int32_t size : sizes) {
        if (size < ThumbnailSmallest || size > ThumbnailLargest) continue;
        double draw = Rate(paths, LoadAndDraw, size, seconds), thumbnail = Rate(paths, Thumbnail, size, seconds);
        printf("  %4d x %-4d load + draw   %9.0f designs/s\n", int(size), int(size), draw);
        printf("  %4d x %-4d thumbnail PNG %9.0f thumbnails/s, %.1f times the time of loading alone\n", int(size),
               int(size), thumbnail, load / thumbnail);
    }
    return 0;
}
