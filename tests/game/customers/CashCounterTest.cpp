#include "game/customers/CashCounter.h"

#include "platform/core/GameObject.h"
#include "platform/data/ContentLibrary.h"
#include "platform/math/Vector3.h"
#include "tests/game/customers/CashScene.h"

#include <gtest/gtest.h>
#include <set>

namespace tg::test
{
namespace
{

using tl::Vector3;

const Vector3 kCustomer{0.0f, 0.0f, -10.0f};

using CashCounterTest = CashScene;

// Ten points: nine coins fly in, the sixteen the grid cannot show go round them by value, and the
// player collects all 25.
TEST_F(CashCounterTest, APaymentOf25OnTenPointsShowsNineCoinsAndCollectsAll25)
{
    UsePoints(10);
    Counter().SpawnCoinsOnCounter(25, kCustomer);
    EXPECT_EQ(CoinValues(), (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 2, 2}));
    EXPECT_EQ(ActiveCoins(), 9);
    EXPECT_EQ(Counter().m_TotalCoins, 10);
    EXPECT_FALSE(Counter().m_CanPickup);

    World().RunFor(0.5);
    EXPECT_TRUE(Counter().m_CanPickup);
    // Each coin has landed on its own point, in filling order.
    for (size_t i = 0; i < 9; ++i)
    {
        const Vector3 at = Counter().m_CoinsOnCounter[i]->GetTransform().GetPosition();
        EXPECT_LT(Vector3::Distance(at, Counter().m_Arrangements[i]->GetPosition()), 1e-3f) << "coin " << i;
    }

    Enter();
    RunUntilSettled();
    EXPECT_EQ(Balance(), 25);
    EXPECT_EQ(Counter().m_ArrangementCounterIndex, 0);
    EXPECT_EQ(Counter().m_TotalCoins, 0);
}

TEST_F(CashCounterTest, FourMoreOnTheFullGridAddOneToTheFirstFourCoinsAndMoveNone)
{
    UsePoints(10);
    Counter().SpawnCoinsOnCounter(25, kCustomer);
    World().RunFor(0.5);
    Counter().SpawnCoinsOnCounter(4, kCustomer);
    EXPECT_EQ(CoinValues(), (std::vector<int>{4, 4, 4, 4, 3, 3, 3, 2, 2}));
    EXPECT_EQ(ActiveCoins(), 9);
    EXPECT_EQ(Counter().PaymentsLayingOut(), 0);
    Enter();
    RunUntilSettled();
    EXPECT_EQ(Balance(), 29);
}

// Nothing to show, yet the counter becomes collectable; collecting an empty counter is silent.
TEST_F(CashCounterTest, APaymentOfZeroLaysOutNothingButMakesTheCounterCollectable)
{
    const int haptics = SuccessHaptics();
    Counter().SpawnCoinsOnCounter(0, kCustomer);
    EXPECT_EQ(ActiveCoins(), 0);
    World().RunFor(0.05);
    EXPECT_FALSE(Counter().m_CanPickup);
    World().RunFor(0.1);
    EXPECT_TRUE(Counter().m_CanPickup);
    Enter();
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(CoinSounds(), 0);
    EXPECT_EQ(SuccessHaptics(), haptics);
}

// The player waits at the counter: the coins leave one a frame, and 0.1 s after the last has been
// sent the collection starts by itself, one coin a frame, with one sound and a success haptic.
TEST_F(CashCounterTest, APlayerStandingInTheCounterCollectsEachPaymentWhenItHasBeenLaidOut)
{
    Enter();
    const int haptics = SuccessHaptics();
    Counter().SpawnCoinsOnCounter(5, kCustomer);
    for (int frame = 0; frame < 4; ++frame)
    {
        EXPECT_EQ(Counter().m_ArrangementCounterIndex, frame + 1);
        Step();
    }
    // The last coin left at frame 4; after its 0.01 s and the 0.1 s wait the collection begins.
    World().RunFor(0.09);
    EXPECT_EQ(Balance(), 0);
    std::vector<int> balances;
    for (int frame = 0; frame < 10; ++frame)
    {
        Step();
        balances.push_back(Balance());
    }
    EXPECT_EQ(balances, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(CoinSounds(), 1);
    EXPECT_GT(SuccessHaptics(), haptics);
    EXPECT_EQ(ActiveCoins(), 0);
}

// A collection that starts while a later payment is still laying out takes only the coins that
// have landed; the later coins keep points inside the grid, even when a third payment fills it, and
// reach the wallet once their payment ends.
TEST_F(CashCounterTest, ACollectionDuringALaterPaymentLeavesItsCoinsAndKeepsTheGridIndexInside)
{
    UsePoints(10);
    Counter().SpawnCoinsOnCounter(3, kCustomer);
    World().RunFor(0.5);
    Counter().SpawnCoinsOnCounter(6, kCustomer);
    Step();
    Step();
    Enter();
    Counter().SpawnCoinsOnCounter(20, kCustomer);
    int highest = 0;
    for (int frame = 0; frame < 6; ++frame)
    {
        highest = std::max(highest, Counter().m_ArrangementCounterIndex);
        Step();
    }
    EXPECT_EQ(Balance(), 3);
    EXPECT_LT(highest, 10);
    EXPECT_LE(Counter().m_CoinsOnCounter.size(), 9u);
    // The coins still on the counter lie on different points.
    World().RunFor(0.05);
    std::set<std::pair<int, int>> points;
    for (const tl::Ref<CoinPickup>& coin : Counter().m_CoinsOnCounter)
    {
        const Vector3 at = coin->GetTransform().GetPosition();
        points.insert({static_cast<int>(std::lround(at.x * 10)), static_cast<int>(std::lround(at.z * 10))});
    }
    EXPECT_EQ(points.size(), Counter().m_CoinsOnCounter.size());
    RunUntilSettled();
    EXPECT_EQ(Balance(), 29);
}

// The counter's sequences stop when it is deactivated mid-collection: what they held is settled at
// once instead of being stranded.
TEST_F(CashCounterTest, ACounterDeactivatedWhileCollectingCreditsTheRestAtOnce)
{
    Counter().SpawnCoinsOnCounter(5, kCustomer);
    World().RunFor(0.5);
    Enter();
    Step();
    ASSERT_EQ(Balance(), 2);
    Counter().SpawnCoinsOnCounter(3, kCustomer);
    Counter().GetGameObject().SetActive(false);
    EXPECT_EQ(Balance(), 5);
    EXPECT_FALSE(Counter().m_HasPlayer); // its volume went with it
    Counter().GetGameObject().SetActive(true);
    Enter();
    RunUntilSettled();
    EXPECT_EQ(Balance(), 8);
}

TEST_F(CashCounterTest, TheCoinPoolGrowsByTwentyAndHandsOutTheFirstNewCoin)
{
    ASSERT_EQ(Counter().m_CoinPoolList.Count(), CashCounter::kPoolSize);
    for (const tl::Ref<CoinPickup>& coin : Counter().m_CoinPoolList.Items())
        coin->GetGameObject().SetActive(true);
    CoinPickup* coin = Counter().GetCoinFromPool();
    ASSERT_EQ(Counter().m_CoinPoolList.Count(), CashCounter::kPoolSize + CashCounter::kPoolGrowth);
    EXPECT_EQ(coin, Counter().m_CoinPoolList.Items()[CashCounter::kPoolSize].Get());
}

TEST_F(CashCounterTest, ACoinThatCarriedExtraValueIsWorthOneWhenTheNextPaymentTakesIt)
{
    UsePoints(10);
    Counter().SpawnCoinsOnCounter(25, kCustomer);
    CoinPickup* first = Counter().m_CoinsOnCounter.front().Get();
    World().RunFor(0.5);
    Enter();
    RunUntilSettled();
    Leave();
    Counter().SpawnCoinsOnCounter(1, kCustomer);
    ASSERT_EQ(Counter().m_CoinsOnCounter.size(), 1u);
    EXPECT_EQ(Counter().m_CoinsOnCounter.front().Get(), first);
    EXPECT_EQ(first->CoinValue, 1);
}

TEST_F(CashCounterTest, OverrideMoneyAddPaysFiftyFromTheCounter)
{
    Counter().OverrideMoneyAdd();
    World().RunFor(0.5);
    Enter();
    RunUntilSettled();
    EXPECT_EQ(Balance(), 50);
}

TEST_F(CashCounterTest, ACounterWithFewerThanTwoPointsIsADataErrorNamingIt)
{
    tl::ContentLibrary& content = *World()->GetSystem<tl::ContentLibrary>();
    const tl::SceneLoadResult loaded = content.LoadSceneText(R"({"objects": [
        {"id": "lonely", "name": "Lonely Counter", "children": [{"id": "p", "name": "Point"}],
         "components": [{"type": "CashCounter", "fields": {"m_Arrangements": ["@p"], "m_CoinTemplate": "template:Coin"}}]}
    ]})",
                                                             "counter.json");
    ASSERT_EQ(loaded.errors.size(), 1u);
    const std::string error = loaded.errors.front().ToString();
    EXPECT_NE(error.find("lonely"), std::string::npos) << error;
    EXPECT_NE(error.find("CashCounter.m_Arrangements"), std::string::npos) << error;
    EXPECT_NE(error.find("at least 2 points, not 1"), std::string::npos) << error;
}

} // namespace
} // namespace tg::test
