// The unit random number u of every random choice in the programs, drawn from a stage's own
// generator.
#pragma once

#include "platform/crt_random.h"

// 1/32767 held in single precision: 2^−15 + 2^−30, a little below 1/32767, so that the
// largest rand() result gives u = 1 − 2^−30, still below 1.
constexpr float kUnitRandomFactor = 3.0518509e-05f;

// u = rand() × 3.0518509e-05 in [0, 1). The product is kept in double: a float would round
// the largest value up to exactly 1. Callers round once, where they store into a float.
inline double unitRandom(crt::Random &random)
{
    return random.rand() * static_cast<double>(kUnitRandomFactor);
}

// trunc(n × u), taken from the unrounded product: 0 … n − 1.
inline int randomBelow(crt::Random &random, int n)
{
    return static_cast<int>(n * unitRandom(random));
}
