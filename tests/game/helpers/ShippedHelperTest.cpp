#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/customers/CustomerStall.h"
#include "game/helpers/AIHelper.h"
#include "game/helpers/HelperStates.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodFinder.h"
#include "game/wood/WoodPoint.h"
#include "game/world/BaseMapBlock.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "tests/game/GameTest.h"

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
};

// The first level's helper works the east stall, which comes with the stall block: none on a fresh
// install; once the player has walked east and bought the block, the stall makes its helper, which
// fetches the chainsaw mountain's loose wood; the next start restores the block and the helper.
TEST_F(ShippedHelperTest, TheFirstLevelsHelperComesWithTheStallBlockFetchesTheChainsawsWoodAndIsBackAtTheNextStart)
{
    World().RunFor(1.0);
    EXPECT_EQ(Helper(), nullptr);

    GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 5000); // the zones on the way take their share
    // Walk east onto the block's unlock trigger and stand there until it is paid for.
    auto* block = World()->Find("Stall Block")->GetComponent<BaseMapBlock>();
    const tl::Vector3 trigger = block->m_UnlockTrigger->GetTransform().GetPosition();
    const tl::Transform& player = World()->Find("Player")->GetTransform();
    World().TouchDown({540.0f, 500.0f});
    for (int frame = 0; frame < 60 * 15 && !block->HasBeenUnlocked(); ++frame)
    {
        tl::Vector3 gap = trigger - player.GetPosition();
        gap.y = 0.0f;
        const tl::Vector3 way = gap.Magnitude() > 0.3f ? gap.Normalized() : tl::Vector3{};
        World().SetJoystick({way.x, way.z});
        World().Step();
    }
    World().SetJoystick({0.0f, 0.0f});
    World().TouchUp({540.0f, 500.0f});
    World().RunFor(0.5);
    ASSERT_TRUE(block->HasBeenUnlocked());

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

} // namespace
} // namespace tg::test
