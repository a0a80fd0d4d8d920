// Integer scaling shared by the readers, the writers and the drawing code.
#pragma once

#include <stdint.h>

// a * b / c rounded to the nearest integer, halves away from zero. c must not be 0 and the product
// must fit 64 bits.
inline int64_t MulDivRound64(int64_t a, int64_t b, int64_t c) {
    int64_t product = a * b;
    int64_t divisor = c < 0 ? -c : c;
    int64_t magnitude = product < 0 ? -product : product;
    int64_t quotient = (magnitude + divisor / 2) / divisor;
    return (product < 0) != (c < 0) ? -quotient : quotient;
}

// The same in 32 bits, as the system's MulDiv answers: -1 when c is 0 or the answer does not fit.
inline int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t quotient = MulDivRound64(a, b, c);
    return quotient > INT32_MAX || quotient < INT32_MIN ? -1 : int32_t(quotient);
}
