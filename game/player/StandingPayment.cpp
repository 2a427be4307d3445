/*
 * Runs one payment at a time, with the timer as the only record of whether it is running. The debt
 * must be set through Load or SetRemaining before Begin, which derives the step size from it.
 * Update then moves coins from the wallet once a frame and stops by itself when the debt or the
 * budget is used up, while End covers leaving early.
 */
#include "game/player/StandingPayment.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "platform/services/Preferences.h"

#include <algorithm>
#include <utility>

namespace tg
{

StandingPayment::StandingPayment(std::string remainingKey, int stepCount, float startDelay)
    : m_Key(std::move(remainingKey)), m_StepCount(std::max(stepCount, 1)), m_Timer(startDelay)
{
}

int StandingPayment::Load(const tl::Preferences& preferences, int fullPrice)
{
    // A price of 0 or less skips the stored rest, which also keeps the clamp below from getting an
    // upper bound under its lower bound of 1.
    if (!preferences.HasKey(m_Key) || fullPrice <= 0)
    {
        SetRemaining(fullPrice);
        return m_Remaining;
    }
    // A damaged or stale rest never asks more than the price, nor reads as paid without a coin.
    SetRemaining(std::clamp(preferences.GetInt(m_Key, fullPrice), 1, fullPrice));
    return m_Remaining;
}

bool StandingPayment::Begin(int balance)
{
    if (balance <= 0)
        return false;
    m_Available = balance;
    // With 250 owed in 20 steps a step is 12 coins, so the last 10 take a 21st step. With 7 owed
    // the division gives 0, and the floor of 1 keeps the payment moving.
    m_StepSize = std::max(std::min(m_Remaining / m_StepCount, m_Available), 1);
    m_Timer.Start();
    return true;
}

StandingPayment::Step StandingPayment::Update(float dt, CurrencyManager& wallet, tl::Preferences& preferences)
{
    if (!m_Timer.IsRunning())
        return Step::Idle;
    if (!m_Timer.Advance(dt))
        return Step::Waiting;
    // Nothing was owed from the start: completes after the delay without touching the wallet or
    // the key.
    if (m_Remaining <= 0)
    {
        Stop();
        return Step::Completed;
    }
    // The wallet is read again each frame because its balance may have dropped below the budget
    // taken in Begin.
    const int budget = std::min(m_Available, wallet.GetCurrencyCount(Currencies::COINS));
    if (budget <= 0)
    {
        Stop();
        preferences.SetInt(m_Key, m_Remaining);
        return Step::OutOfCoins;
    }
    const int pay = std::min({m_StepSize, budget, m_Remaining});
    m_Remaining -= pay;
    m_Available -= pay;
    // The debt is lowered on disk before the coins leave: a kill in between favours the player.
    preferences.SetInt(m_Key, m_Remaining);
    wallet.ReduceCurrencyCountBy(Currencies::COINS, pay);
    if (m_Remaining > 0)
        return Step::Paid;
    Stop();
    return Step::Completed;
}

void StandingPayment::End(tl::Preferences& preferences)
{
    Stop();
    // A rest of 0 is not written, so a key that Forget deleted is not created again by stepping
    // out.
    if (m_Remaining > 0)
        preferences.SetInt(m_Key, m_Remaining);
}

void StandingPayment::Forget(tl::Preferences& preferences) const
{
    preferences.DeleteKey(m_Key);
}

} // namespace tg
