#include "storage/files.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

int32_t ReadWholeFile(const char* path, size_t limit, uint8_t** bytes, size_t* count) {
    FILE* file = path != nullptr ? fopen(path, "rb") : nullptr;
    if (file == nullptr) return ResultFileNotFound;
    // The bytes go straight into the block: no stream buffer to allocate and copy through.
    setvbuf(file, nullptr, _IONBF, 0);
    int32_t result = ResultReadFailed;
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    if (size > 0 && uint64_t(size) <= limit && fseek(file, 0, SEEK_SET) == 0) {
        uint8_t* block = static_cast<uint8_t*>(malloc(size_t(size)));
        if (block == nullptr) {
            result = ResultNoMemory;
        } else if (fread(block, 1, size_t(size), file) == size_t(size)) {
            *bytes = block;
            *count = size_t(size);
            result = ResultOk;
        } else {
            free(block);
        }
    }
    fclose(file);
    return result;
}

const char* PathFileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

bool PlainFileExists(const char* path) {
    struct stat status;
    return stat(path, &status) == 0;
}

bool IsPlainFileReadOnly(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0) return false;
    return (status.st_mode & S_IWUSR) == 0;
}
