#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class LinkedUpgradeZone;

/// The portal that ends a level for coins: the level completes as soon as its linked purchase
/// gains a level. An autopilot walks to the linked zone (LinkedZone()) and stands on it.
class PortalZone : public tl::Behaviour
{
public:
    LinkedUpgradeZone* LinkedZone() const { return m_LinkedUpgadeZone.Get(); }

    void OnCreate() override;

    tl::Ref<LinkedUpgradeZone> m_LinkedUpgadeZone; ///< The purchase that completes the level.

private:
    void OnItemUpgraded();
};

} // namespace tg
