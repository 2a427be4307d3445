/*
 * Rides the chopping machines of small test yards and checks boarding, movement limits, sawing,
 * axe throwing, upgrade levels and the tutorial hand-over on getting off. Each test makes its own
 * WoodScene, sets levels and options, runs a few frames so that the components start, and then
 * boards. From there it drives with joystick and touch, or places the machine directly, and reads
 * the controller's state and the transform returned by Body. Checks on a running chainsaw leave
 * room for its shake and for one frame of travel.
 */
#include "game/onboarding/OnboardingManager.h"
#include "game/upgrades/Upgradable.h"
#include "game/wood/Axe.h"
#include "game/wood/AxePool.h"
#include "game/wood/MachineStopper.h"
#include "platform/core/GameObject.h"
#include "platform/media/Rope.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "tests/game/wood/WoodScene.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

/// How far the running chainsaw's shake moves the whole machine.
constexpr float kShake = 0.1f;

// The transform that moves during a ride. Its position is what the tests compare with heights and
// limits, in world or in local space depending on the rule under test.
tl::Transform& Body(WoodScene& scene)
{
    return *scene.Controller().m_MachineTransform;
}

TEST(ChopMachineZone, BoardsAtOnceAndAfterGettingOffOnlyWhenTheCoolDownIsOver)
{
    WoodScene scene("ChainsawYard");
    scene.World().RunFor(0.2);
    ASSERT_TRUE(scene.Board());
    // The machine rests at height 2 and is lifted by 4, so it should hover at 6, give or take the
    // shake.
    EXPECT_NEAR(Body(scene).GetPosition().y, 2.0f + 4.0f, kShake) << "a chainsaw rises 4";
    EXPECT_TRUE(scene.Controller().m_MachineStopper->m_IsMachineActive);
    EXPECT_TRUE(scene.Controller().m_ChoppingVCam->ActiveSelf());

    ASSERT_TRUE(scene.GetOff({0.0f, -1.0f}));
    EXPECT_NEAR(Body(scene).GetPosition().y, 2.0f, kShake) << "back at rest";
    EXPECT_FALSE(scene.Controller().m_ChoppingVCam->ActiveSelf());
    EXPECT_TRUE(scene.Zone().m_CameOffMachine);

    // Straight back in: the cool-down holds the boarding until it ends, then it boards by itself.
    const tl::Vector3 zone = scene.Zone().GetTransform().GetPosition();
    ASSERT_TRUE(scene.WalkTo(zone, 3.0, 0.5f));
    // The player already stands in the zone, as the next check shows, yet is not riding: the wait
    // comes from the cool-down and not from a missed entry.
    EXPECT_FALSE(scene.Riding());
    EXPECT_TRUE(scene.Zone().m_IsPlayerAvailable);
    // No input is given here, so the boarding has to come from the zone itself, within 1.6 s.
    EXPECT_TRUE(scene.RunUntil([&] { return scene.Riding(); }, 1.6));
}

TEST(ChopMachineController, TouchingWoodSlowsTheMachineAndCuttingBringsFullSpeedBackWithinFourTenths)
{
    WoodScene scene("ChainsawYard");
    // Round speeds that lie far apart, so that the slowed and the full state cannot be mistaken
    // for each other.
    scene.Controller().m_MoveSpeed = 10.0f;
    scene.Controller().m_SlowedDownSpeed = 2.0f;
    scene.Mountain().m_MaxWoodChopTime = 2.1f; // 2 s at power level 1
    scene.World().RunFor(0.2);
    // One tall point alone, so that the saw stays in it while it slows down and saws.
    WoodPoint& point = scene.Point(0);
    point.m_BoxCollider->SetSize({0.9f, 7.0f, 2.1f});
    // The other colliders are switched off so that no neighbour is touched and slows the machine
    // again once point 0 is cut.
    for (int i = 1; i < 6; ++i)
        scene.Point(i).m_BoxCollider->SetEnabled(false);
    ASSERT_TRUE(scene.Board());
    ChopMachineController& controller = scene.Controller();

    // Starts at full speed by hand, so the slow-down covers the whole way from 10 to 2.
    controller.m_CurrentSpeed = 10.0f;
    scene.World().SetJoystick({0.0f, 1.0f});
    ASSERT_TRUE(scene.RunUntil([&] { return point.m_IsChopping; }, 3.0));
    // The change takes at most 0.4 s, so the exact target must be reached by then. The point needs
    // about 2 s to cut, which keeps the machine in the wood during this check.
    scene.World().RunFor(0.4);
    EXPECT_FLOAT_EQ(controller.m_CurrentSpeed, 2.0f);

    // The point turns inactive when it is cut through, and from then on the speed climbs back to
    // 10.
    ASSERT_TRUE(scene.RunUntil([&] { return !point.IsActive(); }, 3.0));
    scene.World().RunFor(0.4);
    EXPECT_FLOAT_EQ(controller.m_CurrentSpeed, 10.0f);
    scene.World().SetJoystick({0.0f, 0.0f});
}

TEST(ChopMachineController, ARopeMachineStaysBetweenOneAndTwentyAndWindsTheRopeOnlyPastTwenty)
{
    WoodScene scene("ChainsawYard");
    scene.World().RunFor(0.2);
    ASSERT_TRUE(scene.Board());
    ChopMachineController& controller = scene.Controller();
    // The distance covered in one frame. A limit may be overrun or missed by that much, so the
    // height checks allow for it.
    const float step = controller.m_MoveSpeed * scene.World().FrameDt();

    // The condition is never true, so the machine is pushed upwards for the whole 8 seconds and
    // must be held by the limit.
    scene.Drive(
        {0.0f, 1.0f}, [] { return false; }, 8.0);
    EXPECT_GE(Body(scene).GetPosition().y, 20.0f - step - kShake);
    EXPECT_LT(Body(scene).GetPosition().y, 20.0f + step + kShake);
    EXPECT_LE(controller.m_Rope->GetRestLength(), 20.0f);
    // The rope is shortened a little per frame while the machine is above 20. Hovering at the
    // limit may take off less than two frames' worth, so a rope that kept winding would fail here.
    EXPECT_GT(controller.m_Rope->GetRestLength(),
              20.0f - controller.m_RopeLengthChanger * scene.World().FrameDt() * 2);

    // The stopper zone is closed before the way down, where the machine has to get to its lower
    // limit at height 1.
    controller.m_MachineStopper->CloseMachineStopperZone();
    scene.Drive(
        {0.0f, -1.0f}, [] { return false; }, 8.0);
    EXPECT_GT(Body(scene).GetPosition().y, 1.0f - step - kShake);
    EXPECT_LE(Body(scene).GetPosition().y, 1.0f + kShake);
    // Below 20 the rope is back to at least its length of 20, so nothing wound in near the top is
    // left over.
    EXPECT_GE(controller.m_Rope->GetRestLength(), 20.0f);
}

TEST(ChopMachineController, PointsStillUnderTheSawWhenTheRideEndsStopBeingSawn)
{
    WoodScene scene("ChainsawYard");
    // Makes the cut last about 5 s, long enough for the ride to end while the point is still being
    // sawn.
    scene.Mountain().m_MaxWoodChopTime = 5.1f;
    scene.World().RunFor(0.2);
    ASSERT_TRUE(scene.Board());
    WoodPoint& lowest = scene.Point(0);
    scene.Drive(
        {0.0f, 1.0f}, [&] { return lowest.m_IsChopping; }, 5.0);
    ASSERT_TRUE(lowest.m_IsChopping);

    scene.Zone()._StopChopping();
    EXPECT_FALSE(lowest.m_IsChopping);
    // 6 s is longer than the full cut would take, so a point that is still active shows that the
    // sawing really ended.
    scene.World().RunFor(6.0);
    EXPECT_TRUE(lowest.IsActive());
    // Sawing had lowered the target speed. It must be back at the normal speed, or the next ride
    // would start slowed down.
    EXPECT_FLOAT_EQ(scene.Controller().m_SpeedTarget, scene.Controller().m_MoveSpeed);
}

TEST(ChopMachineController, TheTrackControlKeepsTheShaftAndTheBandsAndLeavesSettledTurnsAlone)
{
    WoodScene scene("ChainsawYard");
    // Chosen before the first frames, so the controller starts with the track control.
    scene.Controller().m_UseNewControls = true;
    scene.World().RunFor(0.2);
    ASSERT_TRUE(scene.Board());
    ChopMachineController& controller = scene.Controller();
    tl::Transform& body = Body(scene);

    // In the shaft: no sideways move.
    body.SetLocalPosition({2.43f, 12.0f, 0.0f});
    scene.Drive(
        {1.0f, 0.0f}, [] { return false; }, 0.5);
    EXPECT_NEAR(body.GetLocalPosition().x, 2.43f, 1e-3f);

    // Right of x 6 in the bottom band: no climb, the machine settles at height 2 turned 90.
    body.SetLocalPosition({10.0f, 3.0f, 0.0f});
    scene.Drive(
        {0.0f, 1.0f}, [] { return false; }, 0.5);
    EXPECT_NEAR(body.GetLocalPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(body.GetLocalEulerAngles().z, 90.0f, 0.01f);

    // Settled in the top band turned -90 (read back as 270): nothing restarts frame after frame.
    body.SetLocalPosition({10.0f, 27.5f, 0.0f});
    body.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    // Two frames for the controller to take in the new pose before tweens count as a fault.
    scene.World().RunFrames(2);
    for (int frame = 0; frame < 10; ++frame)
    {
        scene.World().Step();
        // Comparing -90 with the 270 read back as plain numbers would find a difference every
        // frame and start the turn again and again. The rotation is looked up by its id, other
        // movement by the transform.
        EXPECT_FALSE(tl::Tweens::IsTweening(ChopMachineController::kMachineRotId));
        EXPECT_FALSE(tl::Tweens::IsTweening(body));
    }
    EXPECT_FALSE(controller.m_CanMovingVertically);
}

TEST(ChopMachineController, TheScraperWaitsForATouchStrikesOnReleaseAndStopsAtItsRangeLimit)
{
    WoodScene scene("ScraperYard");
    // The range level is set before the controller starts, and level 3 gives a sideways limit of
    // 14. The limiter object is placed at the same x, so the visible mark and the rule agree.
    scene.SetLevel(Upgradable::sCRAPER_RANGE, 3);
    scene.World().RunFor(0.2);
    ChopMachineController& controller = scene.Controller();
    EXPECT_FLOAT_EQ(controller.m_ScraperXAxisLimit, 14.0f);
    EXPECT_FLOAT_EQ(controller.m_ScraperMaxLimiter->GetLocalPosition().x, 14.0f);
    ASSERT_TRUE(scene.Board());
    tl::Transform& body = Body(scene);

    const float restX = body.GetLocalPosition().x;
    scene.Drive(
        {1.0f, 0.0f}, [] { return false; }, 0.5);
    // The joystick alone does not move the scraper; a touch has to come first in the ride.
    EXPECT_FLOAT_EQ(body.GetLocalPosition().x, restX) << "no touch yet this ride";

    scene.World().TouchDown({540.0f, 400.0f});
    scene.Drive(
        {1.0f, 0.0f}, [] { return false; }, 4.0);
    // The scraper may overrun the limit by its last step, so it ends at 14 or slightly beyond it.
    EXPECT_GE(body.GetLocalPosition().x, 14.0f);
    EXPECT_LT(body.GetLocalPosition().x, 14.2f);

    // Letting go starts the stroke: the scraper drops below its travel height of 22 and sideways
    // movement is locked.
    scene.World().TouchUp({540.0f, 400.0f});
    scene.World().RunFor(0.2);
    EXPECT_FALSE(controller.m_CanMoveScraper);
    EXPECT_LT(body.GetLocalPosition().y, 22.0f);
    const float struckAt = body.GetLocalPosition().x;
    // Touch and joystick are both active again during the stroke, so it is the lock that keeps x
    // at `struckAt`.
    scene.World().TouchDown({540.0f, 400.0f});
    scene.Drive(
        {-1.0f, 0.0f}, [] { return false; }, 1.0);
    EXPECT_FLOAT_EQ(body.GetLocalPosition().x, struckAt) << "no sideways move while striking";
    // Once the stroke is over the lock opens and the scraper is back at 22.
    EXPECT_TRUE(scene.RunUntil([&] { return controller.m_CanMoveScraper; }, 0.6));
    EXPECT_NEAR(body.GetLocalPosition().y, 22.0f, 1e-3f);
}

TEST(ChopMachineController, AStrokeOrATurnUnderWayEndsWithTheRideAndTheMachineRestsWhereItStarted)
{
    WoodScene scene("ScraperYard");
    scene.World().RunFor(0.2);
    // Taken before boarding, because the ride itself moves the machine and the end must bring it
    // back to this pose.
    const tl::Vector3 rest = Body(scene).GetPosition();
    const tl::Quaternion restRotation = Body(scene).GetLocalRotation();
    ASSERT_TRUE(scene.Board());
    scene.World().TouchDown({540.0f, 400.0f});
    // One frame between press and release, so that the touch is seen as held before it ends.
    scene.World().Step();
    scene.World().TouchUp({540.0f, 400.0f});
    scene.World().RunFor(0.3);
    ASSERT_FALSE(scene.Controller().m_CanMoveScraper);
    // A turn started by hand under the controller's own rotation id. If the end of the ride did
    // not stop it, it would go on to 90 degrees and spoil the resting rotation.
    tl::Tweens::LocalRotate(Body(scene), {0.0f, 0.0f, 90.0f}, 0.2f)
        .SetId(ChopMachineController::kMachineRotId);

    scene.Zone()._StopChopping();
    // 2 s is well beyond the 0.2 s turn, so a tween that survived would have shown its effect by
    // now.
    scene.World().RunFor(2.0);
    EXPECT_LT(tl::Vector3::Distance(Body(scene).GetPosition(), rest), 1e-3f);
    EXPECT_EQ(Body(scene).GetLocalRotation(), restRotation);
    // The stroke was cut off halfway, so the lock it set must be lifted, or the scraper could not
    // move on the next ride.
    EXPECT_TRUE(scene.Controller().m_CanMoveScraper);
}

// One axe range level with the number of axes needed to cut point 0 and the damage the last of
// them still carries afterwards.
struct AxeCase
{
    int range;
    int axesToCut;
    int damageLeft;
};

class AxeThrower : public ::testing::TestWithParam<AxeCase>
{
};

// Throws axes one at a time at point 0 until it is cut, then looks at the axe that flew furthest.
// The throw timer counts up to the interval, so the test sets it by hand: a large negative value
// holds throws back, and the full interval releases one in the next frame.
TEST_P(AxeThrower, ThrowsEveryHalfSecondAndEachAxeDealsItsRangeLevelInHits)
{
    const AxeCase& c = GetParam();
    WoodScene scene("AxeYard");
    scene.SetLevel(Upgradable::AXE_RANGE, c.range);
    scene.World().RunFor(0.2);
    ASSERT_TRUE(scene.Board());
    scene.Controller().m_AxeThrowTimer = -100.0f; // no throws on the way up
    EXPECT_EQ(scene.Controller().m_AxeDamage, c.range);
    scene.Drive(
        {0.0f, 1.0f}, [&] { return Body(scene).GetPosition().y >= 8.0f; }, 3.0);

    WoodPoint& point = scene.Point(0);
    int thrown = 0;
    Axe* last = nullptr;
    // The limit of 4 lies above the highest expected count of 2, so a point that cannot be cut
    // ends in a failed check and not in an endless loop.
    for (; thrown < 4 && point.IsActive(); ++thrown)
    {
        // One throw now, then none until this axe has flown to the point.
        scene.Controller().m_AxeThrowTimer = ChopMachineController::kAxeThrowInterval;
        scene.World().Step();
        scene.Controller().m_AxeThrowTimer = -100.0f;
        scene.World().RunFor(ChopMachineController::kAxeThrowDelay + 0.6);
        // Searched afresh after each throw. Pooled axes are reused, so the one wanted is the
        // active axe with the greatest x, the furthest along its flight.
        last = nullptr;
        for (const tl::Ref<Axe>& axe : AxePool::Instance->m_WoodPool.Items())
            if (axe->GetGameObject().ActiveSelf() &&
                (last == nullptr ||
                 axe->GetTransform().GetPosition().x > last->GetTransform().GetPosition().x))
                last = axe.Get();
    }
    EXPECT_FALSE(point.IsActive());
    EXPECT_EQ(thrown, c.axesToCut);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_Damage, c.damageLeft);
    // An axe without damage left stays active but stands still, which is why the search above can
    // still find it.
    EXPECT_EQ(last->m_CanMove, c.damageLeft > 0) << "an axe with damage left flies on";
}

// Point 0 takes two hits. At range 1 an axe deals one, so two axes are needed and nothing is left.
// At range 2 one axe is used up exactly. At range 3 one axe cuts it and keeps 3 - 2 = 1.
INSTANTIATE_TEST_SUITE_P(RangeLevels, AxeThrower,
                         ::testing::Values(AxeCase{1, 2, 0}, AxeCase{2, 1, 0}, AxeCase{3, 1, 1}));

// The variant index is the level minus 1, held at the last variant: level 2 picks index 1, and
// level 5 would ask for index 4 but gets 1 as well.
TEST(ChopMachineController, ASawRangeBeyondTheArmVariantsSelectsTheLastOne)
{
    const struct
    {
        int level;
        size_t variant;
    } cases[] = {{1, 0}, {2, 1}, {5, 1}};
    for (const auto& c : cases)
    {
        // A new scene per case, so the variant is chosen from the level at start and nothing is
        // carried over from the previous case.
        WoodScene scene("BucketSawYard");
        scene.SetLevel(Upgradable::SAW_RANGE, c.level);
        scene.World().RunFor(0.3);
        ChopMachineController& controller = scene.Controller();
        for (size_t i = 0; i < controller.m_IKMachineHolders.size(); ++i)
            EXPECT_EQ(controller.m_IKMachineHolders[i]->ActiveSelf(), i == c.variant) << "level " << c.level;
        // Machine, arm target and saw come from three parallel lists and must share one index,
        // otherwise the controller would drive parts of a hidden arm.
        EXPECT_EQ(controller.m_Machine.Get(), controller.m_MachinesToSelect[c.variant].Get());
        EXPECT_EQ(controller.m_IKMachineTarget.Get(), controller.m_IKMachinesToSelect[c.variant].Get());
        EXPECT_EQ(controller.m_SawToRotate.Get(), controller.m_SawsToSelect[c.variant].Get());
    }
}

TEST(ChopMachineController, TheChainsawModelGrowsWithTheRangeLevel)
{
    WoodScene scene("ChainsawYard");
    scene.SetLevel(Upgradable::MACHINE_RANGE, 3);
    scene.World().RunFor(0.2);
    const Machine& machine = *scene.Controller().m_Machine;
    // The level adds the same amount to each axis: at level 3 the model is its initial scale plus
    // three times the increment.
    const tl::Vector3 expected =
        machine.m_MachineInitialScale + tl::Vector3::One() * (machine.m_SizeIncrementDelta * 3);
    EXPECT_LT(tl::Vector3::Distance(machine.m_ChainsawUpgradableModel->GetLocalScale(), expected), 1e-4f);
}

/// The level's tutorial waiting for a resume, its current step at (5, 2, 7).
struct WaitingTutorial
{
    // Builds the manager with a single hidden step. The tests create it before their first frames,
    // so it starts together with the rest of the scene.
    explicit WaitingTutorial(WoodScene& scene)
    {
        tl::GameObject& object = scene.World().Create("Onboarding");
        step = &scene.World().Create("Step");
        step->GetTransform().SetPosition({5.0f, 2.0f, 7.0f});
        step->SetActive(false);
        manager = &object.AddComponent<OnboardingManager>();
        manager->m_OnboardingInteractions = {step};
    }
    // Puts the manager on step 0 with its interaction off, the state that getting off may resume.
    // The tests call it after the first frames, so it replaces whatever the start has set.
    void Stop() { manager->m_CurrentOnboardingState = {0, false}; }
    tl::GameObject* step = nullptr;
    OnboardingManager* manager = nullptr;
};

TEST(ChopMachineController, GettingOffBeforeAnyWoodWasPickedResumesTheTutorialAtTheNearestLog)
{
    WoodScene scene("ChainsawYard");
    WaitingTutorial tutorial(scene);
    scene.World().RunFor(0.2);
    tutorial.Stop();
    ASSERT_TRUE(scene.Board());
    // Cuts the point directly, without sawing, and then waits out the fall so that the finder has
    // a loose log to offer.
    scene.Point(0).OnWoodChopped();
    scene.World().RunFor(WoodFinder::kFallDelay + 0.5);
    ASSERT_TRUE(scene.Finder().IsWoodAvailable());
    ASSERT_TRUE(scene.GetOff({0.0f, -1.0f}));

    EXPECT_TRUE(tutorial.manager->m_CurrentOnboardingState.InteractionStatus);
    EXPECT_TRUE(tutorial.step->ActiveSelf());
    // The nearest log is measured from the controller, not from the player or the step.
    const tl::Vector3 log = scene.Finder()
                                .GetClosestItemFromStash(scene.Controller().GetTransform())
                                ->GetTransform()
                                .GetPosition();
    const tl::Vector3 moved = tutorial.step->GetTransform().GetPosition();
    EXPECT_NEAR(moved.x, log.x, 0.05f);
    EXPECT_NEAR(moved.z, log.z, 0.05f);
    // The step moves to the log in x and z but keeps its own height of 2.
    EXPECT_FLOAT_EQ(moved.y, 2.0f);
}

TEST(ChopMachineController, GettingOffWithNoLooseWoodResumesTheTutorialAndLeavesItsStepWhereItIs)
{
    WoodScene scene("ChainsawYard");
    WaitingTutorial tutorial(scene);
    scene.World().RunFor(0.2);
    tutorial.Stop();
    ASSERT_TRUE(scene.Board());
    ASSERT_TRUE(scene.GetOff({0.0f, -1.0f}));

    EXPECT_TRUE(tutorial.manager->m_CurrentOnboardingState.InteractionStatus);
    EXPECT_TRUE(tutorial.step->ActiveSelf());
    // With no log to point at, the step is shown where it was placed; a resume must not depend on
    // finding wood.
    EXPECT_EQ(tutorial.step->GetTransform().GetPosition(), tl::Vector3(5.0f, 2.0f, 7.0f));
}

TEST(ChopMachineController, OnceWoodHasBeenPickedUpGettingOffLeavesTheTutorialWaiting)
{
    WoodScene scene("ChainsawYard");
    WaitingTutorial tutorial(scene);
    scene.World().RunFor(0.2);
    tutorial.Stop();
    // Marks the first pick-up as done before the ride, which is the one difference from the test
    // above: the same way off now leaves the tutorial stopped and its step hidden.
    scene.Prefs().SetInt(ChopMachineController::kWoodPickTutKey, 1);
    ASSERT_TRUE(scene.Board());
    ASSERT_TRUE(scene.GetOff({0.0f, -1.0f}));
    EXPECT_FALSE(tutorial.manager->m_CurrentOnboardingState.InteractionStatus);
    EXPECT_FALSE(tutorial.step->ActiveSelf());
}

} // namespace
} // namespace tg::test
