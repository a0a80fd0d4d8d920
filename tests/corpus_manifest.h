// The shared corpus's MANIFEST.tsv, for the test programs outside the unit suite: under a line of
// column names, one line a file with its path (relative to the corpus, with '/') and its format
// in the first two tab-separated columns.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CorpusEntry {
    std::string file;   // e.g. "pes/emm-star.pes"
    std::string format; // e.g. "PES"
};

// The entries of the manifest of the corpus folder `corpus`, in its order; none when it cannot
// be read.
inline std::vector<CorpusEntry> ReadCorpusManifest(const std::string& corpus) {
    std::vector<CorpusEntry> entries;
    std::ifstream manifest(corpus + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line); // column names
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        CorpusEntry entry;
        std::getline(fields, entry.file, '\t');
        std::getline(fields, entry.format, '\t');
        entries.push_back(entry);
    }
    return entries;
}
