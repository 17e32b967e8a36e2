// On Windows: the programs' generator is our own classic one (platform/crt_random), and the
// C runtime's rand, which Windows' msvcrt has always had, draws the very same numbers.
#include "platform/crt_random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RuntimeRandomOnWindows, OurGeneratorDrawsWhatTheSystemsRandDraws)
{
    for (unsigned int seed : {0u, 1u, 26u, 203u, 255u}) {
        crt::Random ours;
        ours.srand(seed);
        std::srand(seed);
        for (int i = 0; i < 100000; ++i)
            ASSERT_EQ(ours.rand(), std::rand()) << "seed " << seed << ", draw " << i;
    }
    EXPECT_EQ(RAND_MAX, crt::kRandMax);
}

} // namespace
