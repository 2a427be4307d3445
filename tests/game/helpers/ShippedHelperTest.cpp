#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/CustomerStall.h"
#include "game/helpers/AIHelper.h"
#include "game/helpers/HelperStates.h"
#include "game/upgrades/UpgradeItemUI.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodFinder.h"
#include "game/wood/WoodPoint.h"
#include "game/world/BaseMapBlock.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "tests/game/GameTest.h"
#include "tests/game/helpers/HelperYard.h"

#include <functional>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

class ShippedHelperTest : public GameTest
{
protected:
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        LoadLevel(1);
        World().Step();
    }

    AIHelper* Helper() { return World()->FindObjectOfType<AIHelper>(); }

    bool WalkUntil(const tl::Vector3& target, const std::function<bool()>& done)
    {
        return SteerPlayer(World(), World()->Find("Player")->GetTransform(), target, done, 15.0);
    }

    /// With coins enough (the zones on the way take their share), walks east onto the stall block's
    /// unlock trigger and stands there until the block is bought.
    bool BuyTheStallBlock()
    {
        GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 5000);
        auto* block = World()->Find("Stall Block")->GetComponent<BaseMapBlock>();
        const bool bought = WalkUntil(block->m_UnlockTrigger->GetTransform().GetPosition(),
                                      [&] { return block->HasBeenUnlocked(); });
        World().RunFor(0.5);
        return bought;
    }
};

// The first level's helper works the east stall, which comes with the stall block: none on a fresh
// install; once the player has walked east and bought the block, the stall makes its helper, which
// fetches the chainsaw mountain's loose wood; the next start restores the block and the helper.
TEST_F(ShippedHelperTest,
       TheFirstLevelsHelperComesWithTheStallBlockFetchesTheChainsawsWoodAndIsBackAtTheNextStart)
{
    World().RunFor(1.0);
    EXPECT_EQ(Helper(), nullptr);

    ASSERT_TRUE(BuyTheStallBlock());

    AIHelper* helper = Helper();
    ASSERT_NE(helper, nullptr);
    auto* stall = World()->Find("Helper Stall")->GetComponent<CustomerStall>();
    auto* chainsaw = World()->FindObjectOfType<ChopMachineController>();
    EXPECT_EQ(helper->GetCustomerStall(), stall);
    EXPECT_EQ(helper->m_WoodFinder.Get(), chainsaw->GetAssignedWoodFinder());
    EXPECT_TRUE(helper->m_AIAgent->IsOnNavMesh());

    auto* mountain = World()->Find("Mountain")->GetComponent<MountainBase>();
    mountain->m_AllWoodPoints.front()->OnWoodChopped();
    const tl::Ref<AIHelper> alive = helper;
    bool picked = false;
    for (int frame = 0; frame < 60 * 30 && !picked && alive; ++frame)
    {
        World().Step();
        picked = helper->CarriedCount() == 1;
    }
    EXPECT_TRUE(picked) << "the helper never reached the mountain's log";
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));

    // The block bought stays bought: the next start restores it, and the helper is there at once.
    Restart({false, ShippedContentFolder()});
    LoadLevel(1);
    World().RunFor(0.1);
    ASSERT_NE(Helper(), nullptr);
    EXPECT_EQ(World()->FindObjectsOfType<AIHelper>().size(), 1u);
    EXPECT_TRUE(Helper()->m_AIAgent->IsOnNavMesh());
    EXPECT_EQ(Helper()->GetCustomerStall(), World()->Find("Helper Stall")->GetComponent<CustomerStall>());
}

// The block's helper zone opens the helper shop; its rows raise the helper's speed and capacity.
TEST_F(ShippedHelperTest, TheStallBlocksHelperShopSellsTheHelpersSpeedAndCapacity)
{
    ASSERT_TRUE(BuyTheStallBlock());
    AIHelper* helper = Helper();
    ASSERT_NE(helper, nullptr);
    ASSERT_EQ(helper->GetMaxCapacity(), 3);
    ASSERT_FLOAT_EQ(helper->m_AIAgent->GetSpeed(), 3.75f);

    auto* panel = World()->Find("Helper Panel")->GetComponent<UpgradePanelManager>();
    const tl::Vector3 zone = World()->Find("Helper Upgrade Zone")->GetTransform().GetPosition();
    ASSERT_TRUE(WalkUntil(zone, [&] { return panel->m_PopupParent->ActiveSelf(); }));
    ASSERT_EQ(panel->m_ItemsInPanel.size(), 2u);
    for (const tl::Ref<UpgradeItemUI>& row : panel->m_ItemsInPanel)
    {
        const tl::Vector2 centre =
            row->CoinButton->GetGameObject().GetComponent<tl::UiRect>()->GetScreenRect().Center();
        World().TouchDown(centre);
        World().TouchUp(centre);
        World().Step();
    }
    EXPECT_EQ(helper->GetMaxCapacity(), 4);
    EXPECT_FLOAT_EQ(helper->m_AIAgent->GetSpeed(), 4.5f);
}

} // namespace
} // namespace tg::test
