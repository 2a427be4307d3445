/*
 * Takes the farm block and the plank block connected to it through restoring, buying and the debug
 * unlock, and checks what is left in the scene, the preferences, the analytics and the navigation
 * surface. The fixture loads the map without running a frame, so a test of a restored block writes
 * its saved flag first and then steps; the others step first and unlock afterwards. Purchases go
 * through StandAndPay, except in the last test, where joystick and touch bring the player to the
 * trigger.
 */
#include "game/onboarding/PurchaseTutorialsNew.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/services/Preferences.h"
#include "tests/game/world/MapScene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using tl::Vector3;

TEST_F(MapBlockTest, ABlockBoughtBeforeARestartIsShownAtOnceWithItsNeighboursTrigger)
{
    // The key is the block's unique id followed by Map. It must be set before the first frame, in
    // which the block restores itself.
    Prefs().SetInt("FarmMap", 1);
    World().Step();

    EXPECT_TRUE(Farm().HasBeenUnlocked());
    EXPECT_TRUE(Object("Farm Display").ActiveSelf());
    EXPECT_TRUE(Object("Farm Land").ActiveSelf());
    EXPECT_FALSE(Object("Farm Placeholder").ActiveSelf());
    EXPECT_FALSE(Object("Farm Trigger").ActiveSelf());
    EXPECT_FALSE(Object("Farm Marker").ActiveSelf());
    EXPECT_TRUE(Object("Plank Machine Trigger").ActiveSelf()) << "the connected block is ready";
    EXPECT_EQ(Object("Farm Crate").GetTransform().GetLocalScale(), Vector3::One()) << "no pop-in";
    EXPECT_EQ(Prefs().GetInt(MapManager::UNLOCKED_FARMS_COUNT_KEY, 0), 0) << "a restore is no purchase";
    EXPECT_TRUE(AnalyticsNames().empty());

    // The restored land is on the surface built at start.
    tl::NavMeshAgent& helper = Agent({3, 0, 0});
    World().Step();
    // The agent starts at z 0 on the first ground and aims for the middle of the farm's land, so
    // it can arrive only if the surface joins the two.
    ASSERT_TRUE(helper.SetDestination({3, 0, 15}));
    World().RunFor(6.0);
    EXPECT_TRUE(helper.HasArrived());
    EXPECT_NEAR(helper.GetTransform().GetPosition().z, 15.0f, 0.3f);
}

TEST_F(MapBlockTest, ARestoredBlockNeverShowsItsTriggerWhateverTheOrderOfRestoring)
{
    // SetUp has already opened the scene with the farm listed first; this launches again with the
    // order reversed.
    Open({"plank", "farm"}); // the plank block restores first, the farm then marks it ready
    Prefs().SetInt("FarmMap", 1);
    Prefs().SetInt("ConvertorMachine_PlankMap", 1);
    World().Step();
    EXPECT_TRUE(Plank().HasBeenUnlocked());
    EXPECT_FALSE(Object("Plank Machine Trigger").ActiveSelf());
    EXPECT_TRUE(Object("Plank Machine Land").ActiveSelf());
}

TEST_F(MapBlockTest, BuyingABlockPopsItInReadiesItsNeighbourAndRecordsThePurchase)
{
    World().Step();
    int readied = 0;
    // Counts how often the plank block announces that it is ready; buying the farm must cause
    // exactly one call.
    Plank().OnMapBlockReadyForUnlock.Add(this, [&](IMapBlock&) { ++readied; });
    SetBalance(500);
    StandAndPay(Farm());

    EXPECT_TRUE(Object("Farm Display").ActiveSelf());
    EXPECT_TRUE(Object("Farm Land").ActiveSelf());
    EXPECT_FALSE(Object("Farm Placeholder").ActiveSelf());
    EXPECT_FALSE(Object("Farm Trigger").ActiveSelf()) << "the trigger hides itself";
    EXPECT_FALSE(Object("Farm Marker").ActiveSelf());
    EXPECT_TRUE(Object("Plank Machine Trigger").ActiveSelf());
    EXPECT_EQ(readied, 1);
    EXPECT_FALSE(Plank().HasBeenUnlocked());

    // The crate's tween is sampled three times: below 0.3 after one frame, above 1 about 0.15 s
    // later, and exactly 1 after another 0.2 s.
    tl::Transform& crate = Object("Farm Crate").GetTransform();
    EXPECT_LT(crate.GetLocalScale().x, 0.3f) << "one frame into the pop-in from zero";
    World().RunFor(0.15);
    EXPECT_GT(crate.GetLocalScale().x, 1.0f) << "back-out overshoots";
    World().RunFor(0.2);
    EXPECT_EQ(crate.GetLocalScale(), Vector3::One());

    EXPECT_EQ(OnDisk().preferences->GetInt("FarmMap", 0), 1);
    EXPECT_EQ(OnDisk().preferences->GetInt(MapManager::UNLOCKED_FARMS_COUNT_KEY, 0), 1);
    EXPECT_EQ(AnalyticsNames(), std::vector<std::string>{"Zone_ Farm"});
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kPlankMachineKey, 0), 0);

    // The farm took its price out of the first 500, so the wallet is filled again for the second
    // purchase.
    SetBalance(500);
    StandAndPay(Plank());
    World().Step();
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kPlankMachineKey, 0), 1)
        << "the plank machine's block teaches the purchase tutorial's last lesson";
    EXPECT_EQ(Prefs().GetInt(MapManager::UNLOCKED_FARMS_COUNT_KEY, 0), 2);
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"Zone_ Farm", "Zone_ ConvertorMachine_Plank"}));
}

TEST_F(MapBlockTest, AnAgentWalksOntoABlockBoughtDuringPlay)
{
    World().Step();
    // The agent is placed before the purchase, so its arrival shows that the surface grew under an
    // agent already standing on it.
    tl::NavMeshAgent& helper = Agent({3, 0, 0});
    World().Step();
    ASSERT_TRUE(helper.IsOnNavMesh());

    SetBalance(500);
    StandAndPay(Farm());
    ASSERT_TRUE(Farm().HasBeenUnlocked());
    ASSERT_TRUE(helper.SetDestination({3, 0, 15}));
    World().RunFor(6.0);
    EXPECT_TRUE(helper.HasArrived());
    EXPECT_NEAR(helper.GetTransform().GetPosition().z, 15.0f, 0.3f)
        << "the surface took in the new land at once";
}

TEST_F(MapBlockTest, TheDebugControlUnlocksEveryBlockAndRecordsEach)
{
    World().Step();
    Object("Map").GetComponent<MapManager>()->DebugUnlockAllSurface();
    World().Step();
    EXPECT_TRUE(Farm().HasBeenUnlocked());
    EXPECT_TRUE(Plank().HasBeenUnlocked());
    EXPECT_FALSE(Object("Plank Machine Trigger").ActiveSelf());
    // Unlike a restore, which leaves this count at 0, the debug unlock counts both blocks although
    // no coins were paid.
    EXPECT_EQ(Prefs().GetInt(MapManager::UNLOCKED_FARMS_COUNT_KEY, 0), 2);
}

// End to end, through the input only: the joystick walks the player into the farm's trigger, where
// it pays while it walks through; the land bought, it walks on onto it.
TEST_F(MapBlockTest, ThePlayerWalksOntoTheUnlockZoneWithTheJoystickAndPaysTheBlock)
{
    World().Step();
    SetBalance(150);
    World().TouchDown({540.0f, 400.0f});
    // The stick stays fully north for all 3.5 s (1 + 1 + 1.5), so the payment has to run while the
    // player is moving through the trigger.
    World().SetJoystick({0.0f, 1.0f});
    World().RunFor(1.0);
    const tl::Transform& player = Object("Player").GetTransform();
    EXPECT_GT(player.GetPosition().z, 5.0f) << "in the trigger";
    EXPECT_LT(player.GetPosition().z, 10.0f) << "still on the first ground";
    EXPECT_EQ(Balance(), 150) << "not before the start delay";

    World().RunFor(1.0);
    EXPECT_TRUE(Farm().HasBeenUnlocked());
    // The farm costs 100, so 150 - 100 leaves 50.
    EXPECT_EQ(Balance(), 50);
    EXPECT_EQ(OnDisk().preferences->GetInt("FarmMap", 0), 1);
    EXPECT_FALSE(Object("Farm Trigger").ActiveSelf());

    World().RunFor(1.5);
    EXPECT_GT(player.GetPosition().z, 12.0f) << "walked on onto the bought land";
    EXPECT_LT(player.GetPosition().z, 20.0f);
    World().SetJoystick({0.0f, 0.0f});
    World().TouchUp({540.0f, 400.0f});
}

} // namespace
} // namespace tg::test
