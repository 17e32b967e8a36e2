// Where a stage's random numbers come from: the calendar time modulo 256, with the first
// number of the sequence thrown away. So only 256 sequences exist, the seed repeats every
// 256 seconds, and every stage, a rebuilt window's too, seeds anew.
#include "platform/crt_time.h"
#include "stage/unit_random.h"
#include "support/stage_fixture.h"

#include <cstddef>
#include <ctime>
#include <vector>

namespace {

using Seeding = StageTest;

// What a stage built at `time` has drawn: its layout, then the numbers that follow it.
struct Start {
    std::ptrdiff_t layout;
    std::vector<int> next;
    bool operator==(const Start &other) const { return layout == other.layout && next == other.next; }
};

std::ostream &operator<<(std::ostream &out, const Start &start)
{
    out << "layout " << start.layout << ", then";
    for (int value : start.next)
        out << ' ' << value;
    return out;
}

// Each test runs in a process of its own: the fake clock installed here stays to the end.
std::time_t calendarTime = 0;

const std::time_t kToday = 1797379072;  // 2026-12-15 23:57:52 UTC, a multiple of 256

TEST_F(Seeding, StagesBuilt256SecondsApartStartAlikeAndOneSecondApartDoNot)
{
    crt::installFakeTime(&calendarTime);
    auto startAt = [&](std::time_t time) {
        calendarTime = time;
        auto stage = makeStage();
        Start start{stage->currentLayout - stage->layouts, {}};
        for (int i = 0; i < 8; ++i)
            start.next.push_back(crt::rand());
        return start;
    };
    for (std::time_t time : {kToday, kToday + 26, kToday + 255, std::time_t{7}}) {
        SCOPED_TRACE(time);
        const Start start = startAt(time);
        EXPECT_EQ(startAt(time + 256), start);
        EXPECT_EQ(startAt(time + 256 * 1000), start);
        EXPECT_NE(startAt(time + 1).next, start.next);
    }
}

TEST_F(Seeding, TheLayoutIsTheSecondDrawOfTheSeedsSequence)
{
    crt::installFakeTime(&calendarTime);
    int checked = 0;
    for (int seed = 0; seed < 256; ++seed) {
        crt::srand(static_cast<unsigned int>(seed));
        const int first = randomBelow(kLayoutCount);
        const int second = randomBelow(kLayoutCount);
        const int third = crt::rand();
        if (first == second)
            continue;  // these seeds cannot tell whether the first draw was thrown away
        calendarTime = kToday + seed;
        auto stage = makeStage();
        EXPECT_EQ(stage->currentLayout - stage->layouts, second) << "seed " << seed;
        EXPECT_EQ(crt::rand(), third) << "seed " << seed << ": two draws before the scene's";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST_F(Seeding, ARebuiltWindowsStageSeedsAgain)
{
    calendarTime = kToday + 99;
    crt::installFakeTime(&calendarTime);
    auto first = makeStage();
    const std::ptrdiff_t layout = first->currentLayout - first->layouts;
    std::vector<int> next;
    for (int i = 0; i < 5; ++i)
        next.push_back(crt::rand());
    for (int i = 0; i < 1000; ++i)  // the scene of the first window draws on for a while
        crt::rand();

    auto rebuilt = makeStage();  // within the same second
    EXPECT_EQ(rebuilt->currentLayout - rebuilt->layouts, layout);
    for (int value : next)
        EXPECT_EQ(crt::rand(), value);
}

} // namespace
