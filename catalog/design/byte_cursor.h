// Bounds-checked little-endian reads over a run of bytes. A read outside the run answers 0 and
// sets a sticky flag, so a parser checks once at a natural point instead of after every read.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The signed value of the low `bits` bits (1..31) of `value`, in two's complement.
inline int32_t SignExtend(uint32_t value, int bits) {
    uint32_t sign = uint32_t(1) << (bits - 1);
    return int32_t((value & (sign * 2 - 1)) ^ sign) - int32_t(sign);
}

class ByteCursor {
  public:
    ByteCursor(const uint8_t* start, const uint8_t* end)
        : start_(start), size_(end > start ? size_t(end - start) : 0) {}

    size_t Size() const { return size_; }
    size_t Offset() const { return offset_; }
    void Seek(size_t offset) { offset_ = offset; }
    void Skip(size_t count) { offset_ += count; }
    bool Failed() const { return failed_; }

    // Reads at an offset without moving the cursor.
    uint8_t At(size_t offset) {
        if (offset >= size_) {
            failed_ = true;
            return 0;
        }
        return start_[offset];
    }
    uint32_t U16At(size_t offset) { return At(offset) | uint32_t(At(offset + 1)) << 8; }
    uint32_t U24At(size_t offset) { return U16At(offset) | uint32_t(At(offset + 2)) << 16; }
    uint32_t U32At(size_t offset) { return U24At(offset) | uint32_t(At(offset + 3)) << 24; }
    int32_t S8At(size_t offset) { return SignExtend(At(offset), 8); }
    int32_t S16At(size_t offset) { return SignExtend(U16At(offset), 16); }

    // Reads at the cursor and moves past what was read.
    uint8_t U8() { return At(offset_++); }
    uint32_t U16() {
        uint32_t value = U16At(offset_);
        offset_ += 2;
        return value;
    }
    uint32_t U32() {
        uint32_t value = U32At(offset_);
        offset_ += 4;
        return value;
    }

  private:
    const uint8_t* start_;
    size_t size_;
    size_t offset_ = 0;
    bool failed_ = false;
};
