// The runtime generator and the unit random number built on it.
#include "platform/crt_random.h"
#include "stage/unit_random.h"
#include "support/random_seeds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Seeds generators and compares their draws with known numbers, with a second run or with the ends
// of the range. This helper makes a new generator on each call, so equal seeds must give equal
// lists. The unit random tests instead force the lowest or highest draw with seedSoNextRandIs and
// check what is made of it.
std::vector<int> draws(unsigned int seed, int count)
{
    crt::Random random;
    random.srand(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.rand());
    return values;
}

TEST(RuntimeRandom, TheSameSeedGivesTheSameSequence)
{
    EXPECT_EQ(draws(200, 1000), draws(200, 1000));
    EXPECT_NE(draws(200, 1000), draws(201, 1000));
}

TEST(RuntimeRandom, ASeedOfOneGivesTheRuntimesClassicSequence)
{
    // The sequence every C runtime of this generator has printed for srand(1), which is also
    // where a generator that is never seeded starts.
    EXPECT_EQ(draws(1, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
    crt::Random unseeded;
    EXPECT_EQ(unseeded.rand(), 41);
}

TEST(RuntimeRandom, GeneratorsDrawTheirSequencesApart)
{
    crt::Random first, second;
    first.srand(200);
    second.srand(200);
    std::vector<int> interleaved;
    for (int i = 0; i < 500; ++i) {
        interleaved.push_back(first.rand());
        // The value is dropped on purpose: if the two generators shared state, this draw would
        // disturb the first one's sequence.
        second.rand();
    }
    EXPECT_EQ(interleaved, draws(200, 500));
}

TEST(RuntimeRandom, EveryValueLiesIn0To32767AndBothEndsAreReached)
{
    for (unsigned int seed : {0u, 1u, 255u, 0xdeadbeefu}) {
        crt::Random random;
        random.srand(seed);
        int lowest = crt::kRandMax, highest = 0;
        // About a million draws over 32768 values is some 32 for each, enough to expect both ends.
        for (int i = 0; i < 1 << 20; ++i) {
            const int value = random.rand();
            ASSERT_GE(value, 0);
            ASSERT_LE(value, crt::kRandMax);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_EQ(lowest, 0) << "seed " << seed;
        EXPECT_EQ(highest, crt::kRandMax) << "seed " << seed;
    }
}

TEST(UnitRandom, TheLargestDrawStaysBelowOneAndIntegerPicksBelowN)
{
    crt::Random random;
    seedSoNextRandIs(random, 32767);
    const double u = unitRandom(random);
    EXPECT_LT(u, 1.0);
    // 32767 * (1/2^15 + 1/2^30) is (2^15 - 1)(2^15 + 1) / 2^30, which is exactly 1 - 1/2^30.
    EXPECT_EQ(u, 1.0 - 1.0 / (1 << 30));

    for (int n : {4, 7, 100}) {
        seedSoNextRandIs(random, 32767);
        EXPECT_EQ(randomBelow(random, n), n - 1) << "n = " << n;
        seedSoNextRandIs(random, 0);
        EXPECT_EQ(randomBelow(random, n), 0) << "n = " << n;
    }
}

TEST(UnitRandom, TheFactorIsTheFloatNearestTo1Over32767)
{
    // The next term of 1/32767 is 1/2^45, too small for a float's 24 bits.
    EXPECT_EQ(static_cast<double>(kUnitRandomFactor), 1.0 / (1 << 15) + 1.0 / (1 << 30));
}

} // namespace
