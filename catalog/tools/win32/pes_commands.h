// The three PES commands of the Tools menu: "&PES Fit Hoop...", "PES &Fix Card Data..." and
// "PES &Version 2 To Version1". Each offers a range of the catalog's designs in "Batch Process",
// runs its tool on the PES files of the range that are not read-only, and shows what it did.
#pragma once

#include <windows.h>

// Needs an open catalog. Nothing happens after "Batch Process" is cancelled; once it is confirmed
// (even if the run is cancelled part-way) the end-of-batch sound plays, the page is composed again
// from the files as they now are, and a message box titled as the batch gives the summary.
void PesToolCommand(HWND window, int command, bool fromAccelerator);
