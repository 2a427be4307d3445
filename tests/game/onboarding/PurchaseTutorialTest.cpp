/*
 * Drives the two watchers that let a waiting tutorial go on, by setting the coin balance and
 * raising the events of a lane, a machine or a helper being bought. A test opens the scene with
 * its watcher, changes the balance or raises an event, and runs the world for a few tenths of a
 * second, since the balance is looked at as time passes. The outcome is read from the tutorial's
 * waiting state, the active objects, the watcher's flags and the stored keys.
 */
#include "game/onboarding/PurchaseTutorial.h"

#include "game/core/CameraManager.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/onboarding/PurchaseTutorialsNew.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/game/onboarding/OnboardingScene.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;
using Payload = OnboardingManager::Payload;

// Default Cam is the one camera that starts active, so Live() tells which camera the manager has
// switched to. The text ends with a comma because more objects are spliced in after it.
constexpr const char* kCameras = R"(
    {"id": "defaultCam", "name": "Default Cam", "components": [{"type": "VirtualCamera"}]},
    {"id": "portalCam", "name": "Portal Cam", "active": false, "components": [{"type": "VirtualCamera"}]},
    {"id": "helperCam", "name": "Helper Cam", "active": false, "components": [{"type": "VirtualCamera"}]},
    {"id": "cameraManager", "name": "Camera Manager", "components": [{"type": "CameraManager", "fields": {
        "m_Configs": [{"VCam": "@defaultCam", "Camera": "DefaultCamera"},
                      {"VCam": "@portalCam", "Camera": "PortalCamera"},
                      {"VCam": "@helperCam", "Camera": "HelperUpgradeCamera"}]}}]},)";

/// The tutorial with the cameras and one watcher: the first purchase's (two offers, hidden) or the
/// later lessons' (two pointers, hidden).
class PurchaseTest : public OnboardingTest
{
protected:
    void OpenFirstPurchase(bool restart = false)
    {
        Open(restart, std::string(kCameras) + R"(
            {"id": "offer1", "name": "Offer 1", "active": false},
            {"id": "offer2", "name": "Offer 2", "active": false},
            {"id": "firstPurchase", "name": "First Purchase", "components": [{"type": "PurchaseTutorial",
                "fields": {"m_FirstPurchaseObjects": ["@offer1", "@offer2"]}}]},)");
    }
    void OpenLessons(bool restart = false)
    {
        Open(restart, std::string(kCameras) + R"(
            {"id": "arrowHelper", "name": "Arrow Helper", "active": false},
            {"id": "arrowMachine", "name": "Arrow Machine", "active": false},
            {"id": "lessons", "name": "Lessons", "components": [{"type": "PurchaseTutorialsNew",
                "fields": {"m_ArrowHelper": "@arrowHelper", "m_ArrowMachine": "@arrowMachine"}}]},)");
    }
    void SetCoins(int coins)
    {
        GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, coins);
    }
    PurchaseTutorial* FirstPurchase() { return World()->FindObjectOfType<PurchaseTutorial>(); }
    PurchaseTutorialsNew* Lessons() { return World()->FindObjectOfType<PurchaseTutorialsNew>(); }
    // The lookup passes over inactive objects, so a hit means the object is shown.
    bool OffersShown() { return World()->Find("Offer 1") != nullptr && World()->Find("Offer 2") != nullptr; }
    bool Live(const char* camera) { return World()->Find(camera) != nullptr; }
    GetUpgrades& Hub() { return *GetUpgrades::Instance; }
    /// Brings the tutorial to its STOP step and past it: waiting at step 3.
    void WalkToTheStop()
    {
        Reach(0);
        Reach(1);
        // Step 1 continues after a delay, so time has to pass before step 2 can be reached.
        World().RunFor(1.0);
        Reach(2);
        // A failed assertion here ends this helper, not the test that called it.
        ASSERT_TRUE(Manager().IsWaiting());
    }
};

struct ThresholdCase
{
    int coins;
    bool resumes;
};

class FirstPurchaseThresholdTest : public PurchaseTest, public ::testing::WithParamInterface<ThresholdCase>
{
};

// The limit itself is not enough: 15 and 20 coins leave the tutorial waiting with the offers
// hidden, 21 resumes it.
TEST_P(FirstPurchaseThresholdTest, TheBalanceMustBeAbove20)
{
    // The record puts the tutorial at step 3 and waiting, so the case needs no walking.
    SaveState({3, false});
    OpenFirstPurchase();
    SetCoins(GetParam().coins);
    World().RunFor(0.2);
    EXPECT_EQ(OffersShown(), GetParam().resumes);
    EXPECT_EQ(Manager().IsWaiting(), !GetParam().resumes);
    EXPECT_EQ(FirstPurchase()->m_HasMoney, GetParam().resumes);
}

INSTANTIATE_TEST_SUITE_P(Balances, FirstPurchaseThresholdTest,
                         ::testing::Values(ThresholdCase{15, false}, ThresholdCase{20, false},
                                           ThresholdCase{21, true}));

// Coins earned before the tutorial reaches its stop: the watcher keeps asking until the resume
// takes, instead of counting the threshold passed and leaving the tutorial waiting for good.
TEST_F(PurchaseTest, AResumeBeforeTheStopIsAskedAgainOnceTheTutorialWaits)
{
    OpenFirstPurchase();
    // 25 is above the limit of 20, but the tutorial is still running at step 0 and has nothing to
    // resume. The offers appear all the same, while m_HasMoney stays false so that the watcher
    // asks again.
    SetCoins(25);
    World().RunFor(0.4);
    EXPECT_TRUE(OffersShown());
    EXPECT_FALSE(FirstPurchase()->m_HasMoney);
    EXPECT_EQ(Manager().m_CurrentOnboardingState, (Payload{0, true}));

    // The balance is not touched again: the same 25 coins must now resume the tutorial.
    WalkToTheStop();
    World().RunFor(0.2);
    EXPECT_EQ(Manager().m_CurrentOnboardingState, (Payload{3, true}));
    EXPECT_TRUE(FirstPurchase()->m_HasMoney);
}

TEST_F(PurchaseTest, TheFirstLaneStoresBothKeysAndShowsThePortalCameraASecondLater)
{
    SaveState({3, false});
    OpenFirstPurchase();
    MountainUpgradeGroundButton::PurchasedRowFromGroundEvent.Raise(); // a lane bought from the ground
    EXPECT_FALSE(FirstPurchase()->m_CheckForMoney);
    // 0.9 s lies just before the camera's one-second delay runs out, and the 0.2 s after it carry
    // the clock to 1.1 s, past it.
    World().RunFor(0.9);
    EXPECT_EQ(OnDisk().preferences->GetInt(PurchaseTutorial::kPurchaseTutKey, 0), 1);
    EXPECT_EQ(OnDisk().preferences->GetInt(PurchaseTutorial::kPurchasedKey, 0), 1);
    EXPECT_FALSE(Live("Portal Cam"));
    World().RunFor(0.2);
    EXPECT_TRUE(Live("Portal Cam"));
    EXPECT_FALSE(Live("Default Cam"));
    World().RunFor(2.0);
    EXPECT_TRUE(Live("Default Cam"));
    EXPECT_FALSE(Live("Portal Cam"));

    FirstPurchase()->_PurchasedFirstLane();
    EXPECT_FALSE(FirstPurchase()->IsInvoking("EnablePortalCameraNow")) << "a second lane does nothing here";
    // 100 coins are far above the limit, so a tutorial still waiting shows that the balance is no
    // longer acted on.
    SetCoins(100);
    World().RunFor(0.3);
    EXPECT_TRUE(Manager().IsWaiting()) << "no longer watching the balance";
}

TEST_F(PurchaseTest, AfterTheFirstPurchaseTheWatcherShowsTheOffersAndRemovesItself)
{
    OpenFirstPurchase();
    FirstPurchase()->_PurchasedFirstLane();
    // The restart keeps what the first launch stored, so the watcher finds the purchase already
    // made.
    OpenFirstPurchase(/*restart=*/true);
    EXPECT_TRUE(OffersShown());
    EXPECT_EQ(FirstPurchase(), nullptr);
}

struct LessonCase
{
    const char* name;
    std::vector<const char*> learnt; ///< Keys stored before the launch.
    int threshold;
    const char* pointer; ///< Shown when the lesson resumes the tutorial; null for none.
};

class LessonThresholdTest : public PurchaseTest, public ::testing::WithParamInterface<LessonCase>
{
};

TEST_P(LessonThresholdTest, EachLessonResumesStrictlyAboveItsThreshold)
{
    const LessonCase& c = GetParam();
    // The keys need a launched game to be written to; the scene is then opened as a restart, which
    // finds them.
    Launch();
    for (const char* key : c.learnt)
        Prefs().SetInt(key, 1);
    SaveState({3, false});
    OpenLessons(/*restart=*/true);
    // The balance first sits on the threshold and then one above it: in the machine lesson 30
    // keeps waiting and 31 resumes.
    SetCoins(c.threshold);
    World().RunFor(0.3);
    EXPECT_TRUE(Manager().IsWaiting()) << "exactly the threshold";
    EXPECT_FALSE(Live("Arrow Helper") || Live("Arrow Machine"));
    SetCoins(c.threshold + 1);
    World().RunFor(0.2);
    EXPECT_FALSE(Manager().IsWaiting());
    EXPECT_TRUE(Lessons()->m_HasMoney);
    // The null check comes first because a std::string cannot be built from a null pointer.
    EXPECT_EQ(Live("Arrow Helper"), c.pointer != nullptr && std::string(c.pointer) == "Arrow Helper");
    EXPECT_EQ(Live("Arrow Machine"), c.pointer != nullptr && std::string(c.pointer) == "Arrow Machine");
}

// The stored keys pick the lesson: none gives the machine at 30 coins, the machine's key the
// helper at 50, and both keys the plank machine at 300.
INSTANTIATE_TEST_SUITE_P(
    Lessons, LessonThresholdTest,
    ::testing::Values(LessonCase{"Machine", {}, 30, "Arrow Machine"},
                      LessonCase{"Helper", {PurchaseTutorialsNew::kMachineKey}, 50, "Arrow Helper"},
                      LessonCase{"PlankMachine",
                                 {PurchaseTutorialsNew::kMachineKey, PurchaseTutorialsNew::kHelperKey},
                                 300,
                                 nullptr}),
    [](const ::testing::TestParamInfo<LessonCase>& p) { return std::string(p.param.name); });

TEST_F(PurchaseTest, TheMachineLessonLearntEarlyShowsTheHelperCameraWhenThePanelCloses)
{
    OpenLessons();
    UpgradePanelManager::OnUIPanelClosedEvent.Raise();
    EXPECT_FALSE(Live("Helper Cam")) << "no lesson learnt yet";
    // 10 coins are below the lowest threshold, so the lesson is learnt through the upgrade and not
    // through the balance.
    SetCoins(10);
    Hub().UpdateMachineRange(MachineType::CHAINSAW);
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kMachineKey, 0), 1);
    EXPECT_FALSE(Live("Arrow Machine"));
    EXPECT_TRUE(Lessons()->m_CheckForHelpers);
    EXPECT_FALSE(Lessons()->m_CheckForMachine);

    UpgradePanelManager::OnUIPanelClosedEvent.Raise();
    EXPECT_TRUE(Live("Helper Cam"));
    World().RunFor(2.1);
    EXPECT_TRUE(Live("Default Cam"));
    UpgradePanelManager::OnUIPanelClosedEvent.Raise();
    EXPECT_FALSE(Live("Helper Cam")) << "only the first closing after the lesson";
}

TEST_F(PurchaseTest, ALessonLearntOutOfTurnIsSkippedWhenItsTurnComes)
{
    OpenLessons();
    // The helper lesson is learnt while the machine lesson has its turn: its key is stored at
    // once, but the turn stays where it is.
    Hub().UpdateHelperCapacity(HelperType::Helper_2);
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kHelperKey, 0), 1);
    EXPECT_TRUE(Lessons()->m_CheckForMachine);
    Hub().UpdateMachineRange(MachineType::AXE);
    // With the helper's key already stored, the turn goes from the machine straight to the plank
    // machine.
    EXPECT_TRUE(Lessons()->m_CheckForPlankMachine);
    EXPECT_FALSE(Lessons()->m_CheckForHelpers);

    Lessons()->OnPlankMacineUnlocked();
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kPlankMachineKey, 0), 1);
    World().Step();
    EXPECT_EQ(Lessons(), nullptr) << "all three learnt: the watcher removes itself";
}

size_t Subscriptions(GetUpgrades& hub)
{
    // One sum over three hub events and the panels' static event, so a live watcher shows as four
    // more.
    return hub.OnMachineRangeUpgradeEvent.Count() + hub.OnHelperUpgradeSpeedEvent.Count() +
           hub.OnHelperUpgradeCapacityEvent.Count() + UpgradePanelManager::OnUIPanelClosedEvent.Count();
}

// The watchers' handlers end with them: once gone, raising the hub's events or the panels' static
// event reaches nothing and learns nothing.
TEST_F(PurchaseTest, AWatcherGoneWithItsSceneLeavesNoSubscriptionBehind)
{
    Open();
    const size_t before = Subscriptions(Hub());
    const size_t panelsBefore = UpgradePanelManager::OnUIPanelClosedEvent.Count();
    World().Add<PurchaseTutorialsNew>("Watcher");
    World().Step();
    EXPECT_EQ(Subscriptions(Hub()), before + 4);

    // Loading another level takes the watcher away with its scene. The static event outlives both,
    // so a handler left on it would keep its count above the first reading.
    LoadLevel(2);
    World().Step();
    EXPECT_EQ(UpgradePanelManager::OnUIPanelClosedEvent.Count(), panelsBefore);
    UpgradePanelManager::OnUIPanelClosedEvent.Raise();
    ASSERT_TRUE(GetUpgrades::Instance);
    // With a live watcher the machine upgrade stores its key, so a 0 below means no handler ran.
    GetUpgrades::Instance->UpdateMachineRange(MachineType::CHAINSAW);
    GetUpgrades::Instance->UpdateHelperSpeed(HelperType::Helper_1);
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kMachineKey, 0), 0);
    EXPECT_EQ(Prefs().GetInt(PurchaseTutorialsNew::kHelperKey, 0), 0);
}

} // namespace
} // namespace tg::test
