/*
 * Checks two timers shown on screen: a countdown that shows the seconds left, calls back at zero
 * and then hides, and a ring that fills over a given time. Each fixture builds its small object
 * tree by hand in a bare test world and connects the component's fields before the first frame.
 * The tests then start a timer, run the clock and read the text, the fill and the active state.
 */
#include "game/monetisation/RadialMeter.h"
#include "game/monetisation/TImer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/TestGameWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

class CountdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        timer = &world.Add<TImer>("Countdown");
        GameObject& display = world.Create("Display", &timer->GetGameObject());
        // The fields are connected before the first Step, so the component's first frame already
        // finds its display.
        timer->m_UIHolder = &display.GetTransform();
        timer->m_FillImage = &world.Create("Fill", &display).AddComponent<Image>();
        timer->m_TimerText = &world.Create("Seconds", &display).AddComponent<Text>();
        world.Step();
    }

    TestGameWorld world;
    TImer* timer = nullptr;
};

TEST_F(CountdownTest, AThirtySecondCountdownShowsThirtyThenZeroAndCallsBackOnce)
{
    int calls = 0;
    timer->StartTimer(30.0f, [&] { ++calls; });
    world.Step();
    EXPECT_EQ(timer->m_TimerText->GetText(), "30");
    EXPECT_TRUE(timer->IsRunning());
    // With the frame above, slightly more than 15 s have run and slightly less than 15 s are left.
    // The text must still read 15, so it may not simply cut off the fraction.
    world.RunFor(15.0);
    EXPECT_EQ(timer->m_TimerText->GetText(), "15");
    EXPECT_NEAR(timer->m_FillImage->GetFillAmount(), 0.5f, 0.01f) << "the fill drains evenly";
    world.RunFor(15.0);
    EXPECT_EQ(timer->m_TimerText->GetText(), "0");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(timer->SecondsLeft(), 0.0f);
    EXPECT_EQ(timer->m_FillImage->GetFillAmount(), 0.0f);
    // At zero the callback has run and the timer has stopped, but the display stays up for
    // kDisplaySeconds more. The 5 s that follow would reveal a second call.
    world.RunFor(TImer::kDisplaySeconds + 0.1);
    EXPECT_FALSE(timer->GetGameObject().ActiveSelf()) << "it hides itself once shrunk";
    world.RunFor(5.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(CountdownTest, ACountdownWithoutACallbackStillRunsAndHidesItself)
{
    // Reaching zero with an empty callback must not keep the timer from going on to hide itself.
    timer->StartTimer(1.0f, {});
    world.RunFor(1.0 + TImer::kDisplaySeconds + 0.1);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_FALSE(timer->GetGameObject().ActiveSelf());
}

TEST_F(CountdownTest, ACallbackThatStartsTheCountdownAgainKeepsItShown)
{
    int calls = 0;
    timer->StartTimer(1.0f,
                      [&]
                      {
                          ++calls;
                          // This restarts the timer from inside its own callback, so finishing the
                          // first countdown must not stop or hide the second. The inner lambda
                          // refers to the test's own counter, which outlives the outer lambda.
                          timer->StartTimer(2.0f, [&] { ++calls; });
                      });
    // The first countdown ends at 1.0 s, so the second is 0.5 s into its 2 s. The next 2.0 s reach
    // 3.5 s, past its end at 3.0 s.
    world.RunFor(1.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_TRUE(timer->GetGameObject().ActiveSelf());
    world.RunFor(2.0);
    EXPECT_EQ(calls, 2);
}

class RadialMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meter = &world.Add<RadialMeter>("Meter");
        GameObject& holder = world.Create("Holder", &meter->GetGameObject());
        // Starts hidden, so that the test can see OpenRadialTimer show it.
        holder.SetActive(false);
        meter->m_RadialTimerHolder = &holder.GetTransform();
        meter->m_RadialFill = &world.Create("Ring", &holder).AddComponent<Image>();
        world.Step();
    }
    GameObject& Holder() { return meter->GetRadialMeterHolder()->GetGameObject(); }

    TestGameWorld world;
    RadialMeter* meter = nullptr;
};

TEST_F(RadialMeterTest, TheRingFillsOverTheTimeGivenAndRestartsEmptyWhenOpened)
{
    meter->OpenRadialTimer();
    EXPECT_TRUE(Holder().ActiveSelf());
    world.RunFor(0.3);
    EXPECT_NEAR(meter->GetRadialMeterHolder()->GetLocalScale().x, 1.0f, 1e-4f) << "popped in to its size";

    meter->CirculateRadialTimer(2.0f);
    EXPECT_TRUE(Tweens::IsTweening(RadialMeter::kFillTweenId));
    world.RunFor(1.0);
    EXPECT_NEAR(meter->m_RadialFill->GetFillAmount(), 0.5f, 0.02f);
    meter->OpenRadialTimer();
    EXPECT_EQ(meter->m_RadialFill->GetFillAmount(), 0.0f);
    // The 2 s fill had run for 1 s before the ring was opened again. Had it kept running, it would
    // have been full by now instead of empty.
    world.RunFor(1.5);
    EXPECT_EQ(meter->m_RadialFill->GetFillAmount(), 0.0f) << "opening stopped the running fill";

    meter->CirculateRadialTimer(1.0f);
    world.RunFor(1.1);
    // Compared exactly, because a finished fill must land on its end value and not just near it.
    EXPECT_EQ(meter->m_RadialFill->GetFillAmount(), 1.0f);
    meter->CloseRadialTimer();
    EXPECT_FALSE(Holder().ActiveSelf());
}

} // namespace
} // namespace tg::test
