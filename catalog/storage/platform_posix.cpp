// The core's system services on POSIX systems: the sample design is linked into the program.
#include "storage/platform.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "storage/code_pages.h"

extern const unsigned char WrenbeePec[];
extern const size_t WrenbeePec_SIZE;

bool FindProgramResource(int32_t number, const uint8_t** start, size_t* size) {
    if (number != BuiltInDesignResource) return false;
    *start = WrenbeePec;
    *size = WrenbeePec_SIZE;
    return true;
}

bool ReplaceFileWith(const char* from, const char* to) { return rename(from, to) == 0; }

// Names here are found only in their own case: a path that names a file is spelt as stored.
bool StoredPathSpelling(const char* path, char* out, size_t size) {
    size_t length = strlen(path);
    if (length + 1 > size) return false;
    memmove(out, path, length + 1);
    return true;
}

FILE* CreateNewFile(const char* path) {
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (descriptor < 0) return nullptr;
    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) close(descriptor);
    return file;
}

bool SyncFile(FILE* file) { return fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool TemporaryFolder(char* out, size_t size) {
    const char* folder = getenv("TMPDIR");
    if (folder == nullptr || folder[0] == 0) folder = "/tmp";
    size_t length = strlen(folder);
    bool slash = folder[length - 1] == '/';
    if (length + 2 > size) return false;
    memcpy(out, folder, length);
    if (!slash) out[length++] = '/';
    out[length] = 0;
    return true;
}

// Here the OEM code page is 437 and the ANSI code page 1252.
void ArchiveNameToAnsi(const char* stored, bool utf8, char* out, size_t size) {
    if (utf8)
        Utf8ToCp1252(stored, out, size);
    else
        Cp437ToCp1252(stored, out, size);
}

void AnsiToArchiveName(const char* ansi, char* out, size_t size) { Cp1252ToCp437(ansi, out, size); }
