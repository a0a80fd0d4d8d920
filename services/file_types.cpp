#include "file_types.h"

#include <string.h>

namespace {

// Extensions of the file-type table, by type number.
const char* const TypeExtensions[FileTypeCount] = {
    "", "WRN", "PES", "PEC", "HUS", "PCS", "PCD", "PCQ", "DST",
    "EXP", "PEL", "BMP", "SEW", "CSD", "TXT", "XXX", "ART",
};

bool SameTextIgnoringCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = char(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = char(cb - 'a' + 'A');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

} // namespace

FileTypeId FileTypeOfExtension(const char* extension) {
    if (extension == nullptr || extension[0] == 0) return FileTypeNone;
    for (FileTypeId type = 1; type < FileTypeCount; ++type)
        if (SameTextIgnoringCase(extension, TypeExtensions[type])) return type;
    if (SameTextIgnoringCase(extension, "ASD")) return FileTypeExp;
    return FileTypeNone;
}
