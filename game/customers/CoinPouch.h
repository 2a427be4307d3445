#pragma once

#include "game/customers/CoinPickup.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <vector>

namespace tg
{

/// A one-time gift of coins lying in the world: the player walking into it collects them all, and
/// it never shows again, in this run or a later one.
class CoinPouch : public tl::Behaviour
{
public:
    /// The preferences key of the pouch: 1 once it has been collected.
    static constexpr const char* KEY_COIN_POUCH_STATUS = "KEY_COIN_POUCH_STATUS";
    /// Seconds after each coin collected, and after the last before the pouch goes.
    static constexpr float kCoinSeconds = 0.0075f;
    static constexpr float kEndSeconds = 0.5f;

    void OnStart() override;
    void OnTriggerEnter(tl::Collider& other) override;

    int32_t m_CoinsToSpawn = 20; ///< Coins made, at most one per point. [Limit: >= 0]
    std::vector<tl::Ref<tl::Transform>> m_CoinArrangements; ///< Where the coins lie; m_CoinsToSpawn or more.
    tl::Ref<CoinPickup> m_SpecialCoinTemplate;
    std::vector<tl::Ref<CoinPickup>> m_CoinsInPouch;
    bool m_HasPickedUpAll = false;

private:
    tl::Routine CollectAll();
};

} // namespace tg
