/*
 * Checks the world's clock and the seeded random source. The clock tests run 60 frames, which is
 * one second of real time, under several time scales, and then try settings the clock must refuse.
 * The random tests compare sequences from equal and different seeds and pin down which ends of a
 * range can be drawn.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <set>

namespace tl::test
{
namespace
{

class FixedCounter : public Behaviour
{
public:
    int steps = 0;
    float seenDt = 0.0f;
    void OnFixedUpdate() override
    {
        ++steps;
        // Inside a fixed step DeltaTime must be the fixed delta, not the length of the frame.
        seenDt = Time::DeltaTime();
    }
};

TEST(Clock, FixedStepsFollowTheFixedDeltaAndTheTimeScale)
{
    struct Case
    {
        float scale;
        float fixedDt;
        int expectedSteps;
    };
    // The expected count is one second times the scale, divided by the fixed delta: 0.5 / 0.01
    // gives 50 and 0.5 / 0.02 gives 25. A scale of 0 stops fixed steps altogether.
    const Case cases[] = {{1.0f, 0.02f, 50}, {0.5f, 0.01f, 50}, {0.5f, 0.02f, 25}, {0.0f, 0.02f, 0}};
    for (const Case& c : cases)
    {
        TestWorld w;
        FixedCounter& f = w.Add<FixedCounter>();
        w->GetClock().SetTimeScale(c.scale);
        w->GetClock().SetFixedDeltaTime(c.fixedDt);
        w.RunFrames(60);
        EXPECT_EQ(f.steps, c.expectedSteps) << "scale " << c.scale << " fixed " << c.fixedDt;
        if (c.expectedSteps > 0)
        {
            EXPECT_FLOAT_EQ(f.seenDt, c.fixedDt);
        }
        EXPECT_NEAR(w->GetClock().GameTime(), c.scale, 1e-4);
        EXPECT_NEAR(w->GetClock().RealTime(), 1.0, 1e-4);
        EXPECT_EQ(w->GetClock().FrameCount(), 60u);
    }
}

TEST(Clock, RefusesNegativeScaleAndZeroStep)
{
    TestWorld w;
    w->GetClock().SetTimeScale(-1.0f);
    w->GetClock().SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(w->GetClock().TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(w->GetClock().FixedDeltaTime(), 0.02f);
    // Each refused value logs one error and leaves the earlier setting in place.
    EXPECT_EQ(w.LogCount("", LogLevel::Error), 2u);
}

TEST(Random, SameSeedSameNumbersAndTheDesignersRangeConventions)
{
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        float x = a.Range(0.0f, 10.0f);
        EXPECT_EQ(x, b.Range(0.0f, 10.0f));
        differs |= x != c.Range(0.0f, 10.0f);
    }
    EXPECT_TRUE(differs);

    RandomSource r(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i)
    {
        int v = r.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5) << "the integer maximum is excluded";
        seen.insert(v);
        float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_LE(r.InsideUnitSphere().SqrMagnitude(), 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(r.Range(3, 3), 3);
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Random, FloatRangeReachesBothEnds)
{
    // The float convention includes the maximum: the top of the 24-bit draw maps to exactly 1.
    RandomSource r(1);
    float lo = 1.0f, hi = 0.0f;
    // Allows up to four times as many draws as the 2^24 possible values, and stops once both ends
    // have come up. The fixed seed keeps the outcome repeatable.
    for (int i = 0; i < 1 << 26 && (lo > 0.0f || hi < 1.0f); ++i)
    {
        float v = r.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

} // namespace
} // namespace tl::test
