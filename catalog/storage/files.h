// Plain files: whole-file reads, names and attributes. Paths here are always plain; the frame
// decides whether a path names an entry of a ZIP file before it comes down here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "storage/result_codes.h"

// Reads the whole plain file `path` into a new block (release with free): 0; 2 when it cannot be
// opened; 7 when it is empty, larger than `limit` bytes or cannot be read; 6 when memory is short.
int32_t ReadWholeFile(const char* path, size_t limit, uint8_t** bytes, size_t* count);

// The file-name part of a path: after the last '\\', '/' or ':'.
const char* PathFileName(const char* path);

bool PlainFileExists(const char* path);
// The file exists and may not be written.
bool IsPlainFileReadOnly(const char* path);
