// ZIP files as folders of designs. An entry inside a ZIP file has a virtual path that every file
// operation of the program accepts like a plain path; its form follows the display mode:
//   "Nothing" (1) and "Folder" (3): Z.zip\E (a slash after ".zip" is taken as well);
//   "Files" (2), sorted by ZIP name:  Z.zip<E;
//   "Files" (2), sorted by design name: F\E>N.zip, for the ZIP file F\N.zip.
// Names are ANSI everywhere in the program; archives store them in the OEM code page (or UTF-8
// when an entry says so). Entries are found by name without regard to case, '/' and '\' alike.
//
// Every operation answers false (or a failure result) for a path that is not virtual. Nothing
// here ever loses an archive: a change writes the whole new archive beside the old one and puts it
// in place only once every byte is on disk.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "storage/zip_callbacks.h"

// Start-up: whether a system extension presents ZIP files as folders. With a processor the mode
// is "Nothing" for good, and no path is virtual: the system itself opens those paths.
void StartZipFolders(bool processorFound);

// Where the sort order of "Files" comes from: true for "Sort Zip Files By" = "Zip Name". The
// display mode's setter asks it each time; without one, entries sort by design name. The frame
// hands in its settings query (SetWriterSettingChoiceQuery).
typedef bool (*ZipSortQuery)();
void SetZipSortQuery(ZipSortQuery query);

// The ten operations handed to the services library (SetZipCallbacks); they live for the process.
const ZipCallbacks* ZipFolderCallbacks();

// The display mode (ZipShowNone, ZipShowAsFiles, ZipShowAsFolders) and its setter, which also
// reloads the sort order from "Sort Zip Files By" through the sort query.
int ZipDisplayMode();
void SetZipDisplayMode(int mode);

// Virtual paths. Split fills `zipPath` (ZipPathSize) and `entry` (ZipNameSize), either may be null.
bool IsZipFileName(const char* path);
bool IsVirtualZipPath(const char* path);
bool SplitVirtualZipPath(const char* path, char* zipPath, char* entry);
bool MakeVirtualZipPath(char* out, const char* zipPath, const char* entry);
// `path` (plain or virtual) with the extension of its file (for an entry, of the entry) replaced
// by `extension` (no dot), into `out` (ZipPathSize). For an entry the new name is a safe one
// (MakeSafeEntryName): it names an entry still to be written.
bool ChangePathExtension(const char* path, const char* extension, char* out);

// An entry name that stays inside its archive wherever it is unpacked, into `out` (`size` bytes):
// backslashes become slashes; empty and "." steps, a leading drive ("C:") and leading slashes go;
// ".." takes back the step before it, or goes when there is none ("sub/../../a.pes" is "a.pes").
// False when no name is left or it does not fit. Every entry the program adds has such a name.
bool MakeSafeEntryName(const char* entry, char* out, size_t size);
bool IsSafeEntryName(const char* entry);

// A design's path (plain or virtual) spelt as stored: the folders and files as the system spells
// them, an entry as its archive does ("Pack.zip\Rose\Rose.pes" for the entry "rose/rose.pes" of
// "pack.zip"). What is not found stays as given. Into `out` (ZipPathSize); false when it does not fit.
bool StoredDesignPath(const char* path, char* out);

// The largest entry read into memory; an entry announcing more is refused before memory is taken.
constexpr uint64_t MaxZipEntryBytes = uint64_t(256) << 20;

// Reads an entry into a new block (release with free): 0; 2 when the archive or the entry cannot
// be found or listed; 5 when the entry is damaged (bad data, wrong CRC) or too large; 6 when
// memory is short.
int32_t ReadZipEntry(const char* path, uint8_t** bytes, size_t* count);
// Extracts an entry to the plain file `filePath`; on failure no file is left behind.
bool ExtractZipEntry(const char* path, const char* filePath);
// Stores bytes as the entry, replacing an entry of that name (the ZIP file is made if missing).
bool WriteZipEntry(const char* path, const uint8_t* bytes, size_t count);
// Deletes the entry; with `deleteEmptyZip` the ZIP file goes too once it holds no entry.
bool DeleteZipEntry(const char* path, bool deleteEmptyZip);
// Adds the plain file `filePath` as the entry (an entry of that name is replaced).
bool AddFileAsZipEntry(const char* path, const char* filePath);
// Replaces an existing entry with the plain file `filePath`; false (and no change) without one.
bool ReplaceZipEntryFromFile(const char* path, const char* filePath);
bool ZipEntryExists(const char* path);
// The ZIP file (of a virtual path) has the read-only attribute.
bool IsZipEntryReadOnly(const char* path);
// A work file for an entry: the temporary folder, the entry's base name (never a folder of its
// own) and its extension, or, when `extension` (no dot) is given, that one instead; into `out`
// (ZipPathSize).
bool ZipEntryWorkPath(const char* path, const char* extension, char* out);
