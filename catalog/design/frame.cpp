#include "frame.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "services/settings.h"
#include "storage/zip_folders.h"

namespace {

const char* const Messages[] = {
    "",
    "Not a Windows DIB file!",
    "File Not\nFound",
    "Unknown\nFile Type",
    "Corrupted\nFile",
    "Error\nReading\nFile",
    "Couldn't allocate memory!",
    "Error reading file!",
    "Error writing file",
    "Error locking memory!",
    "Error opening file!",
    "Error creating palette!",
    "Error getting a DC!",
    "Error creating Device Dependent Bitmap",
    "StretchBlt() failed!",
    "StretchDIBits() failed!",
    "SetDIBitsToDevice() failed!",
    "Printer: StartDoc failed!",
    "Printing: GetModuleHandle() couldn't find GDI!",
    "Printer: SetAbortProc failed!",
    "Printer: StartPage failed!",
    "Printer: NEWFRAME failed!",
    "Printer: EndPage failed!",
    "Printer: EndDoc failed!",
    "SetDIBits() failed!",
    "Invalid Handle",
    "Error on call to DIB function",
    "Wrong file signature",
    "Attempt to read past end of file",
    "Can't find start of stitch data",
    "Error reading file",
    "Design is object-based and has no stitch data",
    "",
    "General Error on call to DIB function",
};

} // namespace

const char* ResultMessage(int32_t result) {
    if (result < 0 || result >= int32_t(sizeof Messages / sizeof Messages[0])) return "";
    return Messages[result];
}

bool IsZipEntryPath(const char* path) { return IsVirtualZipPath(path); }

void CopyShownFileName(const char* path, char* name) {
    char entry[ZipNameSize];
    CopyDesignName(name, PathFileName(SplitVirtualZipPath(path, nullptr, entry) ? entry : path));
}

void CopyDesignName(char* name, const char* text) {
    size_t length = strlen(text);
    if (length > DesignNameSize - 1) length = DesignNameSize - 1;
    memcpy(name, text, length);
    name[length] = 0;
}

ByteSource* OpenDesignBytes(const char* path, char* name, FileTypeId type, int32_t resource) {
    ByteSource* source = static_cast<ByteSource*>(calloc(1, sizeof(ByteSource)));
    if (source == nullptr) return nullptr;
    source->type = uint8_t(type);
    if (resource >= 1) {
        const uint8_t* start;
        size_t size;
        if (!FindProgramResource(resource, &start, &size)) {
            free(source);
            return nullptr;
        }
        source->kind = ByteSourceResource;
        source->start = start;
        source->end = start + size;
        if (name != nullptr) name[0] = 0;
        return source;
    }
    if (path == nullptr) {
        free(source);
        return nullptr;
    }
    uint8_t* bytes = nullptr;
    size_t count = 0;
    if (IsZipEntryPath(path)) {
        if (ReadZipEntry(path, &bytes, &count) != ResultOk || count == 0) {
            free(bytes);
            free(source);
            return nullptr;
        }
        source->kind = ByteSourceZipEntry;
        source->handle = bytes;
    } else {
        if (ReadWholeFile(path, SIZE_MAX, &bytes, &count) != ResultOk) {
            free(source);
            return nullptr;
        }
        source->kind = ByteSourceOwnedBlock;
    }
    if (name != nullptr) CopyShownFileName(path, name);
    source->start = bytes;
    source->end = bytes + count;
    return source;
}

void CloseDesignBytes(ByteSource* source) {
    if (source == nullptr) return;
    if (source->kind & ByteSourceOwnedBlock)
        free(const_cast<uint8_t*>(source->start));
    else if (source->kind & ByteSourceZipEntry)
        free(source->handle);
    if (source->kind & ByteSourceEmbedded)
        *source = ByteSource{};
    else
        free(source);
}

void* LoadWithReader(FileTypeId type, BytesReader read, const char* path, char* name, int32_t* result,
                     int32_t resource) {
    *result = ResultOk;
    ByteSource* source = OpenDesignBytes(path, name, type, resource);
    if (source == nullptr) {
        *result = ResultFileNotFound;
        return nullptr;
    }
    Design* design = read(source->start, source->end, result);
    CloseDesignBytes(source);
    return design;
}

bool IsBmpFile(const char* path) {
    if (IsZipEntryPath(path)) {
        uint8_t* bytes = nullptr;
        size_t count = 0;
        bool bitmap = ReadZipEntry(path, &bytes, &count) == ResultOk && count >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
        free(bytes);
        return bitmap;
    }
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    char signature[2];
    bool bitmap = fread(signature, 1, 2, file) == 2 && signature[0] == 'B' && signature[1] == 'M';
    fclose(file);
    return bitmap;
}

OutputBuffer::~OutputBuffer() { Close(); }

bool OutputBuffer::Open() {
    Close();
    data_ = static_cast<uint8_t*>(calloc(1, Step));
    if (data_ == nullptr) return false;
    committed_ = Step;
    return true;
}

void OutputBuffer::Close() {
    free(data_);
    data_ = nullptr;
    committed_ = position_ = size_ = 0;
    overflow_ = false;
}

bool OutputBuffer::Reach(size_t end) {
    if (overflow_) return false;
    if (end > Ceiling || data_ == nullptr) {
        overflow_ = true;
        return false;
    }
    if (end > committed_) {
        size_t grown = (end + Step - 1) / Step * Step;
        uint8_t* data = static_cast<uint8_t*>(realloc(data_, grown));
        if (data == nullptr) {
            overflow_ = true;
            return false;
        }
        memset(data + committed_, 0, grown - committed_);
        data_ = data;
        committed_ = grown;
    }
    if (end > size_) size_ = end;
    return true;
}

void OutputBuffer::PutBytes(const void* bytes, size_t count) {
    if (count > Ceiling || !Reach(position_ + count)) {
        overflow_ = true;
        return;
    }
    memcpy(data_ + position_, bytes, count);
    position_ += count;
}

void OutputBuffer::PutFill(uint8_t value, size_t count) {
    if (count > Ceiling || !Reach(position_ + count)) {
        overflow_ = true;
        return;
    }
    memset(data_ + position_, value, count);
    position_ += count;
}

void OutputBuffer::Put8(uint32_t value) {
    uint8_t byte = uint8_t(value);
    PutBytes(&byte, 1);
}

void OutputBuffer::Put16(uint32_t value) {
    uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    PutBytes(bytes, 2);
}

void OutputBuffer::Put24(uint32_t value) {
    uint8_t bytes[3] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)};
    PutBytes(bytes, 3);
}

void OutputBuffer::Put32(uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    PutBytes(bytes, 4);
}

int32_t StoreOutputFile(const char* path, const uint8_t* bytes, size_t count) {
    if (IsZipEntryPath(path)) return WriteZipEntry(path, bytes, count) ? ResultOk : ResultWriteFailed;
    // An existing read-only file is never replaced, whoever runs the program.
    if (IsDesignFileReadOnly(path)) return ResultOpenFailed;
    // Write beside the target and replace it only when every byte is on disk, so a failed
    // write leaves neither a short file nor a lost original.
    size_t length = strlen(path);
    static const char Suffix[] = ".wc~tmp";
    char* temporary = static_cast<char*>(malloc(length + sizeof Suffix));
    if (temporary == nullptr) return ResultNoMemory;
    memcpy(temporary, path, length);
    memcpy(temporary + length, Suffix, sizeof Suffix);
    int32_t result = ResultOk;
    FILE* file = fopen(temporary, "wb");
    if (file == nullptr) {
        result = ResultOpenFailed;
    } else {
        bool written = fwrite(bytes, 1, count, file) == count;
        if (fclose(file) != 0) written = false;
        if (!written)
            result = ResultWriteFailed;
        else if (!ReplaceFileWith(temporary, path))
            result = ResultOpenFailed;
        if (result != ResultOk) remove(temporary);
    }
    free(temporary);
    return result;
}

namespace {
SettingChoiceSource writerSettingChoiceQuery = nullptr;

// "Sort Zip Files By" is "Zip Name" (2).
bool SortsZipEntriesByZipName() { return WriterSettingChoice(SettingSortZipFilesBy) == 2; }

} // namespace

void SetWriterSettingChoiceQuery(SettingChoiceSource query) {
    writerSettingChoiceQuery = query;
    // The ZIP folders ask for their sort order through the same settings.
    SetZipSortQuery(SortsZipEntriesByZipName);
}

int32_t WriterSettingChoice(int32_t setting) {
    return writerSettingChoiceQuery != nullptr ? writerSettingChoiceQuery(setting) : 0;
}

bool DesignFileExists(const char* path) {
    if (IsZipEntryPath(path)) return ZipEntryExists(path);
    return PlainFileExists(path);
}

bool DeleteDesignFile(const char* path, bool deleteEmptyZip) {
    if (IsZipEntryPath(path)) return DeleteZipEntry(path, deleteEmptyZip);
    return remove(path) == 0;
}

bool IsDesignFileReadOnly(const char* path) {
    if (IsZipEntryPath(path)) return IsZipEntryReadOnly(path);
    return IsPlainFileReadOnly(path);
}
