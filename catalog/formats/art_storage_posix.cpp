// ART files on systems without structured storage: their pictures cannot be had, so every ART
// file answers "Unknown File Type", named as on Windows.
#include "art.h"

void* LoadArtFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    *result = ResultUnknownFileType;
    CopyArtDesignName(path, name, nameSize);
    return nullptr;
}

DibHandle ReadArtMemory(const uint8_t*, const uint8_t*, int32_t* result) {
    if (result != nullptr) *result = ResultUnknownFileType;
    return nullptr;
}
