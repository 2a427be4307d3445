/*
 * Lays out one coin per point at start and pays them all out when the player first touches the
 * pouch. A stored preference carries the collected state between runs, while m_HasPickedUpAll
 * guards the current one. The trigger sets both and starts CollectAll, which ends by destroying
 * the pouch.
 */
#include "game/customers/CoinPouch.h"

#include "game/core/HapticManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/services/GameServices.h"

#include <algorithm>
#include <string>

namespace tg
{

void CoinPouch::OnStart()
{
    if (tl::Prefs().GetInt(KEY_COIN_POUCH_STATUS, 0) != 0)
    {
        tl::Destroy(GetGameObject());
        // Destroying the object does not leave this method; the return keeps an already collected
        // pouch from making coins.
        return;
    }
    if (!m_SpecialCoinTemplate)
    {
        tl::Log::Error("CoinPouch on ", GetGameObject().GetName(),
                       ": m_SpecialCoinTemplate is not set; no coins");
        return;
    }
    // One coin per point: a pouch with fewer points than coins makes fewer coins.
    const int count = std::clamp(m_CoinsToSpawn, 0, static_cast<int32_t>(m_CoinArrangements.size()));
    for (int i = 0; i < count; ++i)
    {
        const tl::Transform* point = m_CoinArrangements[i].Get();
        // An unset point costs its coin: 20 coins with 2 points unset makes 18.
        if (point == nullptr)
            continue;
        auto& coin = tl::Instantiate(*m_SpecialCoinTemplate, point->GetPosition(), point->GetRotation(),
                                     &GetTransform());
        m_CoinsInPouch.emplace_back(&coin);
    }
}

void CoinPouch::OnTriggerEnter(tl::Collider& other)
{
    if (!other.CompareTag("Player") || m_HasPickedUpAll)
        return;
    // Set before the routine starts, so walking in again during the collection does not start a
    // second one.
    m_HasPickedUpAll = true;
    tl::Prefs().SetInt(KEY_COIN_POUCH_STATUS, 1);
    if (HapticManager::Instance)
        HapticManager::Instance->PlayHaptic(tl::HapticType::Success);
    StartRoutine(CollectAll());
}

tl::Routine CoinPouch::CollectAll()
{
    // The loop keeps its place in m_CoinsInPouch across the waits, so the list must not change
    // while it runs; OnStart fills it beforehand.
    for (const tl::Ref<CoinPickup>& coin : m_CoinsInPouch)
    {
        if (coin)
            coin->CoinPickedByPlayer();
        co_await tl::Wait(kCoinSeconds);
    }
    // With 20 coins the pouch lasts at least 20 × 0.0075 + 0.5 = 0.65 s after the touch.
    co_await tl::Wait(kEndSeconds);
    tl::Destroy(GetGameObject());
}

TL_REGISTER(CoinPouch)
{
    type.Base<tl::Behaviour>()
        .Field("m_CoinsToSpawn", &CoinPouch::m_CoinsToSpawn)
        .Field("m_CoinArrangements", &CoinPouch::m_CoinArrangements)
        .Field("m_SpecialCoinTemplate", &CoinPouch::m_SpecialCoinTemplate)
        .Field("m_CoinsInPouch", &CoinPouch::m_CoinsInPouch)
        .Field("m_HasPickedUpAll", &CoinPouch::m_HasPickedUpAll)
        .Rule("m_CoinArrangements",
              [](const CoinPouch& pouch)
              {
                  const size_t points = pouch.m_CoinArrangements.size();
                  // For example, 20 coins with 15 points breaks the rule; at run time OnStart
                  // would then make 15.
                  return pouch.m_CoinsToSpawn <= static_cast<int32_t>(points)
                             ? std::string()
                             : "a pouch of " + std::to_string(pouch.m_CoinsToSpawn) +
                                   " coins needs as many points, not " + std::to_string(points);
              });
}

} // namespace tg
