// What the portable core needs from the system it runs on. Each build links one implementation:
// platform_posix.cpp natively, win32/platform_win32.cpp in the Windows programs.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// The resource number of the built-in sample design (a PEC file).
enum : int32_t { BuiltInDesignResource = 107 };

// The bytes of the program's resource `number` of the string-named type "RT_RCDATA";
// false when there is none. The bytes live as long as the program.
bool FindProgramResource(int32_t number, const uint8_t** start, size_t* size);

// Renames `from` to `to`, replacing an existing `to` in one step; the file keeps the spelling the
// existing `to` had, whatever the case of the name asked for.
bool ReplaceFileWith(const char* from, const char* to);

// `path` with each folder and file name spelt as the system stores it, where a name differs from
// the stored one only in case (a case-blind system finds "Rose.PES" as "rose.pes"); names it does
// not find stay as given. Into `out` (`size` bytes); false when it does not fit.
bool StoredPathSpelling(const char* path, char* out, size_t size);

// Creates `path` for writing only when no file of that name exists yet; null otherwise.
FILE* CreateNewFile(const char* path);
// Flushes a file's bytes through to the disk; false when the system reports a failure.
bool SyncFile(FILE* file);
// The system's folder for temporary files, with a closing separator, into `out` (`size` bytes).
bool TemporaryFolder(char* out, size_t size);

// ZIP entry names: from the archive (OEM code page, or UTF-8 when `utf8`) into the ANSI code page,
// and from ANSI into OEM. Each writes at most `size` - 1 bytes and a NUL.
void ArchiveNameToAnsi(const char* stored, bool utf8, char* out, size_t size);
void AnsiToArchiveName(const char* ansi, char* out, size_t size);
