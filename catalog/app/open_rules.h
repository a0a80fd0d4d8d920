// How a design is handed to the user's own embroidery program: which programs must be started
// through the outside opener, and the command line a program is started with.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "services/file_types.h"

// The outside opener beside the catalog program, for programs that cannot take a file on their
// command line.
constexpr const char* OpenerFileName = "Wren-Open+.exe";

// True when `program` (a path) opening a file of `openType` must be started through the opener:
// "embedit", "paledit" and "decedit" for PEC, "pcd_win" for PCS, PCD and PCQ, "psw" for XXX (the
// file name without folder and extension, without regard to case).
bool NeedsOpener(FileTypeId openType, const char* program);

// The command line that starts `program` on `argument`: the program's path in quotes, a space,
// the argument.
std::string ProgramCommandLine(const char* program, const char* argument);

// The argument for a 32-bit (or later) Windows program: the path in quotes when `quoting`, else as
// it is. Other programs get the path's short form, made by the caller.
std::string WindowsProgramArgument(const char* path, bool quoting);
