/*
 * Plays whole rides in a simulated scene: board the machine, cut points, drive into the stopper,
 * pick up the logs, and wait while the rain regrows what was cut. One test body serves the fixture
 * yards and the shipped levels, because a RideCase supplies the scene, the upgrade, the cutting
 * routine and the way off. The cutting routines hold the stick until a position or a number of cut
 * points is reached. Those holds have time limits, so a machine that gets stuck ends in a failed
 * expectation instead of a hang.
 */
#include "game/upgrades/GetUpgrades.h"
#include "game/wood/MachineType.h"
#include "game/wood/MountainBase.h"
#include "platform/core/GameObject.h"
#include "tests/game/wood/WoodScene.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tg::test
{
namespace
{

/// How a test rides one machine type: cuts at least one point, then drives into the stopper.
struct RideCase
{
    // Picks the scene file and also becomes the test's name suffix, so it must be unique within
    // its suite and hold only letters, digits and underscores.
    const char* yard;
    MachineType type;
    // Must be the upgrade that this scene's mountain reads for its chop time, or raising it would
    // leave the time unchanged.
    Upgradable power;
    std::function<void(WoodScene&)> cut;
    // Stick direction that leads back to the stopper: down after a climb, left for the scraper
    // that moved out to the right.
    tl::Vector2 getOff;
};

float BodyHeight(WoodScene& scene)
{
    return scene.Controller().m_MachineTransform->GetPosition().y;
}

void ClimbThroughTheColumn(WoodScene& scene)
{
    // Stops at height 19.9 even if points still stand, since the caller needs only one cut point.
    scene.Drive(
        {0.0f, 1.0f}, [&] { return scene.ChoppedPoints() == 6 || BodyHeight(scene) >= 19.9f; }, 20.0);
}

void ThrowAxesAtTwoPoints(WoodScene& scene)
{
    // A point starts with health 2 and falls at the second axe hit, so the machine halts at each
    // height. Drive has centred the stick by then, and the 1.2 s pass with the machine left to
    // throw.
    for (const float height : {8.0f, 10.0f})
    {
        scene.Drive(
            {0.0f, 1.0f}, [&] { return BodyHeight(scene) >= height; }, 5.0);
        scene.World().RunFor(1.2);
    }
}

void ScrapeTheColumn(WoodScene& scene)
{
    tl::test::TestWorld& world = scene.World();
    world.TouchDown({540.0f, 400.0f});
    // Measured in local space, so the limit of 6 is relative to the machine's parent and holds
    // wherever the scene places it.
    scene.Drive(
        {1.0f, 0.0f}, [&] { return scene.Controller().m_MachineTransform->GetLocalPosition().x >= 6.0f; },
        5.0);
    // Each pass lets go, runs 1.6 s for the stroke and presses again. Eight passes are the upper
    // bound; the loop ends early once all six points are cut.
    for (int stroke = 0; stroke < 8 && scene.ChoppedPoints() < 6; ++stroke)
    {
        world.TouchUp({540.0f, 400.0f});
        world.RunFor(1.6);
        world.TouchDown({540.0f, 400.0f});
        // One frame lets the press register before the next pass releases it.
        world.Step();
    }
}

void SwingTheSawThroughTheColumn(WoodScene& scene)
{
    tl::Transform& target = *scene.Controller().m_IKMachineTarget;
    // Across from the machine, wherever it stands.
    const float machineX = scene.Controller().GetGameObject().GetTransform().GetPosition().x;
    // Measures from the x read once before the drive, so only the target's own movement counts.
    // With the machine at x = 30, the target goes out to 37, climbs there, and comes back to 32.
    const auto across = [&] { return target.GetPosition().x - machineX; };
    scene.Drive(
        {1.0f, 0.0f}, [&] { return across() >= 7.0f; }, 5.0);
    scene.Drive(
        {0.0f, 1.0f}, [&] { return scene.ChoppedPoints() == 6 || target.GetPosition().y >= 18.5f; }, 20.0);
    scene.Drive(
        {-1.0f, 0.0f}, [&] { return across() <= 2.0f; }, 20.0);
}

// Holds no state: each test builds its own WoodScene, so upgrades and cut points cannot carry over
// between cases.
class MachineRide : public ::testing::TestWithParam<RideCase>
{
};

TEST_P(MachineRide, CutPointsThrowLogsThePlayerPicksUpAfterGettingOffAndTheRainRegrowsEveryStump)
{
    const RideCase& ride = GetParam();
    WoodScene scene(ride.yard);
    // The mountain makes its points as it starts, so frames must run before the list can be
    // counted.
    scene.World().RunFor(0.2);
    ASSERT_EQ(scene.Mountain().m_AllWoodPoints.size(), 6u);

    ASSERT_TRUE(scene.Board());
    EXPECT_TRUE(scene.Riding());
    EXPECT_FALSE(scene.Player().CanPickup);

    ride.cut(scene);
    // Read before getting off, because the rain brings this number back to 0 while the mountain's
    // own count stays.
    const int cut = scene.ChoppedPoints();
    ASSERT_GT(cut, 0) << "the ride cut nothing";
    EXPECT_EQ(scene.Mountain().m_WoodChoppedCount, cut);

    ASSERT_TRUE(scene.GetOff(ride.getOff));
    EXPECT_TRUE(scene.Player().CanPickup);
    EXPECT_TRUE(scene.Weather().IsRaining());
    EXPECT_TRUE(scene.Weather().m_Rain->ActiveSelf());

    // Each cut throws one log, so six cut points must add exactly six to the player's stack.
    EXPECT_EQ(scene.PickUpLooseWood(), cut);
    EXPECT_FALSE(scene.Finder().IsWoodAvailable());

    // Rain lasts 4.5 s from getting off, so 5 s more is enough however quickly the logs were
    // collected.
    scene.World().RunFor(5.0);
    EXPECT_FALSE(scene.Weather().IsRaining());
    EXPECT_FALSE(scene.Weather().m_Rain->ActiveSelf());
    EXPECT_EQ(scene.ChoppedPoints(), 0);
    for (const tl::Ref<WoodPoint>& point : scene.Mountain().m_AllWoodPoints)
        EXPECT_TRUE(point->IsWoodAvailable && point->m_SingleModel->ActiveSelf());
    EXPECT_EQ(scene.Mountain().m_WoodChoppedCount, cut) << "regrowth keeps the count";
}

TEST_P(MachineRide, TheChopTimeFallsWithThePowerLevelOfTheMountainsMachine)
{
    const RideCase& ride = GetParam();
    float previous = 0.0f;
    for (int level = 1; level <= 3; ++level)
    {
        WoodScene scene(ride.yard);
        // Set before the first frame, because the mountain computes its chop time as it starts.
        // That is also why each level gets a new scene.
        scene.SetLevel(ride.power, level);
        scene.World().RunFor(0.1);
        const MountainBase& mountain = scene.Mountain();
        // A maximum of 2.0 with a delta of 0.5, for example, gives 1.5, 1.0 and 0.5 for levels 1
        // to 3.
        const float expected =
            mountain.m_MaxWoodChopTime - mountain.m_WoodChopTimeDelta * static_cast<float>(level);
        EXPECT_FLOAT_EQ(mountain.GetMaxWoodChopTime(),
                        expected > 0.0f ? expected : MountainBase::kShortestChopTime);
        if (level > 1)
        {
            // The comparison is strict, so a scene's numbers may reach the shortest chop time at
            // level 3 but not already at level 2.
            EXPECT_LT(mountain.GetMaxWoodChopTime(), previous);
        }
        previous = mountain.GetMaxWoodChopTime();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, MachineRide,
    ::testing::Values(
        RideCase{"ChainsawYard",
                 MachineType::CHAINSAW,
                 Upgradable::MACHINE_POWER,
                 ClimbThroughTheColumn,
                 {0.0f, -1.0f}},
        RideCase{"AxeYard", MachineType::AXE, Upgradable::AXE_POWER, ThrowAxesAtTwoPoints, {0.0f, -1.0f}},
        RideCase{
            "ScraperYard", MachineType::SCRAPER, Upgradable::SCRAPER_POWER, ScrapeTheColumn, {-1.0f, 0.0f}},
        RideCase{"BucketSawYard",
                 MachineType::BUCKET_SAW,
                 Upgradable::SAW_POWER,
                 SwingTheSawThroughTheColumn,
                 {0.0f, -1.0f}}),
    [](const ::testing::TestParamInfo<RideCase>& param) { return std::string(param.param.yard); });

// The shipped levels' first machines, as a player finds them at the start: each reaches its mountain.
INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, MachineRide,
    ::testing::Values(
        RideCase{"Level2", MachineType::AXE, Upgradable::AXE_POWER, ThrowAxesAtTwoPoints, {0.0f, -1.0f}},
        RideCase{"Level3",
                 MachineType::BUCKET_SAW,
                 Upgradable::SAW_POWER,
                 SwingTheSawThroughTheColumn,
                 {0.0f, -1.0f}},
        RideCase{"Level4", MachineType::SCRAPER, Upgradable::SCRAPER_POWER, ScrapeTheColumn, {-1.0f, 0.0f}},
        RideCase{"Level5",
                 MachineType::CHAINSAW,
                 Upgradable::MACHINE_POWER,
                 ClimbThroughTheColumn,
                 {0.0f, -1.0f}}),
    [](const ::testing::TestParamInfo<RideCase>& param) { return std::string(param.param.yard); });

// A bucket saw boarded before its delayed start-up has run (the player on its zone as its block
// opens) keeps its arm's target: the saw follows the stick for the whole ride.
TEST(BucketSawStart, AMachineBoardedInItsFirstMomentsKeepsFollowingTheStick)
{
    WoodScene scene("BucketSawYard");
    // A single frame, so the delayed start-up is still pending when the ride begins. Walking to
    // the zone would take too long.
    scene.World().Step();
    scene.Controller().StartChoppingMachine();
    scene.World().RunFor(0.5);
    ASSERT_TRUE(scene.Riding());
    const tl::Transform& target = *scene.Controller().m_IKMachineTarget;
    EXPECT_TRUE(target.GetGameObject().ActiveSelf());

    // The saw itself is measured, not the target, since the target could move while the arm stays
    // behind.
    const tl::Transform& saw = scene.Controller().m_Machine->GetTransform();
    const float before = saw.GetPosition().y;
    // The condition is never true, so the stick is held up for the full second.
    scene.Drive(
        {0.0f, 1.0f}, [] { return false; }, 1.0);
    EXPECT_GT(saw.GetPosition().y, before + 1.0f) << "the arm no longer follows its target";
}

// The axe's lane stands behind its first mountain: axes fly past the points already cut and hit it.
TEST(ShippedLaneRide, TheAxeReachesItsLaneMountainBehindTheFirst)
{
    WoodScene scene("Level2");
    // Written before any frame runs, so the lane finds itself bought when it starts.
    scene.Prefs().SetInt("Level1MountainLaneLane 1", 1); // the lane bought
    scene.World().RunFor(0.5);
    const MountainBase& lane = *scene.Object("Lane 1 Mountain").GetComponent<MountainBase>();
    ASSERT_TRUE(lane.GetGameObject().ActiveInHierarchy());
    ASSERT_TRUE(scene.Board());
    for (const float height : {8.0f, 10.0f, 12.0f})
    {
        scene.Drive(
            {0.0f, 1.0f}, [&] { return BodyHeight(scene) >= height; }, 5.0);
        scene.World().RunFor(1.2);
    }
    // Returns to heights already visited on the climb, where the near points have taken hits, so
    // that later axes can pass through to the lane's mountain.
    for (const float height : {10.0f, 8.0f})
    {
        scene.Drive(
            {0.0f, -1.0f}, [&] { return BodyHeight(scene) <= height; }, 5.0);
        scene.World().RunFor(1.2);
    }
    EXPECT_GT(scene.Mountain().m_WoodChoppedCount, 0);
    EXPECT_GT(lane.m_WoodChoppedCount, 0) << "the lane's mountain is out of the axes' reach";
}

} // namespace
} // namespace tg::test
