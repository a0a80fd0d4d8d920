// File-type numbers shared by the catalog program and the services library, and the
// extension lookup of the services library's file-type table.
#pragma once

#include <stdint.h>

typedef int32_t FileTypeId;

enum : FileTypeId {
    FileTypeNone = 0,
    FileTypeWrn = 1,  // also any bitmap found by its contents
    FileTypePes = 2,
    FileTypePec = 3,
    FileTypeHus = 4,
    FileTypePcs = 5,
    FileTypePcd = 6,
    FileTypePcq = 7,
    FileTypeDst = 8,
    FileTypeExp = 9,
    FileTypePel = 10,
    FileTypeBmp = 11,
    FileTypeSew = 12,
    FileTypeCsd = 13,
    FileTypeTxt = 14,
    FileTypeXxx = 15,
    FileTypeArt = 16,
    FileTypeCount = 17,
};

#ifdef __cplusplus
extern "C" {
#endif

// Type number 1..16 of an extension given without its dot, compared without regard to case;
// "ASD" answers 9 (EXP); anything else, a null pointer included, answers 0.
FileTypeId FileTypeOfExtension(const char* extension);

#ifdef __cplusplus
}
#endif
