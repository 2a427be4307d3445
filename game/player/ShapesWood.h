#pragma once

#include "game/player/IStackableItem.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/media/Material.h"

namespace tl
{
class Renderer;
class Rigidbody;
class Transform;
} // namespace tl

namespace tg
{

/// A shape, a plank or a piece of furniture made by the conversion machines; the paint machine
/// colours it.
class ShapesWood : public IStackableItem
{
public:
    /// The model's local scale becomes (s, s, 0.3).
    void ScaleWood(float scaleFactor);
    /// The model's local rotation becomes (0, 0, r) degrees.
    void RotateWood(float rotation);
    /// Throws the item: an impulse of direction × force and a random spin (the body is handed to
    /// physics first if it was kinematic).
    void AddForce(const tl::Vector3& direction, float force);
    /// Paints the item: its renderer's material colour, and HasBeenPaintedRed.
    void ColorShapeWood(const tl::Color& color);
    /// Washes the paint off: the renderer draws its shared material again, and HasBeenPaintedRed
    /// is cleared.
    void ClearPaint();

    IStackableItemType ItemType() const override { return m_ItemType; }
    bool AvailableForPickup() const override { return CanBePicked; }
    tl::Rigidbody* GetRB() const override;
    /// Pickable, dynamic and interpolated; the scale is kept.
    void ActivateRB() override;
    /// Kinematic, not interpolated, at rest.
    void DeactivateRB() override;
    /// Nothing: helpers take shapes as they are.
    void PickedByHelper() override {}

    void OnStart() override;

    /// The shape this item is (a SHAPE_ kind).
    IStackableItemType m_ItemType = IStackableItemType::SHAPE_STAR;
    tl::Ref<tl::Rigidbody> m_RB;           ///< The item's body, kinematic while carried.
    tl::Ref<tl::Transform> m_WoodModel;    ///< The visible model, scaled and turned on the stack.
    tl::Ref<tl::Renderer> m_ShapeRenderer; ///< Painted red by the paint machine.
    tl::MaterialPropertyBlock m_PropBlock;
    bool CanBePicked = false;       ///< The player may pick it up.
    bool HasBeenPaintedRed = false; ///< Painted: the item a painted request asks for.
};

} // namespace tg
