/*
 * Steers the player through the first level's tutorial until it waits at the shop, pays for the
 * machine upgrade, plays on to the end and then relaunches to see that the end was kept.
 * PlayThrough is the engine of the test: each frame it reads the arrow's target from the manager
 * and turns the joystick that way. Progress is checked against the manager's state, the events in
 * the analytics file and the objects the level shows.
 */
#include "game/onboarding/OnboardingManager.h"
#include "platform/math/Vector2.h"
#include "tests/game/onboarding/OnboardingScene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using namespace tl;

// The shipped first level from a fresh save, played through input only: a held touch and the
// joystick turned toward the step the arrow points at, as the autopilot steers.
class FirstRunTutorialTest : public GameTest
{
protected:
    // Debug keys are on because the test later buys the upgrade with the "C" key's coins.
    // Analytics starts before the level so that the first step's event is recorded. A failed
    // ASSERT here keeps the test body, which dereferences Instance throughout, from running.
    void SetUp() override
    {
        Launch({.debugKeys = true, .content = ShippedContentFolder()});
        Services().analytics->Initialize();
        LoadLevel(1);
        World().Step();
        ASSERT_TRUE(OnboardingManager::Instance);
        TouchPoint = {540.0f, 500.0f};
        World().TouchDown(TouchPoint);
    }

    // Looked up at each call, because the relaunch in the test brings a new manager.
    OnboardingManager& Manager() { return *OnboardingManager::Instance; }

    /// Steers toward the step pointed at (standing still while nothing is); false if the tutorial
    /// is not over (or, with `untilWaiting`, waiting for a resume) within `seconds` of game time.
    bool PlayThrough(double seconds, bool untilWaiting = false)
    {
        const double end = World()->GetClock().GameTime() + seconds;
        auto done = [&] { return Manager().IsFinished() || (untilWaiting && Manager().IsWaiting()); };
        while (World()->GetClock().GameTime() < end)
        {
            if (done())
                return true;
            Vector2 stick;
            if (Manager().CanPoint() && Manager().ArrowTarget() != nullptr)
            {
                const Vector3 to =
                    Manager().ArrowTarget()->GetPosition() - Manager().PlayerBody()->GetPosition();
                stick = Vector2(to.x, to.z);
                // Scales the direction to length 1, so (3, 4) becomes (0.6, 0.8). Within a
                // millimetre of the target the stick is centred, which avoids dividing by zero.
                stick = stick.Magnitude() > 1e-3f ? stick / stick.Magnitude() : Vector2();
            }
            World().SetJoystick(stick);
            World().Step();
        }
        // Asked once more because the last frame of the loop may have completed the step.
        return done();
    }

    Vector2 TouchPoint;
};

TEST_F(FirstRunTutorialTest, TheFirstLevelsTutorialIsPlayedToTheEndWithItsEventsInOrder)
{
    ASSERT_NE(Manager().m_OnboardingArrow, nullptr);
    EXPECT_TRUE(Manager().m_OnboardingArrow->GetGameObject().ActiveSelf()) << "a fresh game shows the arrow";
    EXPECT_TRUE(Manager().m_OnboardingsPanel->ActiveSelf()) << "and the panel";
    EXPECT_EQ(Manager().ArrowTarget(), &Manager().m_OnboardingInteractions.front()->GetTransform());

    ASSERT_TRUE(PlayThrough(30.0, true))
        << "stopped at step " << Manager().m_CurrentOnboardingState.InteractionNumber;
    std::vector<std::string> events = {"Complete Tutorial_PickFirstLog", "Complete Tutorial_PickLogAside",
                                       "Complete Tutorial_CollectCoinPouch", "Complete Tutorial_GoToShop"};
    EXPECT_EQ(TutorialEventsIn(m_Data.Path()), events);
    EXPECT_FALSE(Manager().m_OnboardingArrow->GetGameObject().ActiveSelf()) << "waiting at the shop";

    EXPECT_EQ(World()->Find("Machine Upgrade Pointer"), nullptr);
    // The same lookup succeeds at the end of this level, so null here means the offers are not
    // open yet.
    EXPECT_EQ(World()->Find("Reward Offers"), nullptr) << "the reward offers wait for the tutorial";
    World().PressKey("C"); // the debug key's 100 coins pay for the machine's range
    World().RunFor(0.3);
    EXPECT_NE(World()->Find("Machine Upgrade Pointer"), nullptr)
        << "the machine lesson points at its upgrade";

    // Without `untilWaiting` another stop does not count as success: the tutorial has to finish
    // within the 30 s.
    ASSERT_TRUE(PlayThrough(30.0)) << "stopped at step "
                                   << Manager().m_CurrentOnboardingState.InteractionNumber;
    events.push_back("Complete Tutorial_GoToMachineUpgrade");
    EXPECT_EQ(TutorialEventsIn(m_Data.Path()), events);
    EXPECT_FALSE(Manager().m_OnboardingArrow->GetGameObject().ActiveSelf());
    for (const Ref<GameObject>& step : Manager().m_OnboardingInteractions)
        EXPECT_FALSE(step->ActiveSelf()) << step->GetName();
    EXPECT_NE(World()->Find("Reward Offers"), nullptr) << "the machine-upgrade step opens the reward offers";

    // Lifts the touch held since SetUp. The second launch gets no touch and no debug keys, so what
    // it shows comes from the saved data.
    World().TouchUp(TouchPoint);
    Restart({.content = ShippedContentFolder()});
    Services().analytics->Initialize();
    LoadLevel(1);
    World().Step();
    EXPECT_TRUE(Manager().IsFinished()) << "the end of the tutorial is kept";
    EXPECT_FALSE(Manager().m_OnboardingArrow->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Manager().m_OnboardingsPanel->ActiveSelf());
    EXPECT_NE(World()->Find("Reward Offers"), nullptr) << "and the reward offers stay open";
}

} // namespace
} // namespace tg::test
