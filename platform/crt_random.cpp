// The classic linear congruential generator of the C runtime: 32-bit state, the result is
// bits 16 to 30 of the state.
#include "platform/crt_random.h"

namespace crt {

void Random::srand(unsigned int seed)
{
    state = seed;
}

int Random::rand()
{
    state = state * 214013u + 2531011u;  // wraps modulo 2^32, as unsigned arithmetic does
    return static_cast<int>((state >> 16) & 0x7fffu);
}

} // namespace crt
