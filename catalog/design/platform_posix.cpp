// The core's system services on POSIX systems: the sample design is linked into the program.
#include "design/platform.h"
#include "design/frame.h"

#include <stdio.h>

extern const unsigned char WrenbeePec[];
extern const size_t WrenbeePec_SIZE;

bool FindProgramResource(int32_t number, const uint8_t** start, size_t* size) {
    if (number != BuiltInDesignResource) return false;
    *start = WrenbeePec;
    *size = WrenbeePec_SIZE;
    return true;
}

bool ReplaceFileWith(const char* from, const char* to) { return rename(from, to) == 0; }
