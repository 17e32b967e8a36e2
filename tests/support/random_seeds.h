// Seeds that make the runtime generator produce a chosen value next.
#pragma once

#include "platform/crt_random.h"

#include <cstdint>

// Seeds the generator so that its next result is value (0 … 32767): the generator's state after
// one step is value << 16, solved backwards through the step's multiplier, which is odd and
// so has an inverse modulo 2^32.
inline void seedSoNextRandIs(crt::Random &random, int value)
{
    std::uint32_t inverse = 1;
    for (int i = 0; i < 5; ++i)  // Newton's iteration doubles the correct low bits each time
        inverse *= 2u - 214013u * inverse;
    const std::uint32_t wanted = static_cast<std::uint32_t>(value) << 16;
    random.srand((wanted - 2531011u) * inverse);
}
