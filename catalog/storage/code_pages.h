// Entry names between the code pages: archives keep them in the OEM code page (437 here) or in
// UTF-8, the program uses the ANSI code page (1252 here). The Windows build converts through the
// system instead (platform.h); these tables are the portable form and its tests.
#pragma once

#include <stddef.h>

// Each writes a NUL-terminated text of at most `size` - 1 bytes into `out`. A character without
// a form in the target code page becomes '_'.
void Cp437ToCp1252(const char* in, char* out, size_t size);
void Cp1252ToCp437(const char* in, char* out, size_t size);
void Utf8ToCp1252(const char* in, char* out, size_t size);
