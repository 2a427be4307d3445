/*
 * Runs the game on its shipped content and checks the first level's map blocks. The fixture
 * launches and loads level 1 before the body of a test runs, so the tests begin in a loaded world.
 * One compares the blocks in the scene with the manager's list, one goes to level 2 and back, and
 * one plays a purchase through touch and joystick input.
 */
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/world/BaseMapBlock.h"
#include "game/world/MapManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/Preferences.h"
#include "tests/game/GameTest.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

class ShippedMapTest : public GameTest
{
protected:
    void SetUp() override
    {
        Launch({false, ShippedContentFolder()});
        LoadLevel(1);
    }
};

// A block left out of the manager's list would never be restored after a restart.
TEST_F(ShippedMapTest, TheFirstLevelsManagerListsEveryBlockAndSomeAreReadyOnAFreshInstall)
{
    auto* manager = World()->FindObjectOfType<MapManager>();
    ASSERT_NE(manager, nullptr);
    // The true asks for inactive blocks too, so a block that is switched off is still checked
    // against the list.
    const std::vector<BaseMapBlock*> blocks = World()->FindObjectsOfType<BaseMapBlock>(true);
    ASSERT_GE(blocks.size(), 2u);
    int ready = 0;
    for (BaseMapBlock* block : blocks)
    {
        const auto listed = std::find_if(manager->m_MapBlocks.begin(), manager->m_MapBlocks.end(),
                                         [&](const tl::Ref<IMapBlock>& b) { return b.Get() == block; });
        EXPECT_NE(listed, manager->m_MapBlocks.end()) << block->UniqueId();
        // Fatal, because the trigger is dereferenced further down: a missing one ends the test
        // instead of crashing it.
        ASSERT_TRUE(block->m_UnlockTrigger) << block->UniqueId();
        ASSERT_TRUE(block->m_UnlockSystem) << block->UniqueId();
        EXPECT_FALSE(block->m_SurfaceCollider->ActiveSelf())
            << block->UniqueId() << ": locked land is no ground";
        ready += block->m_UnlockTrigger->ActiveSelf() ? 1 : 0;
    }
    EXPECT_GE(ready, 1);
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

// The levels come round again in one run: the same file's block ids are no duplicates of themselves.
TEST_F(ShippedMapTest, TheFirstLevelLoadsAgainInTheSameRun)
{
    LoadLevel(2);
    LoadLevel(1);
    EXPECT_EQ(ActiveSceneName(), "Level1");
    EXPECT_GE(World()->FindObjectsOfType<BaseMapBlock>(true).size(), 2u);
    EXPECT_FALSE(World().LogContains("is also the m_UniqueId", tl::LogLevel::Error));
}

TEST_F(ShippedMapTest, WalkingNorthWithCoinsBuysTheFarmAndWalksOntoIt)
{
    World().Step();
    GameSDK::Instance->CurrencyManager()->SetCurrencyCount(Currencies::COINS, 100);
    World().TouchDown({540.0f, 500.0f});
    World().SetJoystick({0.0f, 1.0f});
    // These five seconds have to cover the walk to the block, the payment and the walk onto the
    // new land, since the stick is released right after.
    World().RunFor(5.0);
    World().SetJoystick({0.0f, 0.0f});
    World().TouchUp({540.0f, 500.0f});
    World().Step();
    EXPECT_EQ(OnDisk().preferences->GetInt("FarmMap", 0), 1);
    // Starting from 100 and ending at 0 means the farm took exactly the hundred coins.
    EXPECT_EQ(GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS), 0);
    EXPECT_GT(World()->Find("Player")->GetTransform().GetPosition().z, 16.0f) << "on the farm's land";
}

} // namespace
} // namespace tg::test
