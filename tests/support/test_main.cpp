// The main of every test program. It fixes the calendar clock that each stage seeds its
// random generator from, so that a test draws the same numbers at any second of the day.
// KALEIDOSCOPE_TEST_TIME (seconds since 1970) chooses another time: tests/sweep_seeds runs
// the scene tests once under each of the 256 seeds that way.
#include "platform/crt_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    static std::time_t fixedTime = 0;  // seed 0
    if (const char *chosen = std::getenv("KALEIDOSCOPE_TEST_TIME"))
        fixedTime = static_cast<std::time_t>(std::strtoll(chosen, nullptr, 10));
    crt::installFakeTime(&fixedTime);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
