#pragma once

#include "game/player/IStackableItem.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace tl
{
class Rigidbody;
class Transform;
} // namespace tl

namespace tg
{

/// A log: thrown onto the ground by a cut wood point, picked up into a stack, sold to customers.
class Wood : public IStackableItem
{
public:
    /// The model's local scale becomes (s, s, 0.3).
    void ScaleWood(float scaleFactor);
    /// The model's local rotation becomes (0, 0, r) degrees.
    void RotateWood(float rotation);
    /// Throws the log: an impulse of direction × force and a random spin (the body is handed to
    /// physics first if it was kinematic).
    void AddForce(const tl::Vector3& direction, float force);

    IStackableItemType ItemType() const override { return IStackableItemType::WOOD_LOG; }
    bool AvailableForPickup() const override { return CanBePicked; }
    tl::Rigidbody* GetRB() const override;
    /// Own scale back to one, pickable, dynamic and interpolated.
    void ActivateRB() override;
    /// Kinematic, not interpolated, at rest.
    void DeactivateRB() override;
    /// No longer pickable, out of physics.
    void PickedByHelper() override;

    tl::Ref<tl::Rigidbody> m_RB;        ///< The log's body, kinematic while carried.
    tl::Ref<tl::Transform> m_WoodModel; ///< The visible model, scaled and turned on the stack.
    bool CanBePicked = true;            ///< The player may pick it up.
};

} // namespace tg
