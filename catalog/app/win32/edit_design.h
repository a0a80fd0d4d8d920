// "Edit File" and "Delete File": the selected design handed to the user's own embroidery program
// (converted or taken out of its ZIP file first when need be), the watch that brings the
// program's saves back into the catalog and the ZIP file, and deleting a design's file.
#pragma once

#include <windows.h>

#include <stdint.h>

// The timer of the watch, every two seconds while a program has a design open.
enum : UINT_PTR { WatchTimerId = 6000 };
enum : UINT { WatchPeriodMs = 2000 };

// The commands' rows of the main window's command table (Edit File also takes the double click).
void EditFileCommand(HWND window, int command, bool fromAccelerator);
void DeleteFileCommand(HWND window, int command, bool fromAccelerator);

void EditSelectedDesign(HWND window);
// Edit File on the design of `cell` of the current page, whatever is selected: the double click
// acts on, and names, the design it was made on.
void EditDesignInCell(HWND window, int32_t cell);
void DeleteSelectedDesign(HWND window);
// Ends the watch: the work file goes unless it became the catalog's design; a blank SEW picture
// put beside the design goes too.
void StopWatching(HWND window);
// The watch's timer tick: a save of the watched file is brought back into the catalog.
void CheckWatchedFile(HWND window);
// True while a watch runs.
bool Watching();
