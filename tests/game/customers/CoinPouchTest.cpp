#include "game/customers/CoinPouch.h"

#include "platform/core/GameObject.h"
#include "tests/game/customers/CashScene.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using CoinPouchTest = CashScene;

CoinPouch* FindPouch()
{
    return tl::FindObjectOfType<CoinPouch>();
}

// The pouch is saved as collected the moment the player steps in; its coins follow one after the
// other, and stepping in again gives nothing more. The next run of the game has no pouch.
TEST_F(CoinPouchTest, ThePouchIsCollectedOnceAndIsGoneAfterARestart)
{
    World().Step();
    CoinPouch* pouch = FindPouch();
    ASSERT_NE(pouch, nullptr);
    ASSERT_EQ(pouch->m_CoinsInPouch.size(), 20u);
    pouch->OnTriggerEnter(PlayerCollider());
    EXPECT_EQ(Prefs().GetInt(CoinPouch::KEY_COIN_POUCH_STATUS, 0), 1);
    EXPECT_EQ(Balance(), 1);
    pouch->OnTriggerEnter(PlayerCollider());
    World().Step();
    EXPECT_EQ(OnDisk().preferences->GetInt(CoinPouch::KEY_COIN_POUCH_STATUS, 0), 1);
    EXPECT_EQ(Balance(), 2);
    World().RunFor(0.5);
    EXPECT_EQ(Balance(), 20);
    World().RunFor(0.6);
    EXPECT_EQ(FindPouch(), nullptr);
    EXPECT_EQ(Balance(), 20);

    Restart({false, ShippedContentFolder()});
    LoadLevel(1);
    World().Step();
    EXPECT_EQ(FindPouch(), nullptr);
}

TEST_F(CoinPouchTest, APouchMakesNoMoreCoinsThanItHasPoints)
{
    CoinPouch& pouch = World().Create("Pouch").AddComponent<CoinPouch>();
    pouch.m_SpecialCoinTemplate = Counter().m_CoinTemplate;
    for (int i = 0; i < 5; ++i)
        pouch.m_CoinArrangements.emplace_back(&World().Create("Point").GetTransform());
    World().Step();
    EXPECT_EQ(pouch.m_CoinsInPouch.size(), 5u);
}

} // namespace
} // namespace tg::test
