// The ten ZIP operations that the catalog program hands to the services library at start-up
// (SetZipCallbacks), so that the library's file tree can list ZIP contents and recognise paths
// inside ZIP files without reading archives itself. The table lives for the whole process; the
// library calls it only from the catalog program's user-interface thread.
// Texts are ANSI strings; a name buffer holds ZipNameSize bytes, a path buffer ZipPathSize.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum { ZipNameSize = 256, ZipPathSize = 260 };

// ZIP display modes (setting "Display Zip As": "Nothing", "Files", "Folder").
enum { ZipShowNone = 1, ZipShowAsFiles = 2, ZipShowAsFolders = 3 };

typedef struct ZipCallbacks {
    // 1. Starts listing a ZIP file: the first entry's name into `name`; a listing handle, or null
    //    when the ZIP cannot be read (or has no entries).
    void* (*firstEntry)(const char* zipPath, char* name);
    // 2. The next entry's name: 1, or 0 at the end.
    int (*nextEntry)(void* listing, char* name);
    // 3. Ends a listing and releases its handle.
    void (*endListing)(void* listing);
    // 4. 1 when a name or path has the extension ".zip".
    int (*isZipFile)(const char* path);
    // 5. 1 when a path names an entry inside a ZIP file in the current display mode.
    int (*isVirtualPath)(const char* path);
    // 6. The text that names an entry, from a ZIP file's name (or path) and the entry's name,
    //    into `out` (ZipPathSize); 1 when made.
    int (*makeVirtualPath)(char* out, const char* zipPath, const char* entry);
    // 7. Splits a virtual path into its ZIP path and entry name (each buffer may be null);
    //    0 when the path is not virtual.
    int (*splitVirtualPath)(const char* path, char* zipPath, char* entry);
    // 8. The display mode: ZipShowNone, ZipShowAsFiles or ZipShowAsFolders.
    int (*getDisplayMode)(void);
    // 9. Sets the display mode (the program may refuse and keep "None").
    void (*setDisplayMode)(int mode);
    // 10. 1 when the archive holds the entry that a virtual path names.
    int (*entryExists)(const char* path);
} ZipCallbacks;

#ifdef __cplusplus
}
#endif
