// Packed DIB blocks as movable global memory, the form the clipboard and GDI's DIB calls share.
#include <windows.h>

#include "storage/dib_block.h"

DibHandle AllocDib(size_t size) {
    // GlobalAlloc takes a SIZE_T; a zero-sized movable block would be discarded, so ask for one byte.
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size != 0 ? size : 1);
}

bool ResizeDib(DibHandle* dib, size_t size) {
    if (dib == nullptr || *dib == nullptr) return false;
    HGLOBAL grown = GlobalReAlloc(*dib, size != 0 ? size : 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown == nullptr) return false;
    *dib = grown;
    return true;
}

uint8_t* LockDib(DibHandle dib) { return dib != nullptr ? static_cast<uint8_t*>(GlobalLock(dib)) : nullptr; }

void UnlockDib(DibHandle dib) {
    if (dib != nullptr) GlobalUnlock(dib);
}

size_t DibBlockSize(DibHandle dib) { return dib != nullptr ? GlobalSize(dib) : 0; }

void FreeDib(DibHandle dib) {
    if (dib != nullptr) GlobalFree(dib);
}
