// Packed DIB blocks on systems without movable global memory: a heap block whose first bytes
// record its size, so DibBlockSize answers as GlobalSize does on Windows.
#include "dib_block.h"

#include <stdlib.h>
#include <string.h>

namespace {

struct BlockHead {
    size_t size;
    size_t locks;
};

BlockHead* HeadOf(DibHandle dib) { return static_cast<BlockHead*>(dib); }

} // namespace

DibHandle AllocDib(size_t size) {
    if (size > SIZE_MAX - sizeof(BlockHead)) return nullptr;
    BlockHead* head = static_cast<BlockHead*>(calloc(1, sizeof(BlockHead) + size));
    if (head == nullptr) return nullptr;
    head->size = size;
    return head;
}

bool ResizeDib(DibHandle* dib, size_t size) {
    if (dib == nullptr || *dib == nullptr || size > SIZE_MAX - sizeof(BlockHead)) return false;
    BlockHead* head = HeadOf(*dib);
    // A locked block stays where it is, as a movable block would.
    if (head->locks != 0) return false;
    size_t old = head->size;
    BlockHead* grown = static_cast<BlockHead*>(realloc(head, sizeof(BlockHead) + size));
    if (grown == nullptr) return false;
    if (size > old) memset(reinterpret_cast<uint8_t*>(grown + 1) + old, 0, size - old);
    grown->size = size;
    *dib = grown;
    return true;
}

uint8_t* LockDib(DibHandle dib) {
    if (dib == nullptr) return nullptr;
    ++HeadOf(dib)->locks;
    return reinterpret_cast<uint8_t*>(HeadOf(dib) + 1);
}

void UnlockDib(DibHandle dib) {
    if (dib != nullptr && HeadOf(dib)->locks > 0) --HeadOf(dib)->locks;
}

size_t DibBlockSize(DibHandle dib) { return dib != nullptr ? HeadOf(dib)->size : 0; }

void FreeDib(DibHandle dib) { free(dib); }
