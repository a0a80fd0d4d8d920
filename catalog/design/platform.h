// What the portable core needs from the system it runs on. Each build links one implementation:
// platform_posix.cpp natively, win32/platform_win32.cpp in the Windows programs.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The bytes of the program's resource `number` of the string-named type "RT_RCDATA";
// false when there is none. The bytes live as long as the program.
bool FindProgramResource(int32_t number, const uint8_t** start, size_t* size);

// Renames `from` to `to`, replacing an existing `to` in one step.
bool ReplaceFileWith(const char* from, const char* to);
