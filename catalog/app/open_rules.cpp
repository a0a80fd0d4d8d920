#include "app/open_rules.h"

#include <string.h>

#include "storage/text_case.h"

namespace {

// The file name of `path` without its folder and extension.
std::string BaseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    const char* dot = strrchr(name, '.');
    return dot != nullptr ? std::string(name, dot) : std::string(name);
}

bool SameName(const std::string& a, const char* b) {
    size_t length = strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (LowerCase1252((unsigned char)a[i]) != LowerCase1252((unsigned char)b[i])) return false;
    return true;
}

} // namespace

bool NeedsOpener(FileTypeId openType, const char* program) {
    if (program == nullptr) return false;
    std::string name = BaseName(program);
    switch (openType) {
    case FileTypePec: return SameName(name, "embedit") || SameName(name, "paledit") || SameName(name, "decedit");
    case FileTypePcs:
    case FileTypePcd:
    case FileTypePcq: return SameName(name, "pcd_win");
    case FileTypeXxx: return SameName(name, "psw");
    default: return false;
    }
}

std::string ProgramCommandLine(const char* program, const char* argument) {
    return std::string("\"") + program + "\" " + argument;
}

std::string WindowsProgramArgument(const char* path, bool quoting) {
    return quoting ? std::string("\"") + path + "\"" : std::string(path);
}
