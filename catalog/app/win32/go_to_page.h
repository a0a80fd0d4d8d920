// The "Go To Page" dialog: one edit box holding a page number, put back to the last valid page
// whenever its text is not a page of the catalog.
#pragma once

#include <windows.h>

#include <stdint.h>

// Asks for a page of 1 .. `pageCount`, starting from `currentPage`. Answers the page on OK, 0 on
// Cancel.
int32_t GoToPageDialog(HWND owner, int32_t currentPage, int32_t pageCount);
