#include "zip_folders.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <new>
#include <string>
#include <vector>

#include "storage/files.h"
#include "storage/platform.h"
#include "storage/text_case.h"
#include "storage/zip_archive.h"

namespace {

bool processorFound = false;
int displayMode = ZipShowAsFiles;
bool sortByZipName = false;
ZipSortQuery sortQuery = nullptr;

const char ZipExtension[] = ".zip";
const size_t ZipExtensionLength = 4;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsZipExtensionAt(const char* text) {
    for (size_t i = 0; i < ZipExtensionLength; ++i)
        if (text[i] == 0 || LowerCase1252((unsigned char)text[i]) != (unsigned char)ZipExtension[i]) return false;
    return true;
}

bool EndsWithZip(const char* text, size_t length) {
    return length >= ZipExtensionLength && IsZipExtensionAt(text + length - ZipExtensionLength);
}

// Copies `length` bytes of `text` and a NUL into a buffer of `size` bytes; false when too long.
bool CopyPart(char* out, size_t size, const char* text, size_t length) {
    if (length + 1 > size) return false;
    if (out != nullptr) {
        memcpy(out, text, length);
        out[length] = 0;
    }
    return true;
}

// The three forms, each answering the ZIP path and the entry; false when the path is not of it.
bool SplitFolderForm(const char* path, char* zipPath, char* entry) {
    for (const char* at = path; *at; ++at) {
        if (!IsZipExtensionAt(at) || !IsSeparator(at[ZipExtensionLength])) continue;
        const char* name = at + ZipExtensionLength + 1;
        if (*name == 0 || name == path + ZipExtensionLength + 1) return false;
        return CopyPart(zipPath, ZipPathSize, path, size_t(name - 1 - path)) &&
               CopyPart(entry, ZipNameSize, name, strlen(name));
    }
    return false;
}

bool SplitZipNameForm(const char* path, char* zipPath, char* entry) {
    for (const char* at = path; *at; ++at) {
        if (!IsZipExtensionAt(at) || at[ZipExtensionLength] != '<') continue;
        const char* name = at + ZipExtensionLength + 1;
        if (*name == 0 || at == path) return false;
        return CopyPart(zipPath, ZipPathSize, path, size_t(name - 1 - path)) &&
               CopyPart(entry, ZipNameSize, name, strlen(name));
    }
    return false;
}

// F\E>N.zip: the ZIP file is F\N.zip. The folder ends at the last backslash in front of the
// entry (entry names use only forward slashes).
bool SplitDesignNameForm(const char* path, char* zipPath, char* entry) {
    const char* mark = strrchr(path, '>');
    if (mark == nullptr) return false;
    const char* zipName = mark + 1;
    size_t zipNameLength = strlen(zipName);
    if (zipNameLength <= ZipExtensionLength || !EndsWithZip(zipName, zipNameLength) ||
        strpbrk(zipName, "\\/:") != nullptr)
        return false;
    const char* name = path;
    for (const char* at = path; at < mark; ++at)
        if (*at == '\\') name = at + 1;
    size_t folderLength = size_t(name - path), nameLength = size_t(mark - name);
    if (nameLength == 0 || folderLength + zipNameLength + 1 > ZipPathSize) return false;
    if (zipPath != nullptr) {
        memcpy(zipPath, path, folderLength);
        memcpy(zipPath + folderLength, zipName, zipNameLength + 1);
    }
    return CopyPart(entry, ZipNameSize, name, nameLength);
}

// An entry's name as the program uses it: ANSI, with forward slashes between its folders.
void AnsiEntryName(const ZipEntry& entry, char* out, size_t size) {
    ArchiveNameToAnsi(entry.name.c_str(), (entry.flags & ZipFlagUtf8) != 0, out, size);
    for (char* c = out; *c; ++c)
        if (*c == '\\') *c = '/';
}

bool SameEntryName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a == '\\' ? '/' : *a, y = *b == '\\' ? '/' : *b;
        if (UpperCase1252((unsigned char)x) != UpperCase1252((unsigned char)y)) return false;
        if (x == 0) return true;
    }
}

// Marks every entry named `name` (ANSI, without regard to case); answers how many.
size_t MarkEntries(const ZipReader& reader, const char* name, std::vector<bool>* marks) {
    marks->assign(reader.Entries().size(), false);
    size_t found = 0;
    char ansi[ZipNameSize * 3];
    for (size_t i = 0; i < reader.Entries().size(); ++i) {
        AnsiEntryName(reader.Entries()[i], ansi, sizeof ansi);
        if (SameEntryName(ansi, name)) {
            (*marks)[i] = true;
            ++found;
        }
    }
    return found;
}

long FindEntry(const ZipReader& reader, const char* name) {
    std::vector<bool> marks;
    if (MarkEntries(reader, name, &marks) == 0) return -1;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) return long(i);
    return -1;
}

struct EntryPath {
    char zip[ZipPathSize];
    char entry[ZipNameSize];
};

// Opens the archive of a virtual path and finds its entry: the entry's index, or -1.
long OpenEntry(const char* path, ZipReader* reader, EntryPath* parts) {
    if (!SplitVirtualZipPath(path, parts->zip, parts->entry)) return -1;
    if (reader->Open(parts->zip) != ZipOk) return -1;
    return FindEntry(*reader, parts->entry);
}

// Creates a file of its own beside `path` for a new version of it: the name is `path` with a
// numbered suffix, made only if no file has that name, so nobody's file is ever overwritten.
FILE* CreateFileBeside(const char* path, std::string* made) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char suffix[32];
        snprintf(suffix, sizeof suffix, ".wc~%u.tmp", ++counter);
        *made = std::string(path) + suffix;
        FILE* file = CreateNewFile(made->c_str());
        if (file != nullptr) return file;
        if (PlainFileExists(made->c_str()) == false) return nullptr; // the folder refuses new files
    }
    return nullptr;
}

// Closes a finished temporary file and puts it in place of `target`; on any failure the
// temporary file is removed and `target` is as it was.
bool CommitFile(FILE* file, bool written, const std::string& temporary, const char* target) {
    if (written && !SyncFile(file)) written = false;
    if (fclose(file) != 0) written = false;
    if (written && ReplaceFileWith(temporary.c_str(), target)) return true;
    remove(temporary.c_str());
    return false;
}

struct NewEntry {
    const char* name; // ANSI
    const uint8_t* bytes;
    size_t count;
};

// Every change to an archive: a new archive holding the old one's entries except those named
// `dropName`, and then `added` (always of that same name), is written beside it and replaces it once it is complete. An
// archive that exists but cannot be read is never touched; a read-only one neither. With
// `dropMustExist`, nothing happens unless an entry of that name is there. `files` gets the number
// of entries that are not folders in the new archive.
bool RewriteArchive(const char* zipPath, const char* dropName, bool dropMustExist, const NewEntry* added,
                    size_t* files) {
    bool exists = PlainFileExists(zipPath);
    if (exists && IsPlainFileReadOnly(zipPath)) return false;
    ZipReader old;
    if (exists && old.Open(zipPath) != ZipOk) return false;
    if (!exists && (added == nullptr || dropMustExist)) return false;
    std::vector<bool> drop(old.Entries().size(), false);
    size_t dropped = dropName != nullptr ? MarkEntries(old, dropName, &drop) : 0;
    if (dropMustExist && dropped == 0) return false;
    // A new entry never steps out of the archive when it is unpacked; one already there keeps its name.
    if (added != nullptr && dropped == 0 && !IsSafeEntryName(added->name)) return false;

    std::string temporary;
    FILE* file = CreateFileBeside(zipPath, &temporary);
    if (file == nullptr) return false;
    ZipWriter writer(file);
    ZipStatus status = ZipOk;
    size_t kept = 0;
    uint16_t nameFlags = 0;
    std::string storedName;
    for (size_t i = 0; i < old.Entries().size() && status == ZipOk; ++i) {
        const ZipEntry& entry = old.Entries()[i];
        if (drop[i]) {
            // A replaced entry keeps the form of its stored name.
            if (storedName.empty()) {
                storedName = entry.name;
                nameFlags = entry.flags & ZipFlagUtf8;
            }
            continue;
        }
        status = writer.AddCopy(old, i);
        if (!entry.IsFolder()) ++kept;
    }
    if (status == ZipOk && added != nullptr) {
        if (storedName.empty()) {
            char oem[ZipNameSize];
            AnsiToArchiveName(added->name, oem, sizeof oem);
            for (char* c = oem; *c; ++c)
                if (*c == '\\') *c = '/';
            storedName = oem;
            nameFlags = 0;
        }
        uint16_t time, date;
        ZipTimeNow(&time, &date);
        status = writer.AddDeflated(storedName.c_str(), nameFlags, added->bytes, added->count, time, date);
        ++kept;
    }
    if (status == ZipOk) status = writer.Finish();
    old.Close(); // the system replaces only files nobody holds open
    if (!CommitFile(file, status == ZipOk, temporary, zipPath)) return false;
    if (files != nullptr) *files = kept;
    return true;
}

bool PutToFile(void* context, const uint8_t* bytes, size_t count) {
    return fwrite(bytes, 1, count, static_cast<FILE*>(context)) == count;
}

// The base name of an entry as a file name of its own: no folder, no drive, never "." or "..".
const char* SafeBaseName(const char* entry) {
    const char* name = PathFileName(entry);
    if (name[0] == 0 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return nullptr;
    return name;
}

// `name` with the text after its last dot (or, without a dot, a new extension) replaced.
bool ReplaceExtension(const char* path, const char* extension, char* out, size_t size) {
    const char* name = PathFileName(path);
    const char* dot = strrchr(name, '.');
    size_t stem = dot != nullptr ? size_t(dot - path) : strlen(path);
    size_t length = strlen(extension);
    if (stem + 1 + length + 1 > size) return false;
    memmove(out, path, stem);
    out[stem] = '.';
    memcpy(out + stem + 1, extension, length + 1);
    return true;
}

// A listing of a ZIP file's entries for the file tree: the names still to give.
struct Listing {
    std::vector<std::string> names;
    size_t next = 0;
};

void* FirstEntry(const char* zipPath, char* name) {
    ZipReader reader;
    if (reader.Open(zipPath) != ZipOk) return nullptr;
    Listing* listing = new (std::nothrow) Listing;
    if (listing == nullptr) return nullptr;
    char ansi[ZipNameSize * 3];
    for (const ZipEntry& entry : reader.Entries()) {
        // One entry that cannot be read makes the whole archive one that is not listed.
        if (!entry.Readable()) {
            delete listing;
            return nullptr;
        }
        if (entry.IsFolder()) continue;
        AnsiEntryName(entry, ansi, sizeof ansi);
        size_t length = strlen(ansi);
        if (length == 0 || length >= ZipNameSize) continue; // a name no path could hold
        listing->names.push_back(ansi);
    }
    if (listing->names.empty()) {
        delete listing;
        return nullptr;
    }
    CopyPart(name, ZipNameSize, listing->names[0].c_str(), listing->names[0].size());
    listing->next = 1;
    return listing;
}

int NextEntry(void* handle, char* name) {
    Listing* listing = static_cast<Listing*>(handle);
    if (listing == nullptr || listing->next >= listing->names.size()) return 0;
    const std::string& next = listing->names[listing->next++];
    CopyPart(name, ZipNameSize, next.c_str(), next.size());
    return 1;
}

void EndListing(void* handle) { delete static_cast<Listing*>(handle); }

int IsZipFileCallback(const char* path) { return IsZipFileName(path) ? 1 : 0; }
int IsVirtualPathCallback(const char* path) { return IsVirtualZipPath(path) ? 1 : 0; }
int MakeVirtualPathCallback(char* out, const char* zipPath, const char* entry) {
    return MakeVirtualZipPath(out, zipPath, entry) ? 1 : 0;
}
int SplitVirtualPathCallback(const char* path, char* zipPath, char* entry) {
    return SplitVirtualZipPath(path, zipPath, entry) ? 1 : 0;
}
int EntryExistsCallback(const char* path) { return ZipEntryExists(path) ? 1 : 0; }

const ZipCallbacks Callbacks = {FirstEntry,
                                NextEntry,
                                EndListing,
                                IsZipFileCallback,
                                IsVirtualPathCallback,
                                MakeVirtualPathCallback,
                                SplitVirtualPathCallback,
                                ZipDisplayMode,
                                SetZipDisplayMode,
                                EntryExistsCallback};

} // namespace

void StartZipFolders(bool found) {
    processorFound = found;
    if (found) displayMode = ZipShowNone;
}

void SetZipSortQuery(ZipSortQuery query) { sortQuery = query; }

const ZipCallbacks* ZipFolderCallbacks() { return &Callbacks; }

int ZipDisplayMode() { return displayMode; }

void SetZipDisplayMode(int mode) {
    if (processorFound) return;
    if (mode >= ZipShowNone && mode <= ZipShowAsFolders) displayMode = mode;
    sortByZipName = sortQuery != nullptr && sortQuery();
}

bool IsZipFileName(const char* path) { return path != nullptr && EndsWithZip(path, strlen(path)); }

bool IsVirtualZipPath(const char* path) { return SplitVirtualZipPath(path, nullptr, nullptr); }

bool SplitVirtualZipPath(const char* path, char* zipPath, char* entry) {
    if (path == nullptr || processorFound) return false;
    if (displayMode != ZipShowAsFiles) return SplitFolderForm(path, zipPath, entry);
    return sortByZipName ? SplitZipNameForm(path, zipPath, entry) : SplitDesignNameForm(path, zipPath, entry);
}

bool MakeVirtualZipPath(char* out, const char* zipPath, const char* entry) {
    size_t zipLength = strlen(zipPath), entryLength = strlen(entry);
    if (zipLength + entryLength + 2 > ZipPathSize) return false;
    if (displayMode != ZipShowAsFiles || sortByZipName) {
        memcpy(out, zipPath, zipLength);
        out[zipLength] = displayMode == ZipShowAsFiles ? '<' : '\\';
        memcpy(out + zipLength + 1, entry, entryLength + 1);
        return true;
    }
    if (!EndsWithZip(zipPath, zipLength)) return false;
    const char* zipName = PathFileName(zipPath);
    size_t folderLength = size_t(zipName - zipPath);
    memcpy(out, zipPath, folderLength);
    memcpy(out + folderLength, entry, entryLength);
    out[folderLength + entryLength] = '>';
    memcpy(out + folderLength + entryLength + 1, zipName, strlen(zipName) + 1);
    return true;
}

bool ChangePathExtension(const char* path, const char* extension, char* out) {
    EntryPath parts;
    if (!SplitVirtualZipPath(path, parts.zip, parts.entry)) return ReplaceExtension(path, extension, out, ZipPathSize);
    char entry[ZipNameSize], safe[ZipNameSize];
    return ReplaceExtension(parts.entry, extension, entry, sizeof entry) &&
           MakeSafeEntryName(entry, safe, sizeof safe) && MakeVirtualZipPath(out, parts.zip, safe);
}

bool MakeSafeEntryName(const char* entry, char* out, size_t size) {
    std::vector<std::string> steps;
    std::string step;
    for (const char* at = entry;; ++at) {
        if (*at != 0 && !IsSeparator(*at)) {
            step += *at;
            continue;
        }
        bool drive = steps.empty() && step.size() == 2 && step[1] == ':';
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != "." && !drive) {
            steps.push_back(step);
        }
        step.clear();
        if (*at == 0) break;
    }
    std::string name;
    for (const std::string& kept : steps) name += (name.empty() ? "" : "/") + kept;
    return !name.empty() && CopyPart(out, size, name.c_str(), name.size());
}

bool IsSafeEntryName(const char* entry) {
    char safe[ZipNameSize];
    return MakeSafeEntryName(entry, safe, sizeof safe) && strcmp(safe, entry) == 0;
}

bool StoredDesignPath(const char* path, char* out) {
    EntryPath parts;
    if (!SplitVirtualZipPath(path, parts.zip, parts.entry)) return StoredPathSpelling(path, out, ZipPathSize);
    char zip[ZipPathSize];
    if (!StoredPathSpelling(parts.zip, zip, sizeof zip)) return false;
    ZipReader reader;
    long index = reader.Open(zip) == ZipOk ? FindEntry(reader, parts.entry) : -1;
    char stored[ZipNameSize * 3];
    if (index >= 0) AnsiEntryName(reader.Entries()[size_t(index)], stored, sizeof stored);
    // The stored name only when it is the same name in another case.
    const char* entry = index >= 0 && strlen(stored) == strlen(parts.entry) ? stored : parts.entry;
    return MakeVirtualZipPath(out, zip, entry);
}

int32_t ReadZipEntry(const char* path, uint8_t** bytes, size_t* count) {
    ZipReader reader;
    EntryPath parts;
    long index = OpenEntry(path, &reader, &parts);
    if (index < 0) return ResultFileNotFound;
    switch (reader.Read(size_t(index), MaxZipEntryBytes, bytes, count)) {
    case ZipOk: return ResultOk;
    case ZipNoMemory: return ResultNoMemory;
    default: return ResultErrorReadingFile;
    }
}

bool ExtractZipEntry(const char* path, const char* filePath) {
    ZipReader reader;
    EntryPath parts;
    long index = OpenEntry(path, &reader, &parts);
    if (index < 0 || filePath == nullptr) return false;
    std::string temporary;
    FILE* file = CreateFileBeside(filePath, &temporary);
    if (file == nullptr) return false;
    bool written = reader.Stream(size_t(index), PutToFile, file) == ZipOk;
    return CommitFile(file, written, temporary, filePath);
}

bool WriteZipEntry(const char* path, const uint8_t* bytes, size_t count) {
    EntryPath parts;
    if (!SplitVirtualZipPath(path, parts.zip, parts.entry)) return false;
    NewEntry added = {parts.entry, bytes, count};
    return RewriteArchive(parts.zip, parts.entry, false, &added, nullptr);
}

bool DeleteZipEntry(const char* path, bool deleteEmptyZip) {
    EntryPath parts;
    if (!SplitVirtualZipPath(path, parts.zip, parts.entry)) return false;
    size_t files = 0;
    if (!RewriteArchive(parts.zip, parts.entry, true, nullptr, &files)) return false;
    if (deleteEmptyZip && files == 0) remove(parts.zip);
    return true;
}

namespace {

// Adds or replaces an entry with a plain file's bytes.
bool StoreFileAsEntry(const char* path, const char* filePath, bool mustExist) {
    EntryPath parts;
    if (!SplitVirtualZipPath(path, parts.zip, parts.entry)) return false;
    uint8_t* bytes = nullptr;
    size_t count = 0;
    int32_t read = ReadWholeFile(filePath, size_t(MaxZipEntryBytes), &bytes, &count);
    // An empty file is a proper entry of no bytes.
    if (read == ResultReadFailed && PlainFileExists(filePath)) {
        FILE* file = fopen(filePath, "rb");
        bool empty = file != nullptr && fgetc(file) == EOF && !ferror(file);
        if (file != nullptr) fclose(file);
        if (!empty) return false;
        read = ResultOk;
    }
    if (read != ResultOk) return false;
    NewEntry added = {parts.entry, bytes, count};
    bool stored = RewriteArchive(parts.zip, parts.entry, mustExist, &added, nullptr);
    free(bytes);
    return stored;
}

} // namespace

bool AddFileAsZipEntry(const char* path, const char* filePath) { return StoreFileAsEntry(path, filePath, false); }

bool ReplaceZipEntryFromFile(const char* path, const char* filePath) { return StoreFileAsEntry(path, filePath, true); }

bool ZipEntryExists(const char* path) {
    ZipReader reader;
    EntryPath parts;
    return OpenEntry(path, &reader, &parts) >= 0;
}

bool IsZipEntryReadOnly(const char* path) {
    EntryPath parts;
    return SplitVirtualZipPath(path, parts.zip, nullptr) && IsPlainFileReadOnly(parts.zip);
}

bool ZipEntryWorkPath(const char* path, const char* extension, char* out) {
    EntryPath parts;
    if (!SplitVirtualZipPath(path, parts.zip, parts.entry)) return false;
    // The work file takes the entry's name as its archive spells it.
    char stored[ZipPathSize];
    if (StoredDesignPath(path, stored)) SplitVirtualZipPath(stored, nullptr, parts.entry);
    const char* name = SafeBaseName(parts.entry);
    char folder[ZipPathSize];
    if (name == nullptr || !TemporaryFolder(folder, sizeof folder)) return false;
    std::string work = std::string(folder) + name;
    if (work.size() + 1 > ZipPathSize) return false;
    if (extension == nullptr) return CopyPart(out, ZipPathSize, work.c_str(), work.size());
    return ReplaceExtension(work.c_str(), extension, out, ZipPathSize);
}
