#include "type_handlers.h"

#include <string.h>

#include "storage/zip_folders.h"
#include "formats/art.h"
#include "formats/csd.h"
#include "formats/dst.h"
#include "formats/exp.h"
#include "formats/hus.h"
#include "formats/pcs.h"
#include "formats/sew.h"
#include "formats/xxx.h"
#include "formats/pec.h"
#include "formats/pec_writer.h"
#include "formats/pes.h"
#include "formats/pes_writer.h"
#include "formats/bmp_file.h"

namespace {

void FreeDesignEntry(void* object) { FreeDesign(static_cast<Design*>(object)); }
void FreeByteSourceEntry(void* object) { CloseDesignBytes(static_cast<ByteSource*>(object)); }

// The load entry of a stitch type: the file's bytes (or the resource) read by `Read`.
template <FileTypeId Type, BytesReader Read>
void* LoadStitchFile(const char* path, char* name, int32_t, int32_t* result, int32_t resource) {
    return LoadWithReader(Type, Read, path, name, result, resource);
}

template <FileTypeId Type, BytesReader Read>
constexpr TypeHandler StitchRow(WriteEntry write) {
    return {LoadStitchFile<Type, Read>, FreeDesignEntry, nullptr, Read, write, ObjectStitches};
}

// PES files load through their own entry, which lets object-based designs keep the file's bytes;
// read from memory alone they are summarised from their objects.
Design* ReadPesBytes(const uint8_t* start, const uint8_t* end, int32_t* result) {
    return ReadPesDesign(start, end, nullptr, result);
}

// A text file is shown from its bytes: the ByteSource is the object.
void* LoadTextFile(const char* path, char* name, int32_t, int32_t* result, int32_t resource) {
    *result = ResultOk;
    ByteSource* source = OpenDesignBytes(path, name, FileTypeTxt, resource);
    if (source == nullptr) *result = ResultFileNotFound;
    return source;
}

// Bitmaps (BMP, PEL, or a file whose content is a bitmap) load as a packed DIB.
constexpr TypeHandler BitmapRow = {LoadBitmapFile, FreeDibObject, IsBmpFile, nullptr, nullptr, ObjectBitmap};

const TypeHandler NoType = {nullptr, nullptr, nullptr, nullptr, nullptr, ObjectNone};

} // namespace

const TypeHandler TypeHandlers[FileTypeCount] = {
    NoType,    // 0: not recognised
    BitmapRow, // 1: WRN, or a bitmap found by content
    {LoadPesFile, FreeDesignEntry, nullptr, ReadPesBytes, WritePesDesign, ObjectStitches}, // 2: PES
    StitchRow<FileTypePec, ReadPecDesign>(WritePecDesign), // 3: PEC
    StitchRow<FileTypeHus, ReadHusDesign>(WriteHusDesign), // 4: HUS
    StitchRow<FileTypePcs, ReadPcsDesign>(WritePcsDesign), // 5: PCS
    StitchRow<FileTypePcd, ReadPcdDesign>(nullptr),        // 6: PCD
    StitchRow<FileTypePcq, ReadPcqDesign>(nullptr),        // 7: PCQ
    StitchRow<FileTypeDst, ReadDstDesign>(WriteDstDesign), // 8: DST
    StitchRow<FileTypeExp, ReadExpDesign>(WriteExpDesign), // 9: EXP
    BitmapRow, // 10: PEL
    BitmapRow, // 11: BMP
    StitchRow<FileTypeSew, ReadSewDesign>(WriteSewDesign), // 12: SEW
    StitchRow<FileTypeCsd, ReadCsdDesign>(WriteCsdDesign), // 13: CSD
    {LoadTextFile, FreeByteSourceEntry, nullptr, nullptr, nullptr, ObjectText}, // 14: TXT
    StitchRow<FileTypeXxx, ReadXxxDesign>(WriteXxxDesign), // 15: XXX
    {LoadArtFile, FreeDibObject, nullptr, nullptr, nullptr, ObjectBitmap}, // 16: ART, its stored picture
};

const TypeHandler& TypeHandlerOf(FileTypeId type) {
    return type >= 0 && type < FileTypeCount ? TypeHandlers[type] : NoType;
}

void* LoadDesign(FileTypeId type, const char* path, char* name, int32_t* result, int32_t resource) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    LoadEntry load = type >= 1 ? TypeHandlerOf(type).load : nullptr;
    if (load == nullptr) {
        *result = ResultUnknownFileType;
        return nullptr;
    }
    return load(path, name, DesignNameSize, result, resource);
}

void FreeDesignObject(FileTypeId type, void* object) {
    FreeEntry free = TypeHandlerOf(type).free;
    if (object != nullptr && type >= 1 && free != nullptr) free(object);
}

FileTypeId FileTypeOfPath(const char* path) {
    // For an entry of a ZIP file, the entry's own name.
    char name[DesignNameSize];
    CopyShownFileName(path, name);
    const char* dot = strrchr(name, '.');
    FileTypeId type = dot != nullptr ? FileTypeOfExtension(dot + 1) : FileTypeNone;
    if (type > 0) return type;
    return TypeHandlers[FileTypeWrn].contentTest(path) ? FileTypeWrn : -1;
}

int32_t EncodeDesign(Design* design, const char* label, FileTypeId type, const char* companionPath, OutputBuffer* out) {
    if (design == nullptr) return ResultInvalidHandle;
    if (!out->Open()) return ResultNoMemory;
    TrimDesign(design);
    WriteEntry writer = TypeHandlerOf(type).write;
    if (writer == nullptr) return ResultUnknownFileType;
    int32_t result = writer(design, label != nullptr ? label : "", out, companionPath);
    if (result == ResultOk && out->Overflowed()) result = ResultNoMemory;
    return result;
}

int32_t WriteDesign(Design* design, const char* path, const char* label, FileTypeId type, bool passPath) {
    if (design == nullptr) return ResultInvalidHandle;
    char labelText[DesignNameSize];
    if (label == nullptr) {
        CopyDesignName(labelText, PathFileName(path));
        char* dot = strrchr(labelText, '.');
        if (dot != nullptr) *dot = 0;
        label = labelText;
    }
    OutputBuffer out;
    // Companion files (the XXX picture) go beside the design, inside its ZIP file when it is in one.
    const char* companionPath = passPath ? path : nullptr;
    int32_t result = EncodeDesign(design, label, type, companionPath, &out);
    if (result == ResultOk) result = StoreOutputFile(path, out.Data(), out.Size());
    return result;
}
