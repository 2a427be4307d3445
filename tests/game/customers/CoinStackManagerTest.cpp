/*
 * Checks a stack whose coins fly to their places under a parent and fly away again when cleared,
 * in a small test world without a game level. The fixture wires one stack, and each test spawns
 * coins, lets the flights run and then compares the counter, the list and the positions. Spawning
 * raises the counter at once, while a coin's position is right only after its flight, hence the
 * runs of 0.6 s.
 */
#include "game/customers/CoinStackManager.h"

#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using tl::Vector3;

class CoinStackManagerTest : public ::testing::Test
{
protected:
    CoinStackManagerTest()
    {
        stack = &world.Add<CoinStackManager>("Coin Stack");
        stack->m_CoinTemplate = &world->CreateTemplate("Stacked Coin");
        stack->_CoinParent = &world.Create("Parent").GetTransform();
        // The parent stands off the origin so that local and world positions differ; a coin placed
        // in the wrong space would miss its expected place.
        stack->_CoinParent->SetPosition({2.0f, 0.0f, 0.0f});
        stack->m_UpwardsDelta = 0.2f;
        spawn = &world.Create("Spawn").GetTransform();
        spawn->SetPosition({0.0f, 1.0f, 5.0f});
        world.Step();
    }

    void Spawn(int coins)
    {
        for (int i = 0; i < coins; ++i)
            stack->SpawnAndMoveCoinInStack(*spawn);
    }

    tl::test::TestWorld world;
    CoinStackManager* stack = nullptr;
    tl::Transform* spawn = nullptr;
};

TEST_F(CoinStackManagerTest, CoinsLandOneAboveTheOtherUnderTheParent)
{
    Spawn(3);
    EXPECT_EQ(stack->m_StackCounter, 3);
    // Three coins at 0.2 each put the next place at 0.6, although no frame has run and the coins
    // have yet to land.
    EXPECT_EQ(stack->GetNextStackLocation(), Vector3(0.0f, 0.6f, 0.0f));
    world.RunFor(0.6);
    for (int i = 0; i < 3; ++i)
    {
        const tl::Transform& coin = *stack->m_ActiveCoinStack[i];
        EXPECT_LT(Vector3::Distance(coin.GetLocalPosition(), {0.0f, 0.2f * i, 0.0f}), 1e-4f) << "coin " << i;
        EXPECT_EQ(coin.GetParent(), stack->_CoinParent.Get());
    }
}

TEST_F(CoinStackManagerTest, ClearAllFliesEveryCoinAwayAndIgnoresASecondRequest)
{
    Spawn(3);
    world.RunFor(0.6);
    // Copied because the clear empties the stack's own list, and the coins are examined
    // afterwards.
    const std::vector<tl::Ref<tl::Transform>> coins = stack->m_ActiveCoinStack;
    const Vector3 end{-3.0f, 0.0f, 0.0f};
    stack->ClearAllCoinStack(end);
    stack->ClearUpto(1, {9.0f, 0.0f, 9.0f}); // ignored: a clear runs
    world.RunFor(0.7);
    EXPECT_FALSE(stack->IsClearing());
    EXPECT_EQ(stack->m_StackCounter, 0);
    EXPECT_TRUE(stack->m_ActiveCoinStack.empty());
    for (const tl::Ref<tl::Transform>& coin : coins)
    {
        EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
        EXPECT_EQ(coin->GetParent(), nullptr);
        EXPECT_LT(Vector3::Distance(coin->GetPosition(), end), 1e-4f);
    }
}

TEST_F(CoinStackManagerTest, ClearUptoThreeOnAStackOfTwoRemovesBothAndALaterClearRuns)
{
    Spawn(2);
    world.RunFor(0.6);
    stack->ClearUpto(3, {-3.0f, 0.0f, 0.0f});
    // The first coin is taken off within the call, 2 to 1. The second follows within 0.2 s, and
    // the missing third must end the clear instead of leaving it running.
    EXPECT_EQ(stack->m_StackCounter, 1);
    world.RunFor(0.2);
    EXPECT_EQ(stack->m_StackCounter, 0);
    EXPECT_FALSE(stack->IsClearing());
    Spawn(3);
    stack->ClearUpto(2, {-3.0f, 0.0f, 0.0f});
    world.RunFor(0.2);
    EXPECT_EQ(stack->m_StackCounter, 1);
    // A request for zero coins takes none, so the one left over stays.
    stack->ClearUpto(0, {-3.0f, 0.0f, 0.0f});
    world.RunFor(0.2);
    EXPECT_EQ(stack->m_StackCounter, 1);
}

} // namespace
} // namespace tg::test
