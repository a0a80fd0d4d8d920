#include "zip_folders.h"
// Placeholder while the archive layer is written.
void StartZipFolders(bool) {}
bool ZipProcessorFound() { return false; }
const ZipCallbacks* ZipFolderCallbacks() { return nullptr; }
int ZipDisplayMode() { return ZipShowNone; }
void SetZipDisplayMode(int) {}
bool IsZipFileName(const char*) { return false; }
bool IsVirtualZipPath(const char*) { return false; }
bool SplitVirtualZipPath(const char*, char*, char*) { return false; }
bool MakeVirtualZipPath(char*, const char*, const char*) { return false; }
bool ChangePathExtension(const char*, const char*, char*) { return false; }
int32_t ReadZipEntry(const char*, uint8_t**, size_t*) { return 2; }
bool ExtractZipEntry(const char*, const char*) { return false; }
bool WriteZipEntry(const char*, const uint8_t*, size_t) { return false; }
bool DeleteZipEntry(const char*, bool) { return false; }
bool AddFileAsZipEntry(const char*, const char*) { return false; }
bool ReplaceZipEntryFromFile(const char*, const char*) { return false; }
bool ZipEntryExists(const char*) { return false; }
bool IsZipEntryReadOnly(const char*) { return false; }
bool ZipEntryWorkPath(const char*, FileTypeId, char*) { return false; }
