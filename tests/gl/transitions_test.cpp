// Layout choice and the two-second glide of the wedge angle, on a fake clock.
#include "support/random_seeds.h"
#include "support/stage_fixture.h"

namespace {

class Transitions : public StageTest {
protected:
    // The layout one frame at time t draws with.
    const MirrorLayout &frameAt(Kaleidoscope &stage, double t)
    {
        setTime(t);
        stage.tickClock();
        return stage.transitionStep();
    }
};

constexpr float kAngle[kLayoutCount] = {360.0f / 10, 360.0f / 12, 360.0f / 14, 360.0f / 16,
                                        360.0f / 18, 360.0f / 20, 360.0f / 22};

TEST_F(Transitions, TheConstructorsChoiceIsShownAtOnce)
{
    auto stage = makeStage();
    EXPECT_EQ(&frameAt(*stage, 0.0), stage->currentLayout);
}

TEST_F(Transitions, OneSecondIntoAGlideTheAngleIsHalfway)
{
    auto stage = makeStage();
    stage->selectLayout(0, false);
    stage->selectLayout(6, true);
    EXPECT_EQ(stage->currentLayout, &stage->layouts[6]) << "the target is current at once";
    EXPECT_EQ(frameAt(*stage, 0.0).wedgeAngle, kAngle[0]);
    const MirrorLayout &half = frameAt(*stage, 1.0);
    EXPECT_FLOAT_EQ(half.wedgeAngle, (kAngle[0] + kAngle[6]) / 2);
    EXPECT_NE(&half, stage->currentLayout);
}

TEST_F(Transitions, TheFrameThatEndsAGlideDrawsExactlyTheTargetAndTheNextTheCurrentLayout)
{
    auto stage = makeStage();
    for (auto [from, to] : {std::pair{0, 6}, std::pair{6, 0}, std::pair{2, 5}, std::pair{5, 4}}) {
        const double start = stage->seconds + 10.0;
        setTime(start);
        stage->tickClock();
        stage->selectLayout(from, false);
        stage->selectLayout(to, true);
        EXPECT_NE(frameAt(*stage, start + 1.999).wedgeAngle, kAngle[to]);
        const MirrorLayout &last = frameAt(*stage, start + 2.5);
        EXPECT_EQ(last.wedgeAngle, kAngle[to]) << from << " → " << to;
        EXPECT_EQ(last.wedgeCount, 10 + 2 * to);
        EXPECT_NE(&last, stage->currentLayout) << "the last glide frame draws the scratch layout";
        EXPECT_EQ(&frameAt(*stage, start + 2.6), &stage->layouts[to]);
    }
}

TEST_F(Transitions, ANewChoiceMidGlideRestartsFromTheAngleShownForTwoFullSeconds)
{
    auto stage = makeStage();
    stage->selectLayout(0, false);
    stage->selectLayout(6, true);
    const float shown = frameAt(*stage, 1.0).wedgeAngle;
    stage->selectLayout(3, true);

    EXPECT_EQ(frameAt(*stage, 1.0).wedgeAngle, shown) << "no jump at the restart";
    float previous = shown;
    for (double t = 1.1; t < 2.95; t += 0.1) {  // gliding up from ~26.2° towards 22.5°
        const float angle = frameAt(*stage, t).wedgeAngle;
        EXPECT_LT(angle, previous) << "at " << t;
        EXPECT_GT(angle, kAngle[3]) << "at " << t;
        EXPECT_LT(previous - angle, 0.5f) << "a smooth glide at " << t;
        previous = angle;
    }
    EXPECT_EQ(frameAt(*stage, 3.0).wedgeAngle, kAngle[3]);
    EXPECT_EQ(&frameAt(*stage, 3.01), &stage->layouts[3]);
}

TEST_F(Transitions, ARestartAfterTheGlideShouldHaveEndedStartsFromItsTarget)
{
    auto stage = makeStage();
    stage->selectLayout(0, false);
    stage->selectLayout(6, true);
    frameAt(*stage, 1.0);
    setTime(5.0);  // no frame drew since; the glide is still marked running
    stage->tickClock();
    stage->selectLayout(2, true);
    EXPECT_EQ(frameAt(*stage, 5.0).wedgeAngle, kAngle[6]);
}

TEST_F(Transitions, AChoiceWithoutAnimationLeavesARunningGlideAlone)
{
    auto stage = makeStage();
    stage->selectLayout(0, false);
    stage->selectLayout(6, true);
    frameAt(*stage, 0.5);
    stage->selectLayout(2, false);
    EXPECT_EQ(stage->currentLayout, &stage->layouts[2]);
    const float midway = frameAt(*stage, 1.0).wedgeAngle;
    EXPECT_FLOAT_EQ(midway, (kAngle[0] + kAngle[6]) / 2) << "still gliding to the old target";
    EXPECT_EQ(frameAt(*stage, 2.0).wedgeAngle, kAngle[6]);
    EXPECT_EQ(&frameAt(*stage, 2.1), &stage->layouts[2]) << "then the new choice, at once";
}

TEST_F(Transitions, ChoosingTheLayoutShownGlidesInPlaceForTwoSeconds)
{
    auto stage = makeStage();
    stage->selectLayout(4, false);
    stage->selectLayout(4, true);
    for (double t : {0.5, 1.0, 1.99, 2.01}) {  // the last of them ends the glide
        const MirrorLayout &layout = frameAt(*stage, t);
        EXPECT_NE(&layout, stage->currentLayout);
        EXPECT_EQ(layout.wedgeAngle, kAngle[4]);
        EXPECT_EQ(layout.wedgeCount, 18);
    }
    EXPECT_EQ(&frameAt(*stage, 2.02), stage->currentLayout);
}

TEST_F(Transitions, AGlideFrom36To16DegreesPassesThroughOddWedgeCounts)
{
    auto stage = makeStage();
    stage->selectLayout(0, false);
    stage->selectLayout(6, true);
    bool sawOddCount = false;
    for (double t = 0.0; t <= 2.0; t += 0.01) {
        const MirrorLayout &layout = frameAt(*stage, t);
        const float remainder = 360.0f - (layout.wedgeCount - 1) * layout.wedgeAngle;
        // wedges cover the circle, with at most half a degree left over
        EXPECT_GE(layout.wedgeCount * layout.wedgeAngle, 359.5f) << "at " << t;
        EXPECT_GT(remainder, 0.0f) << "at " << t;
        sawOddCount = sawOddCount || layout.wedgeCount % 2 == 1;
    }
    EXPECT_TRUE(sawOddCount);
}

TEST_F(Transitions, AGlideRunningWhenTheWindowIsRebuiltGoesOnInTheNextStage)
{
    auto first = makeStage();
    first->selectLayout(1, false);
    first->selectLayout(5, true);
    frameAt(*first, 0.5);
    const StageCarry carried = first->handOver();
    first.reset();

    // The rebuilt window's stage is handed the glide, and names the glide's target as the
    // layout it starts with, as F1's stage does with a start layout of its own.
    auto second = makeStage(StartState{6}, 0, &carried);
    EXPECT_FLOAT_EQ(frameAt(*second, 1.0).wedgeAngle, (kAngle[1] + kAngle[5]) / 2);
    EXPECT_EQ(frameAt(*second, 2.0).wedgeAngle, kAngle[5]);

    // A stage of another screen, built meanwhile, has no glide of the first's.
    auto other = makeStage(StartState{1}, 1);
    EXPECT_EQ(&frameAt(*other, 1.5), &other->layouts[0]);
}

TEST_F(Transitions, ARandomChoiceNeverGivesAnIndexPastTheLastLayout)
{
    auto stage = makeStage();
    struct {
        int rand;
        int index;
    } cases[] = {{0, 0}, {4681, 0}, {4682, 1}, {32766, 6}, {32767, 6}};
    for (const auto &c : cases) {
        seedSoNextRandIs(stage->random, c.rand);
        stage->selectRandomLayout(false);
        EXPECT_EQ(stage->currentLayout, &stage->layouts[c.index]) << "rand " << c.rand;
    }
}

TEST_F(Transitions, ARandomChoiceWithAnimationStartsAGlide)
{
    auto stage = makeStage();
    stage->selectLayout(0, false);
    seedSoNextRandIs(stage->random, 32767);
    stage->selectRandomLayout(true);
    EXPECT_FLOAT_EQ(frameAt(*stage, 1.0).wedgeAngle, (kAngle[0] + kAngle[6]) / 2);
}

TEST_F(Transitions, TwoStagesAtOnceEachSeeOnlyTheirOwnGlide)
{
    auto first = makeStage();
    auto second = makeStage({}, 1);
    first->selectLayout(0, false);
    second->selectLayout(3, false);

    // The first stage's scene starts a glide in the first stage's frame.
    first->selectLayout(6, true);
    EXPECT_EQ(frameAt(*first, 0.0).wedgeAngle, kAngle[0]);

    // The second stage, a second later: its own layout, no glide of the other's.
    EXPECT_EQ(&frameAt(*second, 1.0), &second->layouts[3]);

    EXPECT_FLOAT_EQ(frameAt(*first, 1.0).wedgeAngle, (kAngle[0] + kAngle[6]) / 2);
    EXPECT_EQ(frameAt(*first, 2.0).wedgeAngle, kAngle[6]);
    EXPECT_EQ(&frameAt(*first, 2.5), &first->layouts[6]) << "the glide that ended stays ended";
}

// A glide started after the program has run for a long time goes as smoothly as one in the
// first minute: every frame of its two seconds shows the angle of its own moment.
class GlideAfterALongRun : public Transitions, public ::testing::WithParamInterface<double> {};

TEST_P(GlideAfterALongRun, EveryFrameShowsTheAngleOfItsMoment)
{
    const double start = GetParam();
    auto stage = makeStage();
    stage->selectLayout(0, false);
    frameAt(*stage, start);
    stage->selectLayout(6, true);
    const double glideStart = stage->seconds;
    float previous = kAngle[0];
    for (int frame = 1; frame <= 125; ++frame) {  // 16 ms apart, to past the glide's end
        const double t = start + frame * 0.016;
        const float angle = frameAt(*stage, t).wedgeAngle;
        const double p = std::min(1.0, (stage->seconds - glideStart) / 2.0);
        const double expected = kAngle[0] + p * p * (3 - 2 * p) * (kAngle[6] - kAngle[0]);
        ASSERT_NEAR(angle, expected, 1e-4) << "frame " << frame;
        if (p < 1.0) {
            ASSERT_LT(angle, previous) << "frame " << frame << ": the angle moved on";
        }
        previous = angle;
    }
    EXPECT_EQ(previous, kAngle[6]);
}

constexpr double kDay = 86400.0;
INSTANTIATE_TEST_SUITE_P(Points, GlideAfterALongRun,
                         ::testing::Values(10.0, kDay, 30 * kDay, 365 * kDay),
                         [](const auto &info) {
                             return "after_" + std::to_string(std::llround(info.param)) + "_s";
                         });

} // namespace
