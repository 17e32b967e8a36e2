// The C runtime's random generator as the programs expect it: results 0 … 32767.
// glibc's rand() goes up to 2147483647, which would push u = rand() × 3.0518509e-05 far past 1,
// so the programs use this one wherever they draw a random number. Each stage keeps one of its
// own, so that stages drawn side by side (one per monitor) do not take turns on one sequence.
#pragma once

#include <cstdint>

namespace crt {

constexpr int kRandMax = 32767;

class Random {
public:
    // Starts the sequence anew from seed; the same seed gives the same sequence.
    void srand(unsigned int seed);
    // The next value of the sequence, 0 … 32767.
    int rand();

private:
    std::uint32_t state = 1;  // the sequence of a generator that is never seeded
};

} // namespace crt
