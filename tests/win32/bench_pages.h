// What the page benchmarks share: the eight corpus designs of a catalog page and a clock.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "win32_test.h"

// Eight designs of the kinds a catalog mixes, relative to the corpus.
inline const char* const PageFiles[] = {"pes/emm-star.pes",       "pes/emm-shamrockin.pes", "dst/emm-shamrockin.dst",
                                        "exp/emm-shamrockin.exp", "hus/emm-shamrockin.hus", "pcs/emm-shamrockin.pcs",
                                        "sew/emm-shamrockin.sew", "pec/emm-shamrockin.pec"};

// Milliseconds on the performance counter.
inline double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The page's files in `corpus` (a Windows or Unix path); false, with a message, when one is missing.
inline bool PagePaths(const char* corpus, std::vector<std::string>* paths) {
    for (const char* name : PageFiles) {
        std::string path = WindowsPath(std::string(corpus) + "\\" + name);
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            fprintf(stderr, "missing %s\n", path.c_str());
            return false;
        }
        paths->push_back(path);
    }
    return true;
}
