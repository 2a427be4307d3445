/*
 * Checks the tutorial's state machine and its arrow on a small scene of four steps, placed 5 units
 * apart along z. The state is a step number and a flag: true means live or delaying, false means
 * waiting for a resume, and a number of 4 or more means finished. Tests move the walker onto steps
 * or call the resume directly, then compare what is shown, what the manager holds and what is on
 * disk. Saved states are written before Open, so that the launch reads them.
 */
#include "game/onboarding/OnboardingArrow.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/SphereCollider.h"
#include "tests/game/onboarding/OnboardingScene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;
using Payload = OnboardingManager::Payload;

TEST_F(OnboardingTest, AFreshGameShowsStepZeroTheArrowAndThePanel)
{
    Open();
    EXPECT_EQ(ShownSteps(), std::vector<int>{0});
    EXPECT_TRUE(ArrowShown());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Manager().CanPoint());
    EXPECT_EQ(Manager().ArrowTarget(), &Step(0).GetTransform());
    EXPECT_EQ(OnDiskState(), std::nullopt) << "nothing is written before a step completes";
}

// Live -> (CONTINUE) live -> (CONTINUE_DELAYED) delaying -> live -> (STOP) waiting -> (resume) live,
// with what is shown, what the record says in memory and what reached the disk at each stage.
TEST_F(OnboardingTest, TheStepsWalkThroughLiveDelayingAndWaiting)
{
    Open();
    Reach(0);
    EXPECT_EQ(ShownSteps(), std::vector<int>{1});
    EXPECT_EQ(OnDiskState(), (Payload{1, true})) << "committed at the completion";

    Reach(1);
    EXPECT_TRUE(ShownSteps().empty()) << "delaying: nothing shown";
    EXPECT_FALSE(ArrowShown());
    EXPECT_FALSE(Manager().CanPoint());
    EXPECT_EQ(OnDiskState(), (Payload{1, true})) << "the advance is not saved during the delay";
    Manager()._PlayerNextStoppedOnboarding();
    EXPECT_TRUE(ShownSteps().empty()) << "a resume while delaying is ignored";
    // Reach runs six frames, about 0.1 s, so these two runs end near 0.9 s and 1.1 s. The delay
    // ends between them, not at the steps' m_WaitTime of 3.
    World().RunFor(0.8);
    EXPECT_TRUE(ShownSteps().empty()) << "still delaying, 0.9 seconds after the step was reached";
    World().RunFor(0.2);
    EXPECT_EQ(ShownSteps(), std::vector<int>{2});
    EXPECT_TRUE(ArrowShown());
    EXPECT_EQ(OnDiskState(), (Payload{2, true}));

    // A STOP step advances the number at once but clears the flag, so {3, false} reads as "step 3
    // is next, not yet shown".
    Reach(2);
    EXPECT_TRUE(ShownSteps().empty()) << "waiting: nothing shown";
    EXPECT_FALSE(ArrowShown());
    EXPECT_TRUE(Manager().IsWaiting());
    EXPECT_EQ(OnDiskState(), (Payload{3, false}));

    Manager()._PlayerNextStoppedOnboarding();
    EXPECT_EQ(ShownSteps(), std::vector<int>{3});
    EXPECT_TRUE(ArrowShown());
    EXPECT_EQ(OnDiskState(), (Payload{3, true})) << "a resume is committed too";
    Manager()._PlayerNextStoppedOnboarding();
    EXPECT_EQ(Manager().m_CurrentOnboardingState, (Payload{3, true})) << "a resume while live is ignored";

    EXPECT_EQ(TutorialEvents(), (std::vector<std::string>{"Complete Tutorial_Walk", "Complete Tutorial_Wait",
                                                          "Complete Tutorial_Stop"}));
}

// One stage of the tutorial at which the app is closed, and what the next launch makes of it.
struct RestartCase
{
    const char* name;
    int stepsReached;       ///< Steps reached in order before the restart.
    double secondsAfter;    ///< Run after the last step is reached, before the restart.
    Payload expectedOnDisk; ///< What the next launch reads.
    std::vector<int> shown; ///< Steps shown after the restart.
    bool panel;             ///< The panel is shown after the restart.
};

class OnboardingRestartTest : public OnboardingTest, public ::testing::WithParamInterface<RestartCase>
{
};

TEST_P(OnboardingRestartTest, ARestartResumesFromWhatWasSaved)
{
    const RestartCase& c = GetParam();
    Open();
    for (int i = 0; i < c.stepsReached; ++i)
    {
        Reach(i);
        // Step 2 cannot be reached until step 1's delay has run out. The wait is skipped when step
        // 1 is the last one reached, so that the Delaying case restarts in the middle of the
        // delay.
        if (i == 1 && c.stepsReached > 2)
            World().RunFor(1.0);
    }
    World().RunFor(c.secondsAfter);
    Open(/*restart=*/true);
    EXPECT_EQ(Manager().m_CurrentOnboardingState, c.expectedOnDisk);
    EXPECT_EQ(ShownSteps(), c.shown);
    // The arrow goes with a shown step: with none to point at, it is hidden.
    EXPECT_EQ(ArrowShown(), !c.shown.empty());
    EXPECT_EQ(PanelShown(), c.panel);
}

// In the Delaying case step 1 has been completed, but the advance was not saved, so the player
// gets step 1 again. The names end up in the test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EachState, OnboardingRestartTest,
                         ::testing::Values(RestartCase{"Live", 1, 0.0, {1, true}, {1}, true},
                                           RestartCase{"Delaying", 2, 0.2, {1, true}, {1}, true},
                                           RestartCase{"Waiting", 3, 0.0, {3, false}, {}, false}),
                         [](const ::testing::TestParamInfo<RestartCase>& p)
                         { return std::string(p.param.name); });

TEST_F(OnboardingTest, AfterARestartWhileWaitingTheResumerShowsTheNextStep)
{
    SaveState({3, false});
    Open();
    EXPECT_TRUE(ShownSteps().empty());
    Manager()._PlayerNextStoppedOnboarding();
    EXPECT_EQ(ShownSteps(), std::vector<int>{3});
    EXPECT_FALSE(PanelShown()) << "the panel shows only when a scene opens live";
}

// The record is committed at each change: a resumer that wrote its own flag and will never call
// again (the first pickup) must not find the tutorial waiting at the next launch.
TEST_F(OnboardingTest, AResumeSurvivesTheAppBeingKilled)
{
    SaveState({3, false});
    Open();
    // No frame runs between this call and the read below, so the write has to happen inside the
    // resume itself.
    Manager()._PlayerNextStoppedOnboarding();
    EXPECT_EQ(OnDiskState(), (Payload{3, true})) << "on disk before any focus loss or quit";
}

TEST_F(OnboardingTest, CompletingTheLastStepFinishesTheTutorial)
{
    SaveState({3, true});
    Open();
    Reach(3);
    EXPECT_TRUE(ShownSteps().empty());
    EXPECT_FALSE(ArrowShown());
    EXPECT_TRUE(Manager().IsFinished());
    EXPECT_EQ(OnDiskState(), (Payload{4, true}));
    // The number is now 4, one past the last entry in the list of steps, so both calls must return
    // without using it as an index.
    Manager().ChangeOnboardingPosition({1.0f, 0.0f, 1.0f});
    Manager()._PlayNextOnboarding();
    EXPECT_TRUE(ShownSteps().empty());
}

struct FinishedCase
{
    const char* name;
    Payload saved;
};

class OnboardingFinishedTest : public OnboardingTest, public ::testing::WithParamInterface<FinishedCase>
{
};

// A saved {4, false} or {9, false} has the flag of a waiting tutorial, yet a resume must not turn
// it live: the step number is decisive.
TEST_P(OnboardingFinishedTest, AStepNumberAtOrPastTheEndShowsNothingAndIgnoresResumes)
{
    SaveState(GetParam().saved);
    Open();
    EXPECT_TRUE(ShownSteps().empty());
    EXPECT_FALSE(ArrowShown());
    EXPECT_FALSE(PanelShown());
    Manager()._PlayerNextStoppedOnboarding();
    Manager()._PlayNextOnboarding();
    EXPECT_TRUE(ShownSteps().empty());
    EXPECT_EQ(Manager().m_CurrentOnboardingState, GetParam().saved);
    EXPECT_EQ(OnDiskState(), GetParam().saved) << "a resume past the end writes nothing";
}

// 4 is the first number past steps 0 to 3; 9 covers a number well beyond the list.
INSTANTIATE_TEST_SUITE_P(PastTheEnd, OnboardingFinishedTest,
                         ::testing::Values(FinishedCase{"AtTheEndLive", {4, true}},
                                           FinishedCase{"AtTheEndWaiting", {4, false}},
                                           FinishedCase{"BeyondTheEndWaiting", {9, false}}),
                         [](const ::testing::TestParamInfo<FinishedCase>& p)
                         { return std::string(p.param.name); });

TEST_F(OnboardingTest, OnlyTheCurrentStepCompletes)
{
    Open();
    Step(2).SetActive(true); // a step the scene left shown
    // The walker really overlaps step 2 here, so it is the check for the current step that holds
    // it back, not a missing contact.
    MoveWalker(Step(2).GetTransform().GetPosition());
    EXPECT_EQ(Manager().m_CurrentOnboardingState, (Payload{0, true}));
    EXPECT_TRUE(Step(2).GetComponent<SphereCollider>()->IsEnabled()) << "the step stays armed";
    EXPECT_TRUE(TutorialEvents().empty());

    MoveWalker({0.0f, 0.0f, -10.0f});
    Reach(0);
    EXPECT_EQ(Manager().m_CurrentOnboardingState, (Payload{1, true}));
    // Completion switches the step's collider off, so a later touch cannot complete it again.
    EXPECT_FALSE(Step(0).GetComponent<SphereCollider>()->IsEnabled()) << "a step completes once";
}

TEST_F(OnboardingTest, AColliderWithoutThePlayerTagLeavesTheStepArmed)
{
    Open();
    Walker().SetTag("Untagged");
    MoveWalker(Step(0).GetTransform().GetPosition());
    EXPECT_EQ(ShownSteps(), std::vector<int>{0});
    EXPECT_TRUE(Step(0).GetComponent<SphereCollider>()->IsEnabled());
    Walker().SetTag("Player");
    // The walker already stands in step 0, and the trigger reacts to entering. It has to leave
    // first for Reach to count as a new entry.
    MoveWalker({0.0f, 0.0f, -10.0f});
    Reach(0);
    EXPECT_EQ(ShownSteps(), std::vector<int>{1});
}

// Step 3 is used because it alone stands above the ground, at y = 2. The position passed in has y
// = 0, so a result of (5, 2, 7) shows that only x and z were taken.
TEST_F(OnboardingTest, ChangeOnboardingPositionKeepsTheStepsHeight)
{
    SaveState({3, false});
    Open();
    Manager()._PlayerNextStoppedOnboarding();
    Manager().ChangeOnboardingPosition({5.0f, 0.0f, 7.0f});
    EXPECT_EQ(Step(3).GetTransform().GetPosition(), Vector3(5.0f, 2.0f, 7.0f));
}

// The arrow's turn about the vertical axis in degrees: 0 along +z, 90 along +x.
float Heading(const GameObject& arrow)
{
    const Vector3 forward = arrow.GetTransform().Forward();
    return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
}

TEST_F(OnboardingTest, TheArrowStandsOnTheBodyAndTurnsTowardTheStepAtMost500DegreesASecond)
{
    Open();
    // Six units from step 0, well outside the 1.3 at which the two spheres meet, so the step stays
    // live and the arrow keeps its target.
    MoveWalker({-6.0f, 0.0f, 5.0f}); // step 0 lies at +x from here
    GameObject& arrow = Arrow();
    // The frames run by MoveWalker have already turned the arrow, so it is set back to heading 0
    // before the single measured frame.
    arrow.GetTransform().SetRotation(Quaternion::Identity());
    World().Step();
    // At 60 frames a second this is about 8.3 degrees.
    EXPECT_NEAR(Heading(arrow), 500.0f * World().FrameDt(), 0.05f);
    EXPECT_EQ(arrow.GetTransform().GetPosition(), Vector3(-6.0f, 0.0f, 5.0f));
    // The full 90 degrees take 0.18 s at this speed, so the arrow has arrived and must not have
    // turned past the step.
    World().RunFor(0.3);
    EXPECT_NEAR(Heading(arrow), 90.0f, 0.05f);
}

TEST_F(OnboardingTest, AZeroLengthDirectionLeavesTheArrowAsItIs)
{
    Open();
    GameObject& arrow = Arrow();
    const Quaternion heading = Quaternion::Euler(0.0f, 40.0f, 0.0f);
    arrow.GetTransform().SetRotation(heading);
    // Both objects are moved before the next frame, so physics sees them 3 apart, beyond the 1.3
    // of their radii, and the step is not completed. The horizontal direction is then exactly
    // zero.
    Walker().GetTransform().SetPosition({0.0f, 0.0f, 5.0f}); // on step 0's own x and z ...
    Manager().m_OnboardingInteractions[0]->GetTransform().SetPosition({0.0f, 3.0f, 5.0f}); // ... below it
    World().Step();
    const Quaternion after = arrow.GetTransform().GetRotation();
    // Normalising a zero vector would put NaN into the rotation.
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z) &&
                std::isfinite(after.w));
    EXPECT_NEAR(Quaternion::Angle(after, heading), 0.0f, 1e-3f);
}

} // namespace
} // namespace tg::test
