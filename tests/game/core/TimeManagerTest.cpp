/*
 * Checks that TimeManager drives the clock from its m_Timer: each frame the time scale takes that
 * value and the physics step becomes 0.02 s times it. Slow motion works by tweening m_Timer down
 * to 0.5 and back, either for a set time or while a key is held. Those tweens run on game time,
 * which slows along with the scale, so the tests note both real and game time.
 */
#include "game/core/TimeManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "tests/game/TestGameWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        time = &w.Add<TimeManager>("Time");
        w.Step();
    }

    const tl::Clock& C() { return w->GetClock(); }

    TestGameWorld w;
    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, TheScaleAndThePhysicsStepFollowTheTimerEveryFrame)
{
    // 1.0 comes last because the check after the loop expects the clock to return to it.
    for (float scale : {0.5f, 0.25f, 2.0f, 1.0f})
    {
        time->m_Timer = scale;
        w.Step();
        EXPECT_FLOAT_EQ(C().TimeScale(), scale);
        // At scale 0.5 the step is 0.01 s, so the number of physics steps per real second stays
        // the same.
        EXPECT_FLOAT_EQ(C().FixedDeltaTime(), scale * 0.02f);
    }
    // Anything else that sets the scale is overruled in the next frame.
    Time::SetTimeScale(0.1f);
    w.Step();
    EXPECT_FLOAT_EQ(C().TimeScale(), 1.0f);
}

TEST_F(TimeManagerTest, ATimerOfZeroFreezesTheGameAndKeepsTheLastPhysicsStep)
{
    time->m_Timer = 0.5f;
    w.Step();
    time->m_Timer = 0.0f;
    w.Step();
    EXPECT_FLOAT_EQ(C().TimeScale(), 0.0f);
    // Zero times 0.02 would be a step of no length, so the 0.01 s from scale 0.5 is kept.
    EXPECT_FLOAT_EQ(C().FixedDeltaTime(), 0.01f);
    EXPECT_FALSE(w.LogContains("SetFixedDeltaTime", LogLevel::Error));
}

TEST_F(TimeManagerTest, SlowDownTimeForSlidesToHalfHoldsASecondAndSlidesBack)
{
    time->SlowDownTimeFor();
    EXPECT_TRUE(Tweens::IsTweening(TimeManager::kTimeSlowId));

    // -1 marks a moment not reached yet.
    double reachedSlowAt = -1.0;
    double leftSlowAt = -1.0;
    float lowest = 1.0f;
    double gameAtSlow = 0.0;
    for (int frame = 0; frame < 240; ++frame)
    {
        w.Step();
        lowest = std::min(lowest, C().TimeScale());
        EXPECT_FLOAT_EQ(C().FixedDeltaTime(), C().TimeScale() * 0.02f) << "frame " << frame;
        if (reachedSlowAt < 0 && time->m_Timer <= 0.5f + 1e-6f)
        {
            reachedSlowAt = C().RealTime();
            gameAtSlow = C().GameTime();
        }
        // Needs the slow phase to have been reached, because the timer also lies above 0.5 on the
        // way down.
        if (reachedSlowAt >= 0 && leftSlowAt < 0 && time->m_Timer > 0.5f + 1e-6f)
        {
            leftSlowAt = C().RealTime();
            // One second of game time minus the 0.5 s slide leaves 0.5 s at half speed, about one
            // real second.
            EXPECT_NEAR(C().GameTime() - gameAtSlow, 0.5, 0.05)
                << "the hold is one second of game time from the start, half of it spent sliding";
        }
    }
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    ASSERT_GT(reachedSlowAt, 0.0);
    // The slide is on game time, so it takes longer than 0.5 real seconds as the scale drops.
    EXPECT_GT(reachedSlowAt, 0.5);
    ASSERT_GT(leftSlowAt, reachedSlowAt);
    EXPECT_FLOAT_EQ(time->m_Timer, 1.0f);
    EXPECT_FLOAT_EQ(C().TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(C().FixedDeltaTime(), 0.02f);
    EXPECT_FALSE(Tweens::IsTweening(TimeManager::kTimeResetId));
}

TEST_F(TimeManagerTest, KeyZHoldsSlowMotionUntilReleased)
{
    w.KeyDown("Z");
    // Far longer than the hold of SlowDownTimeFor, so the scale would be back at 1 if the key did
    // not keep it down.
    w.RunFor(3.0);
    EXPECT_FLOAT_EQ(C().TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(C().FixedDeltaTime(), 0.01f);

    // Released mid-slide: the slide down is killed and the way back starts from where it was.
    w.KeyUp("Z");
    w.Step();
    EXPECT_FALSE(Tweens::IsTweening(TimeManager::kTimeSlowId));
    EXPECT_TRUE(Tweens::IsTweening(TimeManager::kTimeResetId));
    // Pressing again on the way back must end that slide, or two tweens would pull m_Timer in
    // opposite directions.
    w.KeyDown("Z");
    w.Step();
    EXPECT_FALSE(Tweens::IsTweening(TimeManager::kTimeResetId));
    EXPECT_TRUE(Tweens::IsTweening(TimeManager::kTimeSlowId));
    w.KeyUp("Z");
    w.RunFor(3.0);
    EXPECT_FLOAT_EQ(C().TimeScale(), 1.0f);
}

TEST_F(TimeManagerTest, TheMostRecentlyCreatedTimeManagerIsTheInstance)
{
    EXPECT_EQ(TimeManager::Instance.Get(), time);
    // Outside a batch the new manager takes over at once, before any step.
    TimeManager& later = w.Add<TimeManager>("Later");
    EXPECT_EQ(TimeManager::Instance.Get(), &later);
}

TEST_F(TimeManagerTest, TheTimerStartsAtOneWhateverTheScene)
{
    w->BeginBatch();
    TimeManager& other = w.Add<TimeManager>("Other");
    // Set before the batch ends, so the manager's own start-up comes later and overwrites it with
    // 1.
    other.m_Timer = 0.3f;
    w->EndBatch();
    w.Step();
    EXPECT_FLOAT_EQ(other.m_Timer, 1.0f);
}

} // namespace
} // namespace tg::test
