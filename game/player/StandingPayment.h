#pragma once

#include "game/player/StandTimer.h"

#include <string>

namespace tl
{
class Preferences;
}

namespace tg
{

class CurrencyManager;

/// Pay while standing: a price taken from the coin wallet step by step, one step a frame, while the
/// player stands in a zone, once a start delay has passed. A full price is split into a number of
/// steps; each step is capped by the coins the wallet holds at that moment (the balance never goes
/// below zero), by the budget the wallet held when the player stepped in, and by what is still owed
/// (no price is overpaid). The unpaid rest is written under the key the zone gives at every step,
/// before the coins leave the wallet, so a kill at any moment loses no coins.
///
/// The zone owns what a completed payment buys: on Completed it records the purchase, then calls
/// Forget, which deletes the key; both reach the disk with the same frame.
class StandingPayment
{
public:
    enum class Step
    {
        Idle,       ///< Not paying.
        Waiting,    ///< Paying, within the start delay.
        Paid,       ///< One step was taken; more is owed.
        OutOfCoins, ///< The budget or the wallet ran dry: the payment stopped, the rest was kept.
        Completed,  ///< Nothing is owed any more: the payment stopped.
    };

    /// `remainingKey`: the preferences key of the unpaid rest; `stepCount`: the steps a full price
    /// is split into (0 counts as 1); `startDelay`: seconds of standing before the first step.
    StandingPayment(std::string remainingKey, int stepCount = 20, float startDelay = 0.3f);

    /// The price to pay: the stored rest when the key exists, clamped to 1..`fullPrice`, else
    /// `fullPrice`.
    int Load(const tl::Preferences& preferences, int fullPrice);
    /// What is still owed.
    int Remaining() const { return m_Remaining; }
    /// Sets what is owed (a new price after a purchase); nothing is stored.
    void SetRemaining(int price) { m_Remaining = price < 0 ? 0 : price; }
    bool IsPaying() const { return m_Timer.IsRunning(); }
    /// The budget left: the balance at stepping in, less what has been paid since.
    int Available() const { return m_Available; }
    /// Coins a step takes, fixed when the player stepped in.
    int StepSize() const { return m_StepSize; }
    const std::string& Key() const { return m_Key; }

    /// The player stepped in with `balance` coins: starts paying, false (nothing started) when the
    /// balance is 0 or less.
    bool Begin(int balance);
    /// One frame of `dt` seconds of standing.
    Step Update(float dt, CurrencyManager& wallet, tl::Preferences& preferences);
    /// The player stepped out: stops, and stores the rest when anything is owed.
    void End(tl::Preferences& preferences);
    /// The purchase is recorded: deletes the key.
    void Forget(tl::Preferences& preferences) const;

private:
    void Stop() { m_Timer.Stop(); }

    std::string m_Key;
    int m_StepCount;
    StandTimer m_Timer;
    int m_Remaining = 0;
    int m_Available = 0; ///< The budget: the balance at stepping in, less what has been paid since.
    int m_StepSize = 0;
};

} // namespace tg
