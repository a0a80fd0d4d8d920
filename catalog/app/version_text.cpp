#include "app/version_text.h"

#include <stdio.h>

std::string WindowsVersionLine(bool nt, uint32_t major, uint32_t minor, uint32_t build) {
    char line[96];
    if (nt)
        snprintf(line, sizeof line, "Microsoft Windows NT %u.%u (Build: %u)", unsigned(major), unsigned(minor),
                 unsigned(build));
    else if (major > 3)
        snprintf(line, sizeof line, "Microsoft Windows 95/98 %u.%u", unsigned(major), unsigned(minor));
    else
        snprintf(line, sizeof line, "Microsoft Win32s %u.%u (Build: %u)", unsigned(major), unsigned(minor),
                 unsigned(build & 0x7FFFFFFFu));
    return line;
}
