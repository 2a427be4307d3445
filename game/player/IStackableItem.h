#pragma once

#include "game/player/IStackableItemType.h"
#include "platform/core/Behaviour.h"

namespace tl
{
class Rigidbody;
}

namespace tg
{

/// The base of everything that can be carried on a stack; each item is its own scene object.
class IStackableItem : public tl::Behaviour
{
public:
    virtual IStackableItemType ItemType() const = 0;
    /// The item lies free and may be picked up.
    virtual bool AvailableForPickup() const = 0;
    /// The item's physics body; null when it has none.
    virtual tl::Rigidbody* GetRB() const = 0;
    /// Hands the item to physics: it falls and can be picked up.
    virtual void ActivateRB() = 0;
    /// Takes the item out of physics: frozen, carried by tweens and parents.
    virtual void DeactivateRB() = 0;
    /// A helper has taken it.
    virtual void PickedByHelper() = 0;
};

} // namespace tg
