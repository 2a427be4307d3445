#include "game/player/MovementHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/ProgresionUpgradesManager.h"
#include "game/player/ProgressionTracker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/game/GameTest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using tl::Vector2;
using Type = ProgresionUpgradesManager::ProgressionUpgradeType;

constexpr const char* kRunningLevelKey = "KEY_UPGRADE_LEVEL_SPRINTSPEED";
constexpr const char* kStackingLevelKey = "KEY_UPGRADE_LEVEL_STACKING";
constexpr const char* kRunningTimerKey = "KEY_PROGRESSION_SPRINTSPEED";
constexpr const char* kStackingTimerKey = "KEY_PROGRESSION_STACKCAPACITY";
constexpr float kFrame = 1.0f / 60.0f;
// Where a thumb rests on the joystick: anywhere on the screen outside the other controls.
constexpr Vector2 kThumb{540.0f, 500.0f};

// The first level as shipped: the core services, the player, and the boosts with their canvas.
class ProgressionBoostsTest : public GameTest
{
protected:
    void Open()
    {
        Launch({false, ShippedContentFolder()});
        OpenLevel();
    }
    void Launch(const LaunchOptions& options)
    {
        GameTest::Launch(options);
        Services().analytics->Initialize(); // as the start-up scene does before any level
    }
    // The level on the current data folder; the first frame has run.
    void OpenLevel()
    {
        LoadLevel(1);
        World().Step();
        ASSERT_TRUE(ProgresionUpgradesManager::Instance);
        ASSERT_NE(Manager().ProgressionTracker(), nullptr);
    }

    ProgresionUpgradesManager& Manager() { return *ProgresionUpgradesManager::Instance; }
    ProgressionTracker& Tracker() { return *Manager().ProgressionTracker(); }
    tl::Slider& RunningBar() { return *Manager().m_RunningSlider; }
    tl::Slider& StackingBar() { return *Manager().m_StackingSlider; }
    tl::GameObject& RewardPanel() { return Manager().m_UpgradeRewardVFX->GetGameObject(); }
    float Speed() { return PlayerController::Instance->MovementHandler()->m_MoveSpeed; }

    void Hold(Vector2 deflection)
    {
        World().TouchDown(kThumb);
        World().SetJoystick(deflection);
    }
    void LetGo()
    {
        World().SetJoystick({});
        World().TouchUp(kThumb);
    }

    enum class Ending
    {
        Pause,
        Quit,
        Disable,
        SceneChange,
    };
    void End(Ending ending)
    {
        switch (ending)
        {
        case Ending::Pause:
            World()->SetPause(true);
            break;
        case Ending::Quit:
            World()->Quit();
            break;
        case Ending::Disable:
            Tracker().SetEnabled(false);
            break;
        case Ending::SceneChange:
            LoadLevel(2);
            break;
        }
    }
};

TEST_F(ProgressionBoostsTest, TheBarsSpanTheLevelsThresholdsAroundTheSavedTimer)
{
    struct Case
    {
        int level;
        float timer;
        float max;   // T(level) − T(level − 1), T(0) taken as 0
        float value; // timer − T(level − 1), kept within the range
    };
    const Case cases[] = {
        {1, 0.0f, 10.5f, 0.0f},       {1, 4.0f, 10.5f, 4.0f},   {2, 10.6f, 0.525f, 0.1f},
        {4, 11.8f, 0.5788f, 0.2237f}, {1, 12.0f, 10.5f, 10.5f}, // a timer past its threshold fills the bar
    };
    for (const Case& c : cases)
    {
        Launch({false, ShippedContentFolder()});
        Prefs().SetInt(kRunningLevelKey, c.level);
        Prefs().SetFloat(kRunningTimerKey, c.timer);
        Prefs().SetInt(kStackingLevelKey, c.level);
        Prefs().SetFloat(kStackingTimerKey, c.timer);
        OpenLevel();
        for (tl::Slider* bar : {&RunningBar(), &StackingBar()})
        {
            EXPECT_FLOAT_EQ(bar->GetMinValue(), 0.0f);
            EXPECT_NEAR(bar->GetMaxValue(), c.max, 1e-4f) << "level " << c.level << ", timer " << c.timer;
            EXPECT_NEAR(bar->GetValue(), c.value, 1e-4f) << "level " << c.level << ", timer " << c.timer;
        }
        const std::string label = "Lvl " + std::to_string(c.level);
        EXPECT_EQ(Manager().m_Text_RunningLevel->GetText(), label);
        EXPECT_EQ(Manager().m_Text_StackingLevel->GetText(), label);
    }
}

// Through the input harness only: the thumb on the joystick runs the player and counts both times.
TEST_F(ProgressionBoostsTest, RunningWithTheJoystickFillsTheBarAndEachLevelMakesThePlayerFaster)
{
    Open();
    const tl::Vector3 start = PlayerController::Instance->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(Speed(), 6.0f); // base 5 + walking-speed level 1

    Hold({0.0f, 1.0f});
    World().RunFor(5.0);
    EXPECT_NEAR(RunningBar().GetValue(), 5.0f, 2 * kFrame);
    EXPECT_NEAR(Tracker().GetSprintSpeedTimerValue(), 5.0f, 2 * kFrame);
    EXPECT_NEAR(StackingBar().GetValue(), 5.0f, 2 * kFrame);
    EXPECT_GT(tl::Vector3::Distance(PlayerController::Instance->GetTransform().GetPosition(), start), 5.0f);

    // The first level comes at 10.5 s: base + 0.5 × 2, the reward pops up, the bar starts over.
    World().RunFor(5.4);
    EXPECT_EQ(Manager().m_UpgradeLevel_Running, 1);
    World().RunFor(0.15);
    EXPECT_EQ(Manager().m_UpgradeLevel_Running, 2);
    EXPECT_EQ(Prefs().GetInt(kRunningLevelKey, 1), 2);
    EXPECT_EQ(Manager().m_Text_RunningLevel->GetText(), "Lvl 2");
    EXPECT_FLOAT_EQ(Speed(), 6.0f);
    EXPECT_NEAR(RunningBar().GetMaxValue(), 0.525f, kFrame);
    EXPECT_TRUE(RewardPanel().ActiveSelf());
    EXPECT_NE(World()->Find("Confetti(Clone)"), nullptr);

    // The next bar is 0.525 s long: level 3 at 11.025 s changes the speed to 5 + 1.5.
    World().RunFor(0.5);
    EXPECT_EQ(Manager().m_UpgradeLevel_Running, 3);
    EXPECT_FLOAT_EQ(Speed(), 6.5f);
    EXPECT_EQ(Manager().m_UpgradeLevel_Stacking, 3);
    EXPECT_EQ(PlayerController::Instance->PlayerStackManager()->m_MaxStackCounter, 10 + 3);
    EXPECT_EQ(Manager().m_UpgradeRewardNameText->GetText(), "Carry Capacity");

    LetGo();
    World().RunFrames(2);
    const float stopped = Tracker().GetSprintSpeedTimerValue();
    EXPECT_FLOAT_EQ(Prefs().GetFloat(kRunningTimerKey, 0.0f), stopped);
    World().RunFor(1.0);
    EXPECT_FLOAT_EQ(Tracker().GetSprintSpeedTimerValue(), stopped);
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

TEST_F(ProgressionBoostsTest, ARaisedCarryingLevelGivesTheStackItsStartingCapacityPlusTheNewLevel)
{
    for (int stored : {1, 3})
    {
        Launch({false, ShippedContentFolder()});
        Prefs().SetInt(kStackingLevelKey, stored);
        OpenLevel();
        PlayerStackManager& stack = *PlayerController::Instance->PlayerStackManager();
        Manager()._HandleUpgrade(Type::STACKING);
        EXPECT_EQ(stack.m_MaxStackCounter, stack.m_StartingCapacity + stored + 1) << "level " << stored;
        EXPECT_EQ(Prefs().GetInt(kStackingLevelKey, 1), stored + 1);
        EXPECT_EQ(Manager().GetStackingCapacityDelta(), stored + 1);
        EXPECT_EQ(Manager().m_Text_StackingLevel->GetText(), "Lvl " + std::to_string(stored + 1));
        EXPECT_EQ(Manager().m_UpgradeRewardNameText->GetText(), "Carry Capacity");
        EXPECT_EQ(Manager().m_UpgradeLevel_Running, 1);
    }
}

TEST_F(ProgressionBoostsTest, TheRewardPanelPopsUpAndHidesThreeSecondsAfterTheLastReward)
{
    Open();
    tl::Transform& panel = RewardPanel().GetTransform();
    EXPECT_FALSE(RewardPanel().ActiveSelf());

    Manager()._HandleUpgrade(Type::RUNNING);
    EXPECT_TRUE(RewardPanel().ActiveSelf());
    EXPECT_FLOAT_EQ(panel.GetLocalScale().x, 0.0f);
    World().RunFor(0.1);
    EXPECT_NEAR(panel.GetLocalScale().x, 1.2f, 0.02f);
    World().RunFor(0.2);
    EXPECT_FLOAT_EQ(panel.GetLocalScale().x, 1.0f);
    EXPECT_EQ(Manager().m_UpgradeRewardNameText->GetText(), "Running Speed");

    // A second reward 2 s later: the first hide is cancelled.
    World().RunFor(1.7);
    Manager()._HandleUpgrade(Type::STACKING);
    EXPECT_FLOAT_EQ(panel.GetLocalScale().x, 0.0f);
    World().RunFor(2.9);
    EXPECT_TRUE(RewardPanel().ActiveSelf());
    EXPECT_EQ(Manager().m_UpgradeRewardNameText->GetText(), "Carry Capacity");
    World().RunFor(0.15);
    EXPECT_FALSE(RewardPanel().ActiveSelf());
}

TEST_F(ProgressionBoostsTest, TheBarPanelPulsesEveryFourTenthsAndGlowsEverySecondWhileFilling)
{
    Open();
    tl::Transform& panel = *Manager().m_Panel_Running;
    tl::Image& glow = *Manager().m_Glow_Running;
    Tracker().StartedRunning();
    float biggest = 1.0f;
    float brightest = 0.0f;
    for (int frame = 0; frame < 90; ++frame)
    {
        World().Step();
        biggest = std::max(biggest, panel.GetLocalScale().x);
        brightest = std::max(brightest, glow.GetAlpha());
    }
    EXPECT_NEAR(biggest, 1.1f, 0.01f);
    EXPECT_GT(brightest, 0.0f);
    World().RunFor(1.0);
    Tracker().StoppedRunning();
    World().RunFor(1.0);
    EXPECT_FLOAT_EQ(panel.GetLocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(glow.GetAlpha(), 0.0f);
}

// A real restart: the world ends as the app quits, and a new one opens on the same data folder.
TEST_F(ProgressionBoostsTest, TheTimersAndLevelsCarryOverARestart)
{
    Open();
    Hold({1.0f, 0.0f});
    World().RunFor(10.6);
    LetGo();
    World().RunFrames(2);
    const float counted = Tracker().GetSprintSpeedTimerValue();
    ASSERT_EQ(Manager().m_UpgradeLevel_Running, 2);

    Restart({false, ShippedContentFolder()});
    OpenLevel();
    EXPECT_FLOAT_EQ(Tracker().GetSprintSpeedTimerValue(), counted);
    EXPECT_FLOAT_EQ(Tracker().GetStackCapacityTimerValue(), counted);
    EXPECT_EQ(Manager().m_UpgradeLevel_Running, 2);
    EXPECT_EQ(Manager().m_Text_RunningLevel->GetText(), "Lvl 2");
    EXPECT_NEAR(RunningBar().GetMaxValue(), 0.525f, 1e-4f);
    EXPECT_NEAR(RunningBar().GetValue(), counted - 10.5f, 1e-4f);
}

// Time counted while a timer runs reaches the store by every way the tracker can end: a pause, a
// quit, being disabled, a scene change, each without a stop.
TEST_F(ProgressionBoostsTest, CountedTimeIsSavedWhenTheTrackerEndsWithoutAStop)
{
    for (Ending ending : {Ending::Pause, Ending::Quit, Ending::Disable, Ending::SceneChange})
    {
        Open();
        const float before = Tracker().GetSprintSpeedTimerValue(); // the last case's, read back
        Tracker().StartedRunning();
        Tracker().StartedStacking();
        World().RunFor(3.0);
        const float running = Tracker().GetSprintSpeedTimerValue();
        const float stacking = Tracker().GetStackCapacityTimerValue();
        ASSERT_NEAR(running - before, 3.0f, 2 * kFrame);
        End(ending);
        // A scene change counts the frame that swaps the scenes in.
        EXPECT_NEAR(Prefs().GetFloat(kRunningTimerKey, 0.0f), running, 1.5f * kFrame)
            << static_cast<int>(ending);
        EXPECT_NEAR(Prefs().GetFloat(kStackingTimerKey, 0.0f), stacking, 1.5f * kFrame)
            << static_cast<int>(ending);
    }
}

// The thresholds grow 5 % a level against a timer that never goes back to zero, so levels come
// quickly after the first and then ever more slowly: the count grows with the logarithm of the
// time run. The speed is held at 20 by the player; the capacity's growth slows in step (6 levels in
// the fourth minute, 2 in the tenth). Prints the curve.
TEST_F(ProgressionBoostsTest, LevelsOverMinutesOfRunningFollowTheThresholdsAndTheSpeedStaysCapped)
{
    Open();
    tl::Time::SetTimeScale(6.0f); // frames of 0.1 s: far shorter than any bar after the first
    Tracker().StartedRunning();
    Tracker().StartedStacking();
    const PlayerStackManager& stack = *PlayerController::Instance->PlayerStackManager();
    std::printf("minutes  timer s  level  level by T(L)  speed  capacity\n");
    for (int minute = 1; minute <= 10; ++minute)
    {
        while (Tracker().GetSprintSpeedTimerValue() < 60.0f * static_cast<float>(minute))
            World().Step();
        const float timer = Tracker().GetSprintSpeedTimerValue();
        int byThresholds = 1;
        while (10.0f * std::pow(1.05f, static_cast<float>(byThresholds)) <= timer)
            ++byThresholds;
        const int level = Manager().m_UpgradeLevel_Running;
        std::printf("%7d  %7.1f  %5d  %13d  %5.1f  %8d\n", minute, timer, level, byThresholds, Speed(),
                    stack.m_MaxStackCounter);
        EXPECT_EQ(level, byThresholds) << "minute " << minute;
        EXPECT_FLOAT_EQ(Speed(), std::min(5.0f + 0.5f * static_cast<float>(level), 20.0f));
        EXPECT_EQ(stack.m_MaxStackCounter, stack.m_StartingCapacity + Manager().m_UpgradeLevel_Stacking);
    }
}

} // namespace
} // namespace tg::test
