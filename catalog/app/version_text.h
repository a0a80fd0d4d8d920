// The About box's line for the version of Windows the program runs on.
#pragma once

#include <stdint.h>

#include <string>

// "Microsoft Windows NT %u.%u (Build: %u)" for the NT family, "Microsoft Windows 95/98 %u.%u" for a
// major version above 3, else "Microsoft Win32s %u.%u (Build: %u)" with the build's top bit off.
std::string WindowsVersionLine(bool nt, uint32_t major, uint32_t minor, uint32_t build);
