/*
 * Sends the player to the cash counter with the most coins and keeps it there until the counter is
 * empty and no payment is still being laid out. Worth and Begin both choose through Fullest; after
 * that the goal stays with its counter, even if another one fills up more.
 */
#include "app/autopilot/CollectCoinsGoal.h"

#include "app/autopilot/Hands.h"
#include "game/customers/CashCounter.h"
#include "platform/core/World.h"

#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

int CoinsOn(const tg::CashCounter& counter)
{
    int coins = 0;
    // Coins already gone leave empty references, so the size of the list could overstate what is
    // left.
    for (const Ref<tg::CoinPickup>& coin : counter.m_CoinsOnCounter)
        coins += coin ? 1 : 0;
    return coins;
}

} // namespace

tg::CashCounter* CollectCoinsGoal::Fullest(const Sight& sight)
{
    tg::CashCounter* fullest = nullptr;
    for (tg::CashCounter* counter : sight.world.FindObjectsOfType<tg::CashCounter>())
        if (CoinsOn(*counter) > 0 && (fullest == nullptr || CoinsOn(*counter) > CoinsOn(*fullest)))
            fullest = counter;
    // Null when no counter has a coin; on a tie, the counter found first.
    return fullest;
}

float CollectCoinsGoal::Worth(const Sight& sight)
{
    if (sight.player == nullptr || sight.riding)
        return 0.0f;
    const tg::CashCounter* counter = Fullest(sight);
    if (counter == nullptr)
        return 0.0f;
    // While carrying, 9 waiting coins give 20 and 10 give 45.
    return sight.carried == 0 || CoinsOn(*counter) >= kManyCoins ? kWorthEmptyHanded : kWorthWhileCarrying;
}

void CollectCoinsGoal::Begin(const Sight& sight)
{
    m_Counter = Fullest(sight);
    if (m_Counter)
        Visit(m_Counter->GetTransform().GetPosition(), 0.2f);
}

bool CollectCoinsGoal::StillThere(const Sight&)
{
    return m_Counter && Shown(&m_Counter->GetGameObject());
}

bool CollectCoinsGoal::Inside(const Sight&) const
{
    // Goes by the counter's own flag, not by the distance to the spot.
    return m_Counter && m_Counter->m_HasPlayer;
}

// Waiting longer than Patience(), 30 s, ends as Failed.
Progress CollectCoinsGoal::Stay(const Sight& sight, Hands& hands, double since)
{
    hands.Release();
    // Coins of a payment still being laid out join the counter a few at a time.
    if (CoinsOn(*m_Counter) > 0 || m_Counter->PaymentsLayingOut() > 0)
        return sight.time - since < Patience() ? Progress::Running : Progress::Failed;
    return Progress::Done;
}

std::string CollectCoinsGoal::Doing() const
{
    return m_Counter ? fmt::format("collect the coins on the counter at {}", Where(Spot()))
                     : std::string("collect");
}

} // namespace tl::autopilot
