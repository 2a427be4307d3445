#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsTypes.h"

namespace tl
{

class PhysicsWorld;
class Rigidbody;

/// The base of the collider shapes. A collider is solid or a trigger. A solid collider belongs to the
/// nearest enabled Rigidbody on its object or an ancestor (several make one compound body), or, with
/// none, is static: it does not move by itself but follows its Transform. A trigger never blocks; it
/// reports what enters, stays in and leaves it (OnTriggerEnter/Stay/Exit) to the behaviours of both
/// objects, and of the body's object when the collider sits on a child of its body. Trigger messages
/// need a Rigidbody (kinematic will do) on at least one of the two colliders.
///
/// The collider takes part in physics while it is enabled and its object active. Its layer is its
/// object's layer; its size follows the object's scale.
class Collider : public Behaviour
{
public:
    /// A trigger reports overlaps and blocks nothing. [Default: false]
    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's own units, from its origin.
    const Vector3& GetCentre() const { return m_Centre; }
    void SetCentre(const Vector3& centre);
    /// Friction of the surface, combined with the other's by average. [Default: 0.6, Limit: >= 0]
    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction);
    /// Bounciness, combined with the other's by average. [Default: 0, Limit: 0..1]
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);

    /// The body this collider is part of: the nearest enabled Rigidbody on its object or an ancestor;
    /// null for a static collider.
    Rigidbody* GetAttachedRigidbody() const;

    /// The shape in the object's own units.
    virtual ColliderShape GetShape() const = 0;
    /// The shape in world units: the object's scale applied (a sphere takes the largest axis, a
    /// capsule the largest across its axis for the radius).
    ColliderShape GetScaledShape() const;
    /// The shape at a given lossy scale of its object (GetScaledShape is this at the Transform's).
    ColliderShape ScaledShape(const Vector3& lossyScale) const;
    /// World-space bounding box of the scaled shape at the Transform's placement.
    Bounds GetBounds() const;

    /// Joins the physics world (its body's, or static).
    void OnEnable() final;
    /// Leaves it: every trigger pair it is in ends at once, with its exit messages.
    void OnDisable() final;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<Collider>& type);

protected:
    /// Tells the physics world that a designer value changed.
    void Changed();

    Vector3 m_Centre;
    bool m_IsTrigger = false;
    float m_Friction = 0.6f;
    float m_Bounciness = 0.0f;

private:
    PhysicsWorld* m_Physics = nullptr; ///< Set while registered.
};

} // namespace tl
