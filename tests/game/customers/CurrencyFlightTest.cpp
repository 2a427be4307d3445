/*
 * Follows currency objects from a pool as they fly to the canvas or from it to a target, and the
 * coins and magnets that set off such flights. The mover sends objects out in waves, an object in
 * use is an active one, and arrival deactivates it and so returns it to the pool. The tests
 * therefore read progress from the number of active pool items, and run on the full level because
 * pickups also credit the wallet.
 */
#include "game/customers/CoinMagnet.h"
#include "game/customers/CoinPickup.h"
#include "game/customers/CurrencyItem.h"
#include "game/customers/CurrencyMover.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"
#include "tests/game/customers/CashScene.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using tl::Vector3;

class CurrencyFlightTest : public CashScene
{
protected:
    void SetUp() override
    {
        CashScene::SetUp();
        m_Mover = tl::FindObjectOfType<CurrencyMover>();
        ASSERT_TRUE(m_Mover);
        Step(); // the pools are made before the first frame
    }

    CurrencyMover& Mover() { return *m_Mover; }
    int Flying()
    {
        int active = 0;
        for (const tl::Ref<CurrencyItem>& item : Mover().GetConfig(Currencies::COINS)->PoolList.Items())
            active += item->GetGameObject().ActiveSelf() ? 1 : 0;
        return active;
    }
    tl::Transform& Place(const Vector3& at)
    {
        tl::Transform& place = World().Create("Place").GetTransform();
        place.SetPosition(at);
        return place;
    }

    tl::Ref<CurrencyMover> m_Mover;
};

// One object leaves within the call, three more at 0.1 s and the last three at 0.2 s. The samples
// at 0.08, 0.11, 0.21 and 0.31 s lie on either side of those moments, and the last shows that no
// further wave follows.
TEST_F(CurrencyFlightTest, SevenObjectsLeaveAsOneThenThreeThenThreeATenthOfASecondApart)
{
    ASSERT_EQ(Mover().GetConfig(Currencies::COINS)->PoolList.Count(), CurrencyMover::kPoolSize);
    Mover().MoveObjectToCanvas(Currencies::COINS, Place({0.0f, 1.0f, -8.0f}), 7);
    EXPECT_EQ(Flying(), 1);
    World().RunFor(0.08);
    EXPECT_EQ(Flying(), 1);
    World().RunFor(0.03);
    EXPECT_EQ(Flying(), 4);
    World().RunFor(0.1);
    EXPECT_EQ(Flying(), 7);
    World().RunFor(0.1);
    EXPECT_EQ(Flying(), 7);
}

// The pools never grow: a request larger than what is free shows what it can and is done.
TEST_F(CurrencyFlightTest, FlightsBeyondThePoolAreSkippedBothWays)
{
    tl::Transform& place = Place({0.0f, 1.0f, -8.0f});
    Mover().MoveObjectToCanvas(Currencies::COINS, place, 30);
    // Long enough for the waves to use up the pool, yet too short for an object to arrive and free
    // its place.
    World().RunFor(0.75);
    EXPECT_EQ(Flying(), CurrencyMover::kPoolSize);
    Mover().MoveObjectFromCanvas(Currencies::COINS, place, 3);
    // The opposite direction draws on the same exhausted pool; it must neither enlarge it nor log
    // an error.
    World().RunFor(0.3);
    EXPECT_EQ(Mover().GetConfig(Currencies::COINS)->PoolList.Count(), CurrencyMover::kPoolSize);
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

// A homing step never carries the object past its target: from 3.7 units, a frame of 2.5 units
// leaves it 1.2 away and the next arrives, where a step past the target would leave it circling
// 1.3 beyond.
TEST_F(CurrencyFlightTest, HomingStopsOnTheTargetAndArrivesWithinOneUnit)
{
    struct Case
    {
        float distance;
        int frames;
    };
    // With steps of 2.5 units, 3.7 leaves 1.2 and arrives on the second frame. From 1.4 a full
    // step would overshoot, so it is cut short at the target in one frame. From 40 it takes 16
    // steps, as 16 x 2.5 = 40.
    for (const Case c : {Case{3.7f, 2}, Case{0.9f, 1}, Case{1.4f, 1}, Case{40.0f, 16}})
    {
        CurrencyItem& item = *Mover().GetFreeItem(Currencies::COINS);
        tl::Transform& target = Place({5.0f, 1.0f, 5.0f});
        // Offset along x alone, so the starting distance is exactly the one in the case.
        item.GetTransform().SetPosition({5.0f + c.distance, 1.0f, 5.0f});
        item.GetGameObject().SetActive(true);
        item.m_Target = &target;
        // Setting the flag by hand starts the homing at once, without the scatter that comes first
        // in a flight sent by the mover.
        item.m_MoveFromCanvas = true;
        float last = c.distance;
        int frames = 0;
        // The limit of 100 frames turns an object that never arrives into a wrong frame count
        // instead of an endless loop.
        while (item.GetGameObject().ActiveSelf() && frames < 100)
        {
            Step();
            ++frames;
            const float now = Vector3::Distance(item.GetTransform().GetPosition(), target.GetPosition());
            EXPECT_LE(now, last + 1e-4f) << "from " << c.distance;
            last = now;
        }
        EXPECT_EQ(frames, c.frames) << "from " << c.distance;
    }
}

TEST_F(CurrencyFlightTest, AFlightFromTheIconScattersThenHomesOnItsTarget)
{
    tl::Transform& target = Place({3.0f, 0.0f, 3.0f});
    Mover().MoveObjectFromCanvas(Currencies::COINS, target, 1);
    ASSERT_EQ(Flying(), 1);
    CurrencyItem* item = nullptr;
    for (const tl::Ref<CurrencyItem>& pooled : Mover().GetConfig(Currencies::COINS)->PoolList.Items())
        if (pooled->GetGameObject().ActiveSelf())
            item = pooled.Get();
    // The scatter ends between 0.2 and 0.45 s after the start; only then does the flag switch the
    // object to homing.
    World().RunFor(0.2);
    EXPECT_FALSE(item->m_MoveFromCanvas); // still scattering
    World().RunFor(0.25);
    EXPECT_TRUE(item->m_MoveFromCanvas);
    for (int frame = 0; frame < 60 * 30 && Flying() > 0; ++frame)
        Step();
    EXPECT_EQ(Flying(), 0);
    // A deactivated object keeps its last position, so the place of arrival can still be read.
    EXPECT_LT(Vector3::Distance(item->GetTransform().GetPosition(), target.GetPosition()), 1.0f);
}

TEST_F(CurrencyFlightTest, ACoinWorthFiveCreditsFiveAndSendsOneObject)
{
    CoinPickup& coin = *Counter().GetCoinFromPool();
    coin.GetGameObject().SetActive(true);
    coin.CoinValue = 5;
    int raised = 0;
    const auto id = CoinPickup::OnCoinPickedUpEvent.Add(this, [&raised](CoinPickup&) { ++raised; });
    coin.CoinPickedByPlayer();
    // The repeated pickup must change nothing: the balance stays at 5, not 10, and the event is
    // raised once.
    coin.CoinPickedByPlayer();
    // The event is static and outlives the test, while the handler refers to a local variable, so
    // it has to be removed before the test returns.
    CoinPickup::OnCoinPickedUpEvent.Remove(id);
    EXPECT_EQ(Balance(), 5);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(coin.GetGameObject().ActiveSelf());
    EXPECT_FALSE(coin.IsAvailableForPickup);
    // The value goes to the wallet in full, but the flight shows a single object, not five.
    EXPECT_EQ(Flying(), 1);
}

TEST_F(CurrencyFlightTest, AMagnetCollectsItsCoinOnceUntilEnabledAgain)
{
    CoinPickup& coin = *Counter().GetCoinFromPool();
    coin.GetGameObject().SetActive(true);
    CoinMagnet& magnet = World().Create("Magnet").AddComponent<CoinMagnet>();
    magnet.m_CoinPickup = &coin;
    magnet.PickupFromMagnet();
    magnet.PickupFromMagnet();
    EXPECT_FALSE(magnet.IsAvailable);
    EXPECT_EQ(Balance(), 1);
    // Switching the component off and on makes the magnet available again, which a reused magnet
    // needs for its next coin.
    magnet.SetEnabled(false);
    magnet.SetEnabled(true);
    EXPECT_TRUE(magnet.IsAvailable);
}

} // namespace
} // namespace tg::test
