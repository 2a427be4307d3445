#pragma once

#include "game/customers/CoinPickup.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

/// Collects one coin on request, once until it is enabled again.
class CoinMagnet : public tl::Behaviour
{
public:
    /// Marks the magnet used and collects its coin.
    void PickupFromMagnet();

    void OnEnable() override;

    tl::Ref<CoinPickup> m_CoinPickup;
    bool IsAvailable = true;
};

} // namespace tg
