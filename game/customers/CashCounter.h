#pragma once

#include "game/customers/CoinPickup.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tg
{

class AudioManager;
class HapticManager;

/// The table where customers pay. A payment becomes coins that jump onto a grid of points, one
/// point per coin; once the grid holds all but one point's worth, further money is added to the
/// value of the coins lying there. While the player stands in the counter's trigger volume, the
/// coins are collected into the wallet, one per frame.
///
/// A collection takes the coins of payments that have finished being laid out; coins of a payment
/// still being laid out stay, keep points within the grid, and are collected when that payment ends
/// with the player still inside. So every payment reaches the wallet in full, and the grid index
/// stays below the number of points.
class CashCounter : public tl::Behaviour
{
public:
    /// Coins made when the counter is created, and made more each time the pool runs dry.
    static constexpr int kPoolSize = 100;
    static constexpr int kPoolGrowth = 20;
    /// Fewest points a counter works with: the grid shows at most all of them but one.
    static constexpr int kMinArrangements = 2;

    /// Where paying customers stand.
    tl::Transform* GetCustomerPosition() const { return m_CustomerPosition.Get(); }

    /// A customer pays `count` coins that jump from `spawnPos` (world) onto the counter.
    void SpawnCoinsOnCounter(int count, const tl::Vector3& spawnPos);
    void CreateCoinsSpontaneously(int count, const tl::Vector3& spawnPos);
    /// Starts collecting the coins of finished payments, when allowed and there are some.
    void PickAllCash();
    /// Pays 50 coins from the counter's own position (a test control).
    void OverrideMoneyAdd();
    void AddCoinOnCounter(CoinPickup& coin);
    void OnCoinPicked(CoinPickup& coin);
    /// Adds `count` coins by value round the coins on the counter, from the first.
    void AddCoinsByValue(int count);
    /// The first free coin of the pool, growing it by kPoolGrowth when none is free.
    CoinPickup* GetCoinFromPool();

    /// Payments whose coins are still being laid out.
    int PaymentsLayingOut() const { return static_cast<int>(m_LayingOut.size()); }

    void OnCreate() override;
    void OnStart() override;
    /// Settles at once what the stopped sequences held: coins still to lay out go to their points,
    /// coins still to collect are collected.
    void OnDisable() override;
    void OnTriggerEnter(tl::Collider& other) override;
    void OnTriggerExit(tl::Collider& other) override;

    tl::Ref<tl::Transform> m_CustomerPosition;
    std::vector<tl::Ref<tl::Transform>> m_Arrangements; ///< Grid points in filling order; 2 or more.
    int32_t m_TotalCoins = 0;
    bool m_CanPickup = false;
    bool m_HasPlayer = false;
    int32_t m_ArrangementCounterIndex = 0;
    std::vector<tl::Ref<CoinPickup>> m_CoinsOnCounter;
    std::vector<tl::Ref<CoinPickup>> m_CoinsBySingleCustomer;
    float delay = 0.01f; ///< Seconds between two coins of a payment leaving for the grid.
    tl::Ref<HapticManager> m_HapticManager;
    tl::Ref<AudioManager> m_AudioManager;
    tl::Ref<CoinPickup> m_CoinTemplate;
    tl::Ref<tl::Transform> m_PoolParent;
    tl::ObjectPool<CoinPickup> m_CoinPoolList;

private:
    /// One payment being laid out: its coins, and how many have left for their points.
    struct Payment
    {
        std::vector<tl::Ref<CoinPickup>> coins;
        size_t sent = 0;
    };

    int Points() const { return static_cast<int>(m_Arrangements.size()); }
    void CreateCoinPool();
    void PlaySuccessHaptic();
    /// Sends `coin` to the next free point.
    void SendToNextPoint(CoinPickup& coin);
    bool OnAPaymentLayingOut(const CoinPickup& coin) const;
    /// The coins on the counter that no running payment still lays out.
    std::vector<tl::Ref<CoinPickup>> TakeCollectable();
    tl::Routine LayOut(std::shared_ptr<Payment> payment);
    tl::Routine Collect(std::vector<tl::Ref<CoinPickup>> coins);

    std::vector<std::shared_ptr<Payment>> m_LayingOut;
    /// Coins taken by a running collection and not yet collected.
    std::vector<tl::Ref<CoinPickup>> m_Collecting;
};

} // namespace tg
