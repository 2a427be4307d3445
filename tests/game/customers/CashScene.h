#pragma once

#include "game/customers/CashCounter.h"
#include "game/customers/CoinPickup.h"
#include "tests/game/GameTest.h"

#include <vector>

namespace tg::test
{

/// The shipped first level on a scratch data folder, with its cash counter and coin pouch: the
/// player starts at the origin, the counter stands at (0, 0, -8) with its zone on the player's side.
class CashScene : public GameTest
{
protected:
    void SetUp() override;

    CashCounter& Counter() { return *m_Counter; }
    int Balance() const;
    /// The player's trigger capsule, as the counter's and the pouch's volumes meet it.
    tl::Collider& PlayerCollider();
    /// The trigger messages of the player stepping into and out of the counter.
    void Enter() { Counter().OnTriggerEnter(PlayerCollider()); }
    void Leave() { Counter().OnTriggerExit(PlayerCollider()); }
    /// Keeps the first `points` points of the counter's grid.
    void UsePoints(int points);
    /// The CoinValue of each coin on the counter, in order.
    std::vector<int> CoinValues();
    /// Pooled coins in use (active).
    int ActiveCoins();
    int SuccessHaptics();
    /// Coin sounds started so far.
    int CoinSounds() const { return m_CoinSounds; }
    /// Runs frames until the counter holds no coin and runs no payment, or `seconds` pass.
    void RunUntilSettled(double seconds = 5.0);
    /// One frame, counting the coin sounds it starts.
    void Step();

private:
    tl::Ref<CashCounter> m_Counter;
    int m_CoinSounds = 0;
};

} // namespace tg::test
