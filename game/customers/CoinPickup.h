#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace tl
{
class Rigidbody;
}

namespace tg
{

/// A coin in the world: collecting it credits its value to the wallet and flies one coin icon from
/// where it lies to the on-screen counter. Counters and pouches hand coins out and collect them.
class CoinPickup : public tl::Behaviour
{
public:
    /// The delegate type of OnCoinPickedUpEvent: the coin being collected.
    using OnCoinPickedUpDelegate = tl::Event<CoinPickup&>;

    /// Flies the coin from where it is to `arrangementPos` (world): x and z straight there over
    /// 0.2 s, the height up 4 over 0.1 s and down onto the point over 0.1 s, all sine in-out.
    void MoveCoinToArrangement(const tl::Vector3& arrangementPos);
    /// Credits CoinValue coins, flies one icon to the counter and deactivates the coin (back to its
    /// pool). A coin already collected is not collected again.
    void CoinPickedByPlayer();

    /// Available again; a coin hidden without being collected (its counter deactivated) stays so.
    void OnEnable() override;

    /// True while the coin is enabled and not yet collected.
    bool IsAvailableForPickup = false;
    tl::Ref<tl::Rigidbody> m_CoinRB; ///< The coin's body, set on the template.
    /// Raised with each coin as it is collected; it always has a listener (one that does nothing).
    static OnCoinPickedUpDelegate OnCoinPickedUpEvent;
    int32_t CoinValue = 1; ///< Coins credited when collected. [Limit: >= 0]
};

} // namespace tg
