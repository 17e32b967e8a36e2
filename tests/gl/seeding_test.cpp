// Where a stage's random numbers come from: its own generator, seeded from the calendar time
// modulo 256, with the first number of the sequence thrown away. So only 256 sequences exist,
// the seed repeats every 256 seconds, and every stage, a rebuilt window's too, seeds anew; the
// stages of further screens of the same run (other monitors) seed apart from the first.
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
            start.next.push_back(stage->random.rand());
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
        crt::Random sequence;
        sequence.srand(static_cast<unsigned int>(seed));
        const int first = randomBelow(sequence, kLayoutCount);
        const int second = randomBelow(sequence, kLayoutCount);
        const int third = sequence.rand();
        if (first == second)
            continue;  // these seeds cannot tell whether the first draw was thrown away
        calendarTime = kToday + seed;
        auto stage = makeStage();
        EXPECT_EQ(stage->currentLayout - stage->layouts, second) << "seed " << seed;
        EXPECT_EQ(stage->random.rand(), third) << "seed " << seed << ": two draws before the scene's";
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
        next.push_back(first->random.rand());
    for (int i = 0; i < 1000; ++i)  // the scene of the first window draws on for a while
        first->random.rand();
    const StageCarry carried = first->handOver();
    first.reset();

    auto rebuilt = makeStage({}, 0, &carried);  // within the same second
    EXPECT_EQ(rebuilt->currentLayout - rebuilt->layouts, layout);
    for (int value : next)
        EXPECT_EQ(rebuilt->random.rand(), value);
}

TEST_F(Seeding, AStartLayoutIsTakenWithoutADrawAndTheSceneDrawsNext)
{
    calendarTime = kToday + 42;
    crt::installFakeTime(&calendarTime);
    crt::Random sequence;
    sequence.srand(42);
    sequence.rand();  // thrown away
    const int next = sequence.rand();
    for (int layout = 1; layout <= kLayoutCount; ++layout) {
        auto stage = makeStage(StartState{layout});
        EXPECT_EQ(stage->currentLayout, &stage->layouts[layout - 1]);
        EXPECT_EQ(stage->random.rand(), next) << "layout " << layout;
    }
}

TEST_F(Seeding, EveryScreenOfARunDrawsASequenceOfItsOwn)
{
    calendarTime = kToday + 200;
    crt::installFakeTime(&calendarTime);
    auto firstOf = [&](int screen) {
        auto stage = makeStage({}, screen);
        std::vector<int> next;
        for (int i = 0; i < 8; ++i)
            next.push_back(stage->random.rand());
        return next;
    };
    // The first screen's stage seeds as every stage always has.
    auto plain = makeStage();
    std::vector<int> seeded;
    for (int i = 0; i < 8; ++i)
        seeded.push_back(plain->random.rand());
    plain.reset();
    EXPECT_EQ(firstOf(0), seeded);

    std::vector<std::vector<int>> screens;
    for (int screen = 0; screen < 16; ++screen)
        screens.push_back(firstOf(screen));
    for (std::size_t a = 0; a < screens.size(); ++a)
        for (std::size_t b = a + 1; b < screens.size(); ++b)
            EXPECT_NE(screens[a], screens[b]) << "screens " << a << " and " << b;
}

} // namespace
