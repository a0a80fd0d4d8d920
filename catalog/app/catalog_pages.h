// Catalog numbering and the index arithmetic of pages and cells. The files themselves live in the
// services library's tree; the catalog gives each file item a number that encodes its page and
// cell: (page - 1) x cells per page + position, position 1 .. cells per page. Every folder starts a
// new page, so the cells after a folder's last file have numbers that no file gets.
#pragma once

#include <stdint.h>

// The tree operations the numbering needs, as the services library exports them. Kept as a table
// so the arithmetic stays free of the tree control (and is tested against a tree of the test's own).
struct CatalogTreeCalls {
    // The first file in display order (0 when none) and the next one (newFolder set at a folder's
    // first file). `path` may be null: the numbering needs no paths, and making them costs a walk
    // up the tree for every file.
    int (*firstFile)(char* path);
    int (*nextFile)(char* path, int* newFolder);
    void (*setFileNumber)(int number);            // numbers the file at the cursor
    int (*getFileNumber)();                       // the number of the file at the cursor
    int (*gotoFileNumber)(int number);            // puts the cursor on the file of that number
    void* (*getCursor)();
    void (*setCursor)(void* item);
};

// Numbers every file of the tree for `cellsPerPage` cells a page. `follow` is a zero-based index
// to keep track of (or -1): its file's new index is the answer, -1 when not followed or not found.
// `pageCount` is set to the number of pages, and left as it was when the tree has no file.
int32_t NumberCatalogFiles(const CatalogTreeCalls& tree, int32_t cellsPerPage, int32_t follow,
                           int32_t* pageCount);

// Index arithmetic. An index is a catalog number minus 1; pages count from 1, cells from 0.
inline int32_t PageOfIndex(int32_t index, int32_t cellsPerPage) { return index / cellsPerPage + 1; }
inline int32_t CellOfIndex(int32_t index, int32_t cellsPerPage) { return index % cellsPerPage; }
inline int32_t IndexOfCell(int32_t page, int32_t cell, int32_t cellsPerPage) {
    return (page - 1) * cellsPerPage + cell;
}
// The page a catalog number from the table of contents falls on (0 stays 0).
inline int32_t PageOfNumber(int32_t number, int32_t cellsPerPage) {
    return (number + cellsPerPage - 1) / cellsPerPage;
}

// The choices text of the "Select Files" dialog's "Files of Type" box.
extern const char CatalogFileChoices[];

// What a cell shows for a catalog file whose design did not load with `result`. `present` says
// whether the file is still there and `size` its length in bytes (-1 when unknown). A file that
// vanished since the catalog was made leaves its summary cell blank (null) and says "File Not
// Found" at actual size; a file that is there is never called missing: an empty one says "Empty
// File", one whose bytes could not be had "Cannot Open File", any other the result's message.
const char* FailedCellMessage(int32_t result, bool present, int64_t size, bool actualSize);
