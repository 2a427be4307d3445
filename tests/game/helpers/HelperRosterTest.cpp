#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/CustomerStall.h"
#include "game/helpers/AIHelper.h"
#include "game/helpers/HelperStates.h"
#include "game/helpers/HelpersManager.h"
#include "game/helpers/HelperUpgradesChecker.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodPoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/ContentLibrary.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "tests/game/GameTest.h"
#include "tests/game/helpers/HelperYard.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

/// The shipped first level, on a fresh install: the helper roster at the south-east corner, hired
/// through the roster panel that its zone opens.
class HelperRosterTest : public GameTest
{
protected:
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        LoadLevel(1);
        World().Step();
    }

    HelpersManager& Roster() { return *World()->Find("Helper Roster")->GetComponent<HelpersManager>(); }
    std::vector<AIHelper*> Helpers() { return World()->FindObjectsOfType<AIHelper>(); }
    /// Whether the two spots (the roster's overlays) show; both or neither.
    bool SpotsShown()
    {
        const auto& spots = World()->Find("Helper Roster")->GetComponent<HelperUpgradesChecker>()->m_Layovers;
        EXPECT_EQ(spots.size(), 2u);
        EXPECT_TRUE(spots.at(0) && spots.at(1));
        EXPECT_EQ(spots.at(1)->ActiveSelf(), spots.at(0)->ActiveSelf());
        return spots.at(0)->ActiveSelf();
    }
    int UnlockLevel() { return GetUpgrades::Instance->GetHelperUnlockLevel(); }

    /// Walks into the roster zone until its panel opens.
    UpgradePanelManager& OpenThePanel()
    {
        auto* panel = World()->Find("Helper Roster Panel")->GetComponent<UpgradePanelManager>();
        const tl::Vector3 zone = World()->Find("Helper Roster Zone")->GetTransform().GetPosition();
        EXPECT_TRUE(SteerPlayer(World(), World()->Find("Player")->GetTransform(), zone,
                                [&] { return panel->m_PopupParent->ActiveSelf(); }, 15.0));
        return *panel;
    }
    /// Touches the hire row's coin button, as a thumb would.
    void TouchHire(UpgradePanelManager& panel)
    {
        UpgradeItemUI* hire = nullptr;
        for (const tl::Ref<UpgradeItemUI>& row : panel.m_ItemsInPanel)
            if (row && row->Upgradable() == Upgradable::HELPER_UNLOCK)
                hire = row.Get();
        ASSERT_NE(hire, nullptr) << "no HELPER_UNLOCK row in the roster panel";
        const tl::Vector2 centre =
            hire->CoinButton->GetGameObject().GetComponent<tl::UiRect>()->GetScreenRect().Center();
        World().TouchDown(centre);
        World().TouchUp(centre);
        World().Step();
    }
    /// Loose wood from the chainsaw's mountain, as chopping throws it.
    void ThrowWood(int points)
    {
        auto* mountain = World()->Find("Mountain")->GetComponent<MountainBase>();
        for (int i = 0; i < points && i < static_cast<int>(mountain->m_AllWoodPoints.size()); ++i)
            mountain->m_AllWoodPoints[static_cast<size_t>(i)]->OnWoodChopped();
    }
    /// The helper is bound, stands where it was made, and sets off for the wood within 3 s.
    void ExpectAtWork(const tl::Ref<AIHelper>& helper, const char* spawnPoint)
    {
        ASSERT_TRUE(helper);
        auto* stall = World()->Find("Wood Stall")->GetComponent<CustomerStall>();
        EXPECT_EQ(helper->GetCustomerStall(), stall);
        EXPECT_EQ(helper->m_WoodFinder.Get(), World()->FindObjectOfType<ChopMachineController>()->GetAssignedWoodFinder());
        EXPECT_TRUE(helper->m_AIAgent->IsOnNavMesh());
        tl::Vector3 gap = World()->Find(spawnPoint)->GetTransform().GetPosition() - helper->GetTransform().GetPosition();
        gap.y = 0.0f;
        EXPECT_LT(gap.Magnitude(), 0.5f) << spawnPoint;
        bool working = false;
        for (int frame = 0; frame < 60 * 3 && !working && helper; ++frame)
        {
            World().Step();
            working = helper->m_StateManager->GetCurrentHelperState() == HelperState::MOVE_TO_WOOD ||
                      helper->CarriedCount() > 0;
        }
        EXPECT_TRUE(working) << spawnPoint << ": the helper did not set off for the wood";
    }
};

// Level 1 (nothing hired): no extra helper and the two spots show. Each purchase through the panel
// brings its helper at once, bound to the wood stall and the chainsaw's wood, and it sets off; the
// third touch, at the highest level, buys nothing. The next start brings both back at once.
TEST_F(HelperRosterTest, EachHireThroughThePanelBringsItsHelperAtOnceAndItStartsWorking)
{
    World().RunFor(1.0);
    EXPECT_EQ(UnlockLevel(), 1);
    EXPECT_TRUE(Helpers().empty());
    EXPECT_TRUE(SpotsShown());

    GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 5000);
    ThrowWood(4);
    UpgradePanelManager& panel = OpenThePanel();
    ASSERT_TRUE(panel.m_PopupParent->ActiveSelf());

    TouchHire(panel);
    EXPECT_EQ(UnlockLevel(), 2);
    ASSERT_EQ(Helpers().size(), 1u);
    EXPECT_FALSE(SpotsShown());
    const tl::Ref<AIHelper> first = Roster().m_Helper1;
    EXPECT_FALSE(Roster().m_Helper2);
    ExpectAtWork(first, "Roster Helper 1 Spawn");

    ThrowWood(4);
    TouchHire(panel);
    EXPECT_EQ(UnlockLevel(), 3);
    ASSERT_EQ(Helpers().size(), 2u);
    EXPECT_EQ(Roster().m_Helper1.Get(), first.Get()) << "the first helper was made again";
    ExpectAtWork(Roster().m_Helper2, "Roster Helper 2 Spawn");

    const int coins = GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
    TouchHire(panel);
    EXPECT_EQ(UnlockLevel(), 3);
    EXPECT_EQ(Helpers().size(), 2u);
    EXPECT_EQ(GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS), coins);

    // An unlock event at level 3 makes nothing new.
    GetUpgrades::Instance->UpdateHelperUnlock();
    World().Step();
    EXPECT_EQ(Helpers().size(), 2u);

    Restart({false, ShippedContentFolder()});
    LoadLevel(1);
    World().Step();
    EXPECT_EQ(UnlockLevel(), 3);
    EXPECT_EQ(Helpers().size(), 2u);
    EXPECT_TRUE(Roster().m_Helper1 && Roster().m_Helper2);
    EXPECT_FALSE(SpotsShown());
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

// On scene start the saved unlock level decides: the extras of levels 2 and 3 come at once; a level
// past the content's highest (a save from elsewhere) makes none, and any level above 1 hides the spots.
TEST_F(HelperRosterTest, TheSavedUnlockLevelDecidesTheExtrasAtSceneStart)
{
    struct Case
    {
        int level;
        size_t helpers;
        bool spotsShown;
    };
    const Case cases[] = {{1, 0u, true}, {2, 1u, false}, {3, 2u, false}, {4, 0u, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        while (UnlockLevel() < c.level)
            GameSDK::Instance->UpgradeManager()->IncrementUpgradableLevel(Upgradable::HELPER_UNLOCK);
        Restart({false, ShippedContentFolder()});
        LoadLevel(1);
        World().Step();
        ASSERT_EQ(UnlockLevel(), c.level);
        EXPECT_EQ(Helpers().size(), c.helpers);
        EXPECT_EQ(SpotsShown(), c.spotsShown);
        for (AIHelper* helper : Helpers())
            EXPECT_NE(helper->GetCustomerStall(), nullptr);
    }
}

// A roster that would make helpers bound to nothing is refused when the content loads.
TEST_F(HelperRosterTest, ARosterWithoutItsStallOrWoodIsRefusedAtLoad)
{
    struct Case
    {
        const char* fields;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {R"("m_HelperTemplate": "template:WoodHelper", "m_Helper1SpawnPoint": "@a", "m_Helper2SpawnPoint": "@a")",
         "m_AssignedStall", "must name the stall"},
        {R"("m_HelperTemplate": "template:WoodHelper", "m_Helper1SpawnPoint": "@a", "m_Helper2SpawnPoint": "@a", "m_AssignedStall": "@stall")",
         "m_AssignedStall", "needs m_WoodFinder"},
        {R"("m_Helper1SpawnPoint": "@a", "m_Helper2SpawnPoint": "@a", "m_AssignedStall": "@stall", "m_WoodFinder": "@finder")",
         "m_HelperTemplate", "must name the helper template"},
        {R"("m_HelperTemplate": "template:WoodHelper", "m_Helper1SpawnPoint": "@a", "m_AssignedStall": "@stall", "m_WoodFinder": "@finder")",
         "m_Helper2SpawnPoint", "both spawn points"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fields);
        const std::string text = std::string(R"({"objects": [{"id": "a", "name": "A"},
            {"id": "finder", "name": "Finder", "components": [{"type": "WoodFinder"}]},
            {"id": "stall", "template": "CustomerStall", "name": "Bare Stall", "transform": {"position": [0, -30, 0]}},
            {"id": "roster", "name": "Bare Roster", "components": [{"type": "HelpersManager", "fields": {)") +
                                 c.fields + "}}]}]}";
        const tl::SceneLoadResult loaded = World()->GetSystem<tl::ContentLibrary>()->LoadSceneText(text, "roster.json");
        ASSERT_EQ(loaded.errors.size(), 1u);
        const std::string error = loaded.errors[0].ToString();
        EXPECT_NE(error.find(std::string("HelpersManager.") + c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
} // namespace tg::test
