/*
 * Checks how requests for haptics turn into vibrations, by stepping a test world and reading the
 * counts its haptics device keeps. A direct call opens a short window in which the next one is
 * dropped, while queued vibrations are played one by one with a wait between them and none lost.
 * The stored player setting and the device held by GameServices both decide whether anything is
 * felt, so two tests change one of them. Time moves on only through Step and RunFor, so a delayed
 * effect needs its frames before it can be checked.
 */
#include "game/core/HapticManager.h"

#include "game/core/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "tests/game/core/FeedbackWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

// One world per process: each case has its own, made after the last has gone.
TEST(HapticManagerRateLimit, CallsInsideTheRateLimitWindowAreDropped)
{
    struct Case
    {
        double gap;
        int played;
    };
    for (const Case& c : {Case{0.03, 1}, Case{0.05, 1}, Case{0.1, 2}, Case{0.5, 2}})
    {
        // A new world for each case, so neither an open window nor a count from the case before
        // carries over.
        FeedbackWorld fresh;
        HapticManager& manager = fresh.W().Add<HapticManager>("Haptics");
        fresh.W().Step();
        manager.PlayHaptic(HapticType::LightImpact);
        fresh.W().RunFor(c.gap);
        manager.PlayHaptic(HapticType::LightImpact);
        EXPECT_EQ(fresh.Haptics().TotalCount(), c.played) << "calls " << c.gap << " s apart";
    }
}

class HapticManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        haptics = &f.W().Add<HapticManager>("Haptics");
        f.W().Step();
    }

    /// Steps frame by frame for `seconds`, noting the real time of each light impact played.
    std::vector<double> ImpactTimesOver(double seconds)
    {
        std::vector<double> times;
        // The 1e-9 in the loop below keeps rounding in the summed frame times from adding an extra
        // frame.
        const double end = f.Now() + seconds;
        while (f.Now() < end - 1e-9)
        {
            const int before = f.Haptics().Count(HapticType::LightImpact);
            f.W().Step();
            // Two impacts in one frame give two equal times, which a check on the spacing then
            // catches.
            for (int i = before; i < f.Haptics().Count(HapticType::LightImpact); ++i)
                times.push_back(f.Now());
        }
        return times;
    }

    FeedbackWorld f;
    HapticManager* haptics = nullptr;
};

TEST_F(HapticManagerTest, PlayHapticPlaysTheKindAsked)
{
    haptics->PlayHaptic(HapticType::Success);
    EXPECT_EQ(f.Haptics().Count(HapticType::Success), 1);
    EXPECT_FALSE(haptics->m_CanPlaY);
    f.W().RunFor(0.07);
    EXPECT_TRUE(haptics->m_CanPlaY) << "ResetPlay ran by name after m_MaxWaitTime";
}

TEST_F(HapticManagerTest, AQueuedBurstVibratesOncePerItemSpacedByTheWaitTime)
{
    for (int i = 0; i < 20; ++i)
        haptics->AddToContinuousHapticCount();
    // Vibrations start only on frames, so a gap can exceed 0.065 s by up to one frame. At 60
    // frames a second the 19 gaps take at most about 1.55 s, which fits into the two seconds.
    const std::vector<double> times = ImpactTimesOver(2.0);
    ASSERT_EQ(times.size(), 20u) << "a queued vibration is never dropped";
    for (size_t i = 1; i < times.size(); ++i)
    {
        EXPECT_GE(times[i] - times[i - 1], 0.065 - 1e-6) << "vibration " << i;
        EXPECT_LT(times[i] - times[i - 1], 0.065 + f.W().FrameDt()) << "vibration " << i;
    }
    EXPECT_EQ(haptics->m_HapticCount, 0);
}

TEST_F(HapticManagerTest, TheQueueTimerWaitsWhileTheQueueIsEmpty)
{
    haptics->AddToContinuousHapticCount();
    ASSERT_EQ(ImpactTimesOver(0.02).size(), 1u) << "the first vibration plays in the next frame";
    f.W().RunFor(1.0);

    // What was left of the last reload is waited out by the first of the new burst.
    haptics->AddToContinuousHapticCount();
    // If the timer had run on through the idle second, this vibration would come in the next
    // frame, well before 0.065 s.
    const double queuedAt = f.Now();
    const std::vector<double> times = ImpactTimesOver(0.2);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GE(times[0] - queuedAt, 0.065 - 1e-6);
}

TEST_F(HapticManagerTest, WithHapticsOffNothingVibratesAndTheQueueStillDrains)
{
    f.Prefs().SetInt(PlayerSettings::kHapticKey, 0);
    haptics->PlayHaptic(HapticType::Success);
    for (int i = 0; i < 5; ++i)
        haptics->AddToContinuousHapticCount();
    f.W().RunFor(0.5);
    EXPECT_EQ(f.Haptics().TotalCount(), 0);
    EXPECT_EQ(haptics->m_HapticCount, 0);
    EXPECT_TRUE(haptics->m_CanPlaY) << "a call with haptics off opens no window";

    f.Prefs().SetInt(PlayerSettings::kHapticKey, 1);
    haptics->PlayHaptic(HapticType::LightImpact);
    EXPECT_EQ(f.Haptics().TotalCount(), 1) << "the setting is read at every call";
}

TEST_F(HapticManagerTest, ADeviceWithoutHapticsPlaysNothingButKeepsTheRhythm)
{
    DesktopHaptics unsupported(false);
    // The services now point at a local object, so the real device has to be put back before this
    // body ends. The checks are all EXPECT, so a failing one does not skip that last line.
    World::Current().GetSystem<GameServices>()->haptics = &unsupported;
    haptics->PlayHaptic(HapticType::LightImpact);
    // The window opens even though the device played nothing, unlike a call with the setting off.
    EXPECT_FALSE(haptics->m_CanPlaY);
    haptics->AddToContinuousHapticCount();
    f.W().RunFor(0.2);
    EXPECT_EQ(unsupported.TotalCount(), 0);
    EXPECT_EQ(haptics->m_HapticCount, 0);
    World::Current().GetSystem<GameServices>()->haptics = &f.Haptics();
}

} // namespace
} // namespace tg::test
