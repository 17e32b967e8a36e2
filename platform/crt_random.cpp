// The classic linear congruential generator of the C runtime: 32-bit state, the result is
// bits 16 to 30 of the state.
#include "crt_random.h"

#include <cstdint>

namespace crt {
namespace {

std::uint32_t state = 1;  // the sequence of a run that never seeds

} // namespace

void srand(unsigned int seed)
{
    state = seed;
}

int rand()
{
    state = state * 214013u + 2531011u;  // wraps modulo 2^32, as unsigned arithmetic does
    return static_cast<int>((state >> 16) & 0x7fffu);
}

} // namespace crt
