// ART files through structured storage (ole32): the compound file is opened from disk, or from a
// memory block holding a ZIP entry, and its "DESIGN_ICON" stream read whole.
#include <windows.h>

#include <objbase.h>
#include <ole2.h>
#include <stdlib.h>
#include <string.h>

#include "storage/zip_folders.h"
#include "formats/art.h"

namespace {

const DWORD ReadExclusive = STGM_READ | STGM_SHARE_EXCLUSIVE;

// Opens a compound file held in memory: its bytes copied into a movable block, which the storage
// owns from then on (released with it). 0, 5 or 6.
int32_t OpenMemoryStorage(const uint8_t* bytes, size_t count, IStorage** storage) {
    int32_t result = ResultErrorReadingFile;
    HGLOBAL block = count > 0 ? GlobalAlloc(GMEM_MOVEABLE, count) : nullptr;
    void* to = block != nullptr ? GlobalLock(block) : nullptr;
    if (to != nullptr) {
        memcpy(to, bytes, count);
        GlobalUnlock(block);
    } else if (count > 0) {
        result = ResultNoMemory;
    }
    ILockBytes* lockBytes = nullptr;
    if (to == nullptr || FAILED(CreateILockBytesOnHGlobal(block, TRUE, &lockBytes))) {
        if (block != nullptr) GlobalFree(block);
        return result;
    }
    // The storage holds its own reference to the bytes; the block goes with the last one.
    HRESULT opened = StgOpenStorageOnILockBytes(lockBytes, nullptr, ReadExclusive, nullptr, 0, storage);
    lockBytes->Release();
    return SUCCEEDED(opened) ? ResultOk : ResultErrorReadingFile;
}

// Opens the compound file of a ZIP entry. 0, 5 or 6.
int32_t OpenZipEntryStorage(const char* path, IStorage** storage) {
    uint8_t* bytes = nullptr;
    size_t count = 0;
    int32_t read = ReadZipEntry(path, &bytes, &count);
    if (read != ResultOk) return read == ResultNoMemory ? ResultNoMemory : ResultErrorReadingFile;
    int32_t result = OpenMemoryStorage(bytes, count, storage);
    free(bytes);
    return result;
}

// Opens the compound file `path`, named in the ANSI code page. 0 or 5.
int32_t OpenFileStorage(const char* path, IStorage** storage) {
    int wideSize = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideSize <= 0) return ResultErrorReadingFile;
    WCHAR* widePath = static_cast<WCHAR*>(malloc(size_t(wideSize) * sizeof(WCHAR)));
    if (widePath == nullptr) return ResultNoMemory;
    HRESULT opened = E_FAIL;
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, wideSize) == wideSize)
        opened = StgOpenStorage(widePath, nullptr, ReadExclusive, nullptr, 0, storage);
    free(widePath);
    return SUCCEEDED(opened) ? ResultOk : ResultErrorReadingFile;
}

// Reads the whole stream "DESIGN_ICON" of the storage into a new block (release with free): 0;
// 5 when it is missing, larger than any picture's stream or cannot be read to its last byte; 6.
int32_t ReadIconStream(IStorage* storage, uint8_t** bytes, size_t* count) {
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(L"" ArtIconStreamName, nullptr, ReadExclusive, 0, &stream)))
        return ResultErrorReadingFile;
    int32_t result = ResultErrorReadingFile;
    STATSTG status = {};
    if (SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME)) &&
        status.cbSize.QuadPart <= MaxArtIconStreamBytes) {
        size_t size = size_t(status.cbSize.QuadPart);
        uint8_t* block = static_cast<uint8_t*>(calloc(size > 0 ? size : 1, 1));
        size_t done = 0;
        if (block == nullptr) {
            result = ResultNoMemory;
        } else {
            while (done < size) {
                ULONG got = 0;
                HRESULT read = stream->Read(block + done, ULONG(size - done), &got);
                if (FAILED(read) || got == 0) break;
                done += got;
            }
            if (done == size) {
                *bytes = block;
                *count = size;
                result = ResultOk;
            } else {
                free(block);
            }
        }
    }
    stream->Release();
    return result;
}

// The picture of an opened compound file: its "DESIGN_ICON" stream unpacked. The storage is released.
DibHandle ReadStorageIcon(IStorage* storage, int32_t* result) {
    uint8_t* stream = nullptr;
    size_t size = 0;
    *result = ReadIconStream(storage, &stream, &size);
    storage->Release();
    if (*result != ResultOk) return nullptr;
    DibHandle dib = UnpackArtIcon(stream, size, result);
    free(stream);
    return dib;
}

} // namespace

void* LoadArtFile(const char* path, char* name, int32_t nameSize, int32_t* result, int32_t) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    CopyArtDesignName(path, name, nameSize);
    *result = ResultErrorReadingFile;
    if (path == nullptr) return nullptr;
    IStorage* storage = nullptr;
    *result = IsVirtualZipPath(path) ? OpenZipEntryStorage(path, &storage) : OpenFileStorage(path, &storage);
    if (*result != ResultOk) return nullptr;
    return ReadStorageIcon(storage, result);
}

DibHandle ReadArtMemory(const uint8_t* start, const uint8_t* end, int32_t* result) {
    int32_t ignored;
    if (result == nullptr) result = &ignored;
    IStorage* storage = nullptr;
    *result = start != nullptr && end > start ? OpenMemoryStorage(start, size_t(end - start), &storage)
                                              : ResultErrorReadingFile;
    if (*result != ResultOk) return nullptr;
    return ReadStorageIcon(storage, result);
}
