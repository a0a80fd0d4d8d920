// The memory block of a packed DIB: one movable block holding a bitmap information header, the
// colour table and the pixel rows back to back. On Windows the handle is a movable global memory
// handle (so it can go straight to the clipboard); natively it is a heap block. Whoever holds the
// handle frees it with FreeDib.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef void* DibHandle;

// A new block of `size` bytes, all zero; null when memory is short.
DibHandle AllocDib(size_t size);

// Resizes the block, keeping its first bytes and zeroing any new ones. False (the block unchanged)
// when memory is short.
bool ResizeDib(DibHandle* dib, size_t size);

// The block's bytes while locked; null for no handle or a failed lock. Every successful LockDib
// is matched by one UnlockDib.
uint8_t* LockDib(DibHandle dib);
void UnlockDib(DibHandle dib);

// Bytes in the block; 0 for no handle.
size_t DibBlockSize(DibHandle dib);

// Releases the block. Null is allowed.
void FreeDib(DibHandle dib);
