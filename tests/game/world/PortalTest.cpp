/*
 * Checks three parts of the portal code, each with a fixture that loads a small scene and steps
 * one frame. The wood portal counts down wood and mountains, opens when no mountain is left and
 * completes the level once the player has stayed long enough; the portal zone completes it when
 * the linked purchase is finished; the opener pops in a hidden portal and remembers it. Wood is
 * chopped and zones are entered by direct calls, so no player has to walk. A completed level shows
 * as the LevelNumber preference going from 1 to 2.
 */
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/wood/LinkedUpgradeZone.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodPoint.h"
#include "game/world/PortalOpener.h"
#include "game/world/PortalZone.h"
#include "game/world/WoodPortal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "tests/game/GameTest.h"

#include <gtest/gtest.h>
#include <string>

namespace tg::test
{
namespace
{

using namespace tl;

// The wood portal of the test content's first level, with the mountains given before it in the
// scene (shipped Mountain templates, six points each) and its labels, arrow and marker.
class WoodPortalTest : public GameTest
{
protected:
    // The mountains' text goes in front of the portal object, so it must be empty or end in a
    // comma, as Mountain() makes it.
    void Open(const std::string& mountains)
    {
        Launch();
        LoadLevel(1);
        LoadSceneText(R"({"objects": [)" + mountains + R"(
            {"id": "portal", "name": "Wood Portal", "transform": {"position": [0, 0, 20]},
             "components": [{"type": "WoodPortal", "fields": {"m_WoodCountText": "@count",
               "m_OpenTextHolder": "@open", "m_WoodTextHolder": "@woodText", "m_ZoneUI": "@marker",
               "m_ArrowHolder": "@arrow"}}],
             "children": [
               {"id": "marker", "name": "Marker", "transform": {"scale": [2, 0.1, 2]}},
               {"id": "open", "name": "Open Text", "active": false},
               {"id": "woodText", "name": "Wood Text", "children": [
                 {"id": "count", "name": "Count", "components": [{"type": "Text"}]}]},
               {"id": "arrow", "name": "Arrow", "active": false}]}
        ]})");
        // After this frame the portal has counted its mountains and set its labels, which the
        // tests read straight away.
        World().Step();
    }
    // The id serves as the object's name too, which is how MountainNamed finds it. Passing false
    // for active places the mountain in the scene but leaves it out of the portal's count.
    static std::string Mountain(const char* id, float x, bool active = true)
    {
        return std::string(R"({"id": ")") + id + R"(", "template": "Mountain", "name": ")" + id +
               R"(", "active": )" + (active ? "true" : "false") + R"(, "transform": {"position": [)" +
               std::to_string(x) + R"(, 0, 0]}},)";
    }
    WoodPortal& Portal() { return *World()->Find("Wood Portal")->GetComponent<WoodPortal>(); }
    MountainBase& MountainNamed(const char* name)
    {
        return *World()->Find(name)->GetComponent<MountainBase>();
    }
    // Calls the chop on each point once, whether or not it was cut before, so a point chopped
    // earlier is reported a second time.
    static void ChopAll(MountainBase& mountain)
    {
        for (const Ref<WoodPoint>& point : mountain.m_AllWoodPoints)
            point->OnWoodChopped();
    }
    bool Shown(const Ref<GameObject>& object) { return object->ActiveSelf(); }
    bool OpenTextShown() { return Shown(Portal().m_OpenTextHolder); }
    bool ArrowShown() { return Shown(Portal().m_ArrowHolder); }
    bool WoodTextShown() { return Shown(Portal().m_WoodTextHolder); }
    std::string CountLabel() { return Portal().m_WoodCountText->GetText(); }
    Vector3 MarkerScale() { return World()->Find("Marker")->GetTransform().GetLocalScale(); }
};

TEST_F(WoodPortalTest, ASceneWithoutMountainsOpensItsPortalAtStart)
{
    Open("");
    EXPECT_TRUE(Portal().IsPortalUnlocked());
    EXPECT_EQ(CountLabel(), "0");
    EXPECT_TRUE(OpenTextShown());
    EXPECT_TRUE(ArrowShown());
    EXPECT_FALSE(WoodTextShown());
}

// Only the mountains active when the portal is enabled count: a lane's mountain not yet bought
// would otherwise hold the portal shut for good.
TEST_F(WoodPortalTest, OpensOnceEveryActiveMountainIsClearedAndCountsTheWoodOnTheWay)
{
    Open(Mountain("North", -6) + Mountain("South", 6) + Mountain("Lane", 12, false));
    EXPECT_EQ(Portal().MountainsLeft(), 2);
    // Two active mountains of six points each give 12; the inactive lane adds nothing.
    EXPECT_EQ(CountLabel(), "12");
    EXPECT_FALSE(Portal().IsPortalUnlocked());
    EXPECT_TRUE(WoodTextShown());

    MountainNamed("North").m_AllWoodPoints[0]->OnWoodChopped();
    EXPECT_EQ(CountLabel(), "11");
    ChopAll(MountainNamed("North"));
    // One single chop and then six more make 12 - 7 = 5, although South still has six uncut
    // points. The label counts chops, while MountainsLeft counts cleared mountains.
    EXPECT_EQ(CountLabel(), "5") << "the extra chop of a cut point still counts";
    EXPECT_EQ(Portal().MountainsLeft(), 1);
    EXPECT_FALSE(Portal().IsPortalUnlocked());

    ChopAll(MountainNamed("South"));
    EXPECT_TRUE(Portal().IsPortalUnlocked());
    EXPECT_TRUE(OpenTextShown());
    EXPECT_TRUE(ArrowShown());
    EXPECT_FALSE(WoodTextShown());
}

TEST_F(WoodPortalTest, APlayerWaitingInTheClosedPortalCompletesTheLevelHalfASecondAfterItOpens)
{
    Open(Mountain("North", -6));
    // Copied before the player enters, as the zone then enlarges the marker: a scale of 2 becomes
    // 2 × 1.25 = 2.5.
    const Vector3 initial = MarkerScale();
    Portal().BeginZoneInteraction();
    World().RunFor(1.0);
    EXPECT_NEAR(MarkerScale().x, initial.x * 1.25f, 1e-4f);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 1) << "a closed portal ends nothing";

    ChopAll(MountainNamed("North"));
    // The player has been inside for a second already, but the half second runs from the opening:
    // nothing at 0.45 s, complete at 0.55 s.
    World().RunFor(0.45);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 1);
    World().RunFor(0.1);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 2);
    EXPECT_EQ(Prefs().GetInt("ActiveScene", 1), 2);
    EXPECT_EQ(Prefs().GetInt("Portalled", 0), 1);

    // Out and in again while the next scene is still 4 s away: the level does not end twice.
    Portal().EndZoneInteraction();
    World().RunFor(0.4);
    EXPECT_NEAR(MarkerScale().x, initial.x, 1e-4f);
    Portal().BeginZoneInteraction();
    // Twice the delay, so a second completion would have had time to change the saved scene.
    World().RunFor(1.0);
    EXPECT_EQ(Prefs().GetInt("ActiveScene", 1), 2);
}

TEST_F(WoodPortalTest, LeavingBeforeTheDelayStartsTheCountAgainOnTheNextVisit)
{
    Open("");
    Portal().BeginZoneInteraction();
    World().RunFor(0.3);
    Portal().EndZoneInteraction();
    Portal().BeginZoneInteraction();
    // The two visits add up to 0.6 s, enough to complete the level if the time carried over. It is
    // complete only after 0.55 s of the second visit.
    World().RunFor(0.3);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 1);
    World().RunFor(0.25);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 2);
}

TEST_F(WoodPortalTest, ADisabledPortalHearsNoMountain)
{
    Open(Mountain("North", -6));
    // Disabled after the first frame, so the portal has already counted one mountain and six wood;
    // these values must then stay as they are through the chopping.
    Portal().SetEnabled(false);
    ChopAll(MountainNamed("North"));
    EXPECT_EQ(Portal().MountainsLeft(), 1);
    EXPECT_FALSE(Portal().IsPortalUnlocked());
    EXPECT_EQ(CountLabel(), "6");
}

// The portal zone of the coin purchase: the shipped linked zone, priced 100, one level to buy.
class PortalZoneTest : public GameTest
{
protected:
    // The upgrade starts at level 1 and its maximum is 2, so a single purchase of 100 finishes it.
    void SetUp() override
    {
        Launch();
        LoadLevel(1);
        LoadSceneText(R"({"objects": [
            {"id": "linked", "template": "LinkedUpgradeZone", "name": "Gate Purchase", "components": [
              {"type": "LinkedUpgradeZone", "fields": {"KEY_UPRGADE_ITEM_NAME": "GateLevel",
                "KEY_UPRGADE_ITEM_REMAINING_COST": "GateRest", "m_CostType": "Linear", "m_MaxLevel": 2,
                "m_BaseCost": 100}}]},
            {"id": "gate", "name": "Gate", "components": [{"type": "PortalZone", "fields": {"m_LinkedUpgadeZone": "@linked"}}]}
        ]})");
        World().Step();
        m_Linked = World()->Find("Gate Purchase")->GetComponent<LinkedUpgradeZone>();
    }
    LinkedUpgradeZone& Linked() { return *m_Linked; }
    // Sets the wallet to exactly this many coins, so a visit can pay no more than that. Three
    // seconds are enough for the payments made here, and ending the interaction lets the next call
    // begin a fresh visit.
    void Pay(int coins)
    {
        GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, coins);
        Linked().BeginZoneInteraction();
        World().RunFor(3.0);
        Linked().EndZoneInteraction();
    }
    Ref<LinkedUpgradeZone> m_Linked;
};

TEST_F(PortalZoneTest, FinishingTheLinkedPurchaseCompletesTheLevelAndPartOfItDoesNot)
{
    ASSERT_EQ(Linked().GetTotalCost(), 100);
    Pay(60);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 1) << "60 of 100 paid";
    // The first 60 stay credited between visits, so 40 more reach the price of 100 and raise the
    // upgrade to level 2.
    Pay(40);
    EXPECT_EQ(Linked().GetLevelOfUpgrade(), 2);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 2);
    EXPECT_EQ(Prefs().GetInt("ActiveScene", 1), 2);
    EXPECT_TRUE(GameManager::Instance->IsLevelComplete());
}

TEST_F(PortalZoneTest, ADisabledPortalZoneDoesNotEndTheLevel)
{
    World()->Find("Gate")->GetComponent<PortalZone>()->SetEnabled(false);
    ASSERT_EQ(Linked().GetTotalCost(), 100);
    Pay(100);
    // The purchase itself still goes through; only its effect on the level is gone with the zone
    // disabled.
    EXPECT_EQ(Linked().GetLevelOfUpgrade(), 2);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 1);
}

class PortalOpenerTest : public GameTest
{
protected:
    // Does not launch the game, so a test can call it after Launch() for a first run or after
    // Restart() for a later one.
    void Open()
    {
        LoadLevel(1);
        LoadSceneText(R"({"objects": [
            {"id": "portal", "name": "Opened Portal", "active": false, "transform": {"scale": [1, 1, 1]}},
            {"id": "opener", "name": "Opener", "components": [{"type": "PortalOpener", "fields": {"m_Portal": "@portal"}}]}
        ]})");
        World().Step();
    }
    // Reached through the opener's own reference, because the portal object starts inactive.
    GameObject& Portal() { return *PortalOpener::Instance->m_Portal; }
};

TEST_F(PortalOpenerTest, OpeningPopsThePortalInAndARestartShowsItAtOnce)
{
    Launch();
    Open();
    EXPECT_FALSE(Portal().ActiveSelf());
    PortalOpener::Instance->OpenPortal();
    EXPECT_TRUE(Portal().ActiveSelf());
    // The scale is 0 in the very call that activates the portal, before a frame has run, so it is
    // not seen at full size first. It reaches 1 within 0.35 s.
    EXPECT_EQ(Portal().GetTransform().GetLocalScale().x, 0.0f);
    World().RunFor(0.35);
    EXPECT_NEAR(Portal().GetTransform().GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(OnDisk().preferences->GetInt("Portal", 0), 1);

    Restart();
    Open();
    // OpenPortal is not called this time: the scene text has the portal inactive, so only the
    // saved Portal value can have shown it.
    EXPECT_TRUE(Portal().ActiveSelf());
}

} // namespace
} // namespace tg::test
