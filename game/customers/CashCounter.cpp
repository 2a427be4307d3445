/*
 * Turns payments into pooled coins on a grid of points and pays them out through CoinPickup while
 * the player is there. CreateCoinsSpontaneously enters a payment in m_LayingOut and starts LayOut,
 * which sends its coins off one at a time, then permits pickup and calls PickAllCash if the player
 * is inside; entering the trigger calls it too. PickAllCash moves finished coins to m_Collecting,
 * which Collect works off. These two lists mirror what the running routines still hold, so
 * OnDisable can finish their work. m_TotalCoins and m_ArrangementCounterIndex describe how full
 * the grid is and must be reset together.
 */
#include "game/customers/CashCounter.h"

#include "game/core/AudioManager.h"
#include "game/core/HapticManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <string>

namespace tg
{

using tl::Ref;

namespace
{
constexpr int kOverrideMoney = 50;
constexpr float kSettleSeconds = 0.1f;
constexpr float kPickSeconds = 0.0001f; // less than any frame: one coin per frame
} // namespace

void CashCounter::OnCreate()
{
    if (m_CoinTemplate)
        CreateCoinPool();
}

void CashCounter::OnStart()
{
    // Either manager may be null; the code that uses them tests first, so coins are still paid out
    // without sound or haptics.
    m_HapticManager = HapticManager::Instance;
    m_AudioManager = AudioManager::Instance;
}

void CashCounter::OnDisable()
{
    // Sequences stop with the counter; what they still held is settled now rather than stranded.
    // Its volume goes too: the player is heard again when it comes back.
    m_HasPlayer = false;
    // Each payment resumes at its own sent count, so coins that already left for a point are not
    // given a second one.
    for (const std::shared_ptr<Payment>& payment : m_LayingOut)
        for (; payment->sent < payment->coins.size(); ++payment->sent)
            if (CoinPickup* coin = payment->coins[payment->sent].Get())
                SendToNextPoint(*coin);
    // The stopped LayOut would have permitted pickup at its end; without this the settled coins
    // could not be collected when the player returns.
    if (!m_LayingOut.empty())
        m_CanPickup = true;
    m_LayingOut.clear();
    std::vector<Ref<CoinPickup>> collecting;
    // The list is emptied before any coin is collected, so whatever a pickup listener does cannot
    // disturb the loop below.
    collecting.swap(m_Collecting);
    for (const Ref<CoinPickup>& coin : collecting)
        if (coin)
            coin->CoinPickedByPlayer();
}

void CashCounter::CreateCoinPool()
{
    if (!m_CoinTemplate)
    {
        tl::Log::Error("CashCounter on ", GetGameObject().GetName(), ": m_CoinTemplate is not set; no coins");
        return;
    }
    m_CoinPoolList.Create(*m_CoinTemplate, kPoolSize, kPoolGrowth, m_PoolParent.Get());
}

CoinPickup* CashCounter::GetCoinFromPool()
{
    // Also gives a counter whose template was set after OnCreate its first pool. The caller must
    // still check the result for null.
    if (m_CoinPoolList.Count() == 0)
        CreateCoinPool();
    return m_CoinPoolList.Get();
}

void CashCounter::SpawnCoinsOnCounter(int count, const tl::Vector3& spawnPos)
{
    CreateCoinsSpontaneously(count, spawnPos);
}

void CashCounter::OverrideMoneyAdd()
{
    SpawnCoinsOnCounter(kOverrideMoney, GetTransform().GetPosition());
}

void CashCounter::CreateCoinsSpontaneously(int count, const tl::Vector3& spawnPos)
{
    const int points = Points();
    if (points < kMinArrangements)
    {
        tl::Log::Error("CashCounter on ", GetGameObject().GetName(), ": m_Arrangements holds ", points,
                       " points, fewer than ", kMinArrangements, "; a payment of ", count, " is refused");
        return;
    }
    count = std::max(count, 0);
    // On a full grid the whole payment becomes added value: no coin is laid out and no routine
    // starts.
    if (m_TotalCoins >= points)
    {
        AddCoinsByValue(count);
        return;
    }
    auto payment = std::make_shared<Payment>();
    for (int i = 0; i < count; ++i)
    {
        CoinPickup* coin = GetCoinFromPool();
        if (coin == nullptr)
        {
            tl::Log::Error("CashCounter on ", GetGameObject().GetName(), ": no coin to lay out; ", count - i,
                           " coins of a payment are refused");
            break;
        }
        // Counts the coin before placing it, so the last point stays free. With 5 points, a
        // payment of 10 on an empty counter lays out 4 coins; at i = 4 the total reaches 5 and the
        // remaining 10 - 4 = 6 go by value.
        if (++m_TotalCoins >= points)
        {
            AddCoinsByValue(count - i);
            break;
        }
        // A reused coin may still carry value added by AddCoinsByValue in an earlier round, so it
        // starts again at 1.
        coin->CoinValue = 1;
        coin->GetTransform().SetPosition(spawnPos);
        // Activated only after being placed, so it appears at spawnPos; enabling it also makes it
        // available for pickup again.
        coin->GetGameObject().SetActive(true);
        payment->coins.emplace_back(coin);
        m_CoinsOnCounter.emplace_back(coin);
    }
    // Registered before the routine starts, because TakeCollectable and OnDisable find unfinished
    // payments through this list. A payment of 0 passes through here too, with no coins.
    m_LayingOut.push_back(payment);
    StartRoutine(LayOut(payment));
}

void CashCounter::AddCoinsByValue(int count)
{
    const size_t round = std::min(static_cast<size_t>(std::max(Points() - 1, 0)), m_CoinsOnCounter.size());
    if (count <= 0)
        return;
    // Stops the division below from dividing by zero when no coin lies on the counter.
    if (round == 0)
    {
        tl::Log::Error("CashCounter on ", GetGameObject().GetName(), ": no coin to add ", count,
                       " coins by value to");
        return;
    }
    // count steps round the first `round` coins from index 0: each gets count / round, the first
    // count % round one more.
    const int each = count / static_cast<int>(round);
    // Adding 6 to 4 coins gives each = 1 and extra = 2, so coins worth 1 become 3, 3, 2 and 2: 10
    // in all.
    const size_t extra = static_cast<size_t>(count) % round;
    for (size_t i = 0; i < round; ++i)
        if (CoinPickup* coin = m_CoinsOnCounter[i].Get())
            coin->CoinValue += each + (i < extra ? 1 : 0);
}

void CashCounter::SendToNextPoint(CoinPickup& coin)
{
    // Needs at least one point, since clamp requires its lower bound not to exceed the upper.
    // Coins reach this method only after CreateCoinsSpontaneously has checked for two.
    const int index = std::clamp(m_ArrangementCounterIndex, 0, Points() - 1);
    if (const tl::Transform* point = m_Arrangements[index].Get())
        coin.MoveCoinToArrangement(point->GetPosition());
    else
        tl::Log::Error("CashCounter on ", GetGameObject().GetName(), ": m_Arrangements[", index,
                       "] is not set; the coin stays where it is");
    // Stops at the last index instead of running past the grid; an unset point is still used up.
    m_ArrangementCounterIndex = std::min(index + 1, Points() - 1);
}

// Takes the shared pointer by value, so the payment outlives every wait even if OnDisable clears
// the list.
tl::Routine CashCounter::LayOut(std::shared_ptr<Payment> payment)
{
    while (payment->sent < payment->coins.size())
    {
        if (CoinPickup* coin = payment->coins[payment->sent++].Get())
            SendToNextPoint(*coin);
        co_await tl::Wait(delay);
    }
    co_await tl::Wait(kSettleSeconds);
    payment->coins.clear();
    // The payment must leave the list before PickAllCash runs, or TakeCollectable would hold back
    // its coins as unfinished.
    std::erase(m_LayingOut, payment);
    m_CanPickup = true;
    if (m_HasPlayer)
        PickAllCash();
}

bool CashCounter::OnAPaymentLayingOut(const CoinPickup& coin) const
{
    // Looks at all coins of a payment, including those that have not yet left for a point.
    for (const std::shared_ptr<Payment>& payment : m_LayingOut)
        for (const Ref<CoinPickup>& laid : payment->coins)
            if (laid.Get() == &coin)
                return true;
    return false;
}

std::vector<Ref<CoinPickup>> CashCounter::TakeCollectable()
{
    std::vector<Ref<CoinPickup>> taken;
    std::vector<Ref<CoinPickup>> kept;
    for (const Ref<CoinPickup>& coin : m_CoinsOnCounter)
        if (coin)
            (OnAPaymentLayingOut(*coin) ? kept : taken).push_back(coin);
    // With nothing to take, the list stays untouched; otherwise it shrinks to the coins of
    // unfinished payments, and empty references drop out.
    if (!taken.empty())
        m_CoinsOnCounter = std::move(kept);
    return taken;
}

void CashCounter::PickAllCash()
{
    if (!m_CanPickup)
        return;
    std::vector<Ref<CoinPickup>> coins = TakeCollectable();
    // Returns with m_CanPickup still set, so a later entry can try again.
    if (coins.empty())
        return;
    // The grid empties; coins of payments still being laid out take its first points again.
    m_TotalCoins = static_cast<int32_t>(m_CoinsOnCounter.size());
    // Suppose 3 finished coins are taken while a payment of 4 has sent 2. The total becomes 4,
    // those 2 fly to points 0 and 1, and the other 2 follow to points 2 and 3.
    m_ArrangementCounterIndex = 0;
    for (const std::shared_ptr<Payment>& payment : m_LayingOut)
        for (size_t i = 0; i < payment->sent; ++i)
            if (CoinPickup* coin = payment->coins[i].Get())
                SendToNextPoint(*coin);
    // Stays false until a LayOut finishes or OnDisable settles an unfinished payment.
    m_CanPickup = false;
    if (m_AudioManager)
        m_AudioManager->PlayAudio(AudioType::COIN_PICK, false);
    // Copied here before the move on the next line empties the local list.
    m_Collecting.insert(m_Collecting.end(), coins.begin(), coins.end());
    StartRoutine(Collect(std::move(coins)));
}

tl::Routine CashCounter::Collect(std::vector<Ref<CoinPickup>> coins)
{
    PlaySuccessHaptic();
    for (const Ref<CoinPickup>& coin : coins)
    {
        // Struck off before it is collected, so at each wait m_Collecting holds just the coins
        // OnDisable would still have to collect. Only one entry goes per coin.
        if (auto found = std::find(m_Collecting.begin(), m_Collecting.end(), coin);
            found != m_Collecting.end())
            m_Collecting.erase(found);
        if (coin)
            coin->CoinPickedByPlayer();
        co_await tl::Wait(kPickSeconds);
    }
    PlaySuccessHaptic();
}

void CashCounter::PlaySuccessHaptic()
{
    if (m_HapticManager)
        m_HapticManager->PlayHaptic(tl::HapticType::Success);
}

void CashCounter::AddCoinOnCounter(CoinPickup& coin)
{
    m_CoinsOnCounter.emplace_back(&coin);
    // The inner max keeps the index at 0 on a grid without points.
    m_ArrangementCounterIndex = std::min(m_ArrangementCounterIndex + 1, std::max(Points() - 1, 0));
}

void CashCounter::OnCoinPicked(CoinPickup& coin)
{
    if (m_ArrangementCounterIndex <= 0)
        return;
    std::erase(m_CoinsOnCounter, Ref<CoinPickup>(&coin));
    --m_ArrangementCounterIndex;
}

void CashCounter::OnTriggerEnter(tl::Collider& other)
{
    if (!other.CompareTag("Player"))
        return;
    m_HasPlayer = true;
    // Serves a player who arrives after the coins; one already inside is served by the end of
    // LayOut.
    PickAllCash();
}

void CashCounter::OnTriggerExit(tl::Collider& other)
{
    if (other.CompareTag("Player"))
        m_HasPlayer = false;
}

TL_REGISTER(CashCounter)
{
    type.Base<tl::Behaviour>()
        .Field("m_CustomerPosition", &CashCounter::m_CustomerPosition)
        .Field("m_Arrangements", &CashCounter::m_Arrangements)
        .Field("m_TotalCoins", &CashCounter::m_TotalCoins)
        .Field("m_CanPickup", &CashCounter::m_CanPickup)
        .Field("m_HasPlayer", &CashCounter::m_HasPlayer)
        .Field("m_ArrangementCounterIndex", &CashCounter::m_ArrangementCounterIndex)
        .Field("m_CoinsOnCounter", &CashCounter::m_CoinsOnCounter)
        .Field("m_CoinsBySingleCustomer", &CashCounter::m_CoinsBySingleCustomer)
        .Field("delay", &CashCounter::delay)
        .Field("m_HapticManager", &CashCounter::m_HapticManager)
        .Field("m_AudioManager", &CashCounter::m_AudioManager)
        .Field("m_CoinTemplate", &CashCounter::m_CoinTemplate)
        .Field("m_PoolParent", &CashCounter::m_PoolParent)
        .Rule("m_Arrangements",
              [](const CashCounter& counter)
              {
                  // An empty string means the rule holds. CreateCoinsSpontaneously makes the same
                  // check at run time and refuses the payment.
                  const size_t points = counter.m_Arrangements.size();
                  return points >= CashCounter::kMinArrangements
                             ? std::string()
                             : "a cash counter needs at least 2 points, not " + std::to_string(points);
              })
        .Operation("OverrideMoneyAdd", &CashCounter::OverrideMoneyAdd);
}

} // namespace tg
