/*
 * Shared behaviour of all collider shapes: surface settings, the search for the owning body,
 * scaling, world bounds and registration with the physics world. A derived class supplies GetShape
 * in object units; ScaledShape applies the scale, and GetBounds adds rotation and position.
 * m_Physics links the collider to the physics world between OnEnable and OnDisable, and setters
 * report changes through it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace tl
{
namespace
{

Vector3 Abs(const Vector3& v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

} // namespace

void Collider::SetTrigger(bool trigger)
{
    // Setting the same flag again sends no notice; the other setters here report every value they
    // accept.
    if (m_IsTrigger == trigger)
        return;
    m_IsTrigger = trigger;
    Changed();
}

void Collider::SetCentre(const Vector3& centre)
{
    m_Centre = centre;
    Changed();
}

void Collider::SetFriction(float friction)
{
    if (!(friction >= 0.0f))
    {
        Log::Error("Collider on ", GetGameObject().GetName(), ": friction must be zero or more, not ",
                   friction);
        return;
    }
    m_Friction = friction;
    Changed();
}

void Collider::SetBounciness(float bounciness)
{
    if (!(bounciness >= 0.0f && bounciness <= 1.0f))
    {
        Log::Error("Collider on ", GetGameObject().GetName(), ": bounciness must be within 0..1, not ",
                   bounciness);
        return;
    }
    m_Bounciness = bounciness;
    Changed();
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    // Asked at every activation of a collider or a body: walks the components without collecting them.
    for (const Transform* t = &GetTransform(); t != nullptr; t = t->GetParent())
        for (const auto& component : t->GetGameObject().Components())
        {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            // A disabled body does not end the search, so an enabled one further along the object
            // or on an ancestor can still be found.
            if (body != nullptr && body->IsActiveAndEnabled())
                return body;
        }
    return nullptr;
}

ColliderShape Collider::GetScaledShape() const
{
    return ScaledShape(GetTransform().GetLossyScale());
}

ColliderShape Collider::ScaledShape(const Vector3& lossyScale) const
{
    ColliderShape shape = GetShape();
    const Vector3 scale = Abs(lossyScale);
    // The centre takes the signed scale, so a mirrored object carries it to the other side; the
    // sizes below take absolute values and stay non-negative.
    shape.centre = Vector3::Scale(shape.centre, lossyScale);
    switch (shape.kind)
    {
    case ColliderShapeKind::Box:
        shape.halfExtents = Vector3::Scale(shape.halfExtents, scale);
        break;
    case ColliderShapeKind::Sphere:
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes
        // 1.5.
        shape.radius *= std::max({scale.x, scale.y, scale.z});
        break;
    case ColliderShapeKind::Capsule:
    {
        const int axis = shape.direction;
        float across = 0.0f;
        for (int i = 0; i < 3; ++i)
            if (i != axis)
                across = std::max(across, scale[i]);
        shape.radius *= across;
        // The radius may have outgrown the length, so the limit of two radii is applied again
        // after scaling. Radius 0.5 and height 2 along Y at scale (3, 1, 1) give radius 1.5 and
        // height max(2, 3) = 3.
        shape.height = std::max(shape.height * scale[axis], 2.0f * shape.radius);
        break;
    }
    }
    return shape;
}

Bounds Collider::GetBounds() const
{
    const ColliderShape shape = GetScaledShape();
    const Transform& t = GetTransform();
    const Quaternion rotation = t.GetRotation();
    // The scale is already in shape.centre, so only rotation and position remain to be applied.
    const Vector3 centre = t.GetPosition() + rotation * shape.centre;
    Vector3 extents;
    switch (shape.kind)
    {
    case ColliderShapeKind::Box:
    {
        // Each rotated half edge adds its absolute reach on every world axis. Half extents (1, 1,
        // 1) turned 45 degrees about Y reach about 1.41 on X and Z, and 1 on Y.
        extents = Abs(rotation * Vector3::Right()) * shape.halfExtents.x +
                  Abs(rotation * Vector3::Up()) * shape.halfExtents.y +
                  Abs(rotation * Vector3::Forward()) * shape.halfExtents.z;
        break;
    }
    case ColliderShapeKind::Sphere:
        extents = Vector3::One() * shape.radius;
        break;
    case ColliderShapeKind::Capsule:
    {
        Vector3 axis;
        axis[shape.direction] = 1.0f;
        // The first term is half the segment between the cap centres, which the height limit keeps
        // from going negative; the caps then add the radius in every direction. Unrotated, radius
        // 0.5 and height 2 along Y give (0.5, 1, 0.5).
        extents = Abs(rotation * axis) * (shape.height * 0.5f - shape.radius) + Vector3::One() * shape.radius;
        break;
    }
    }
    return {centre - extents, centre + extents};
}

void Collider::OnEnable()
{
    auto* physics = GetGameObject().GetWorld().GetSystem<PhysicsWorld>();
    if (physics == nullptr)
    {
        // One flag serves all colliders, so only the first one affected is named. m_Physics stays
        // null, which turns Changed and OnDisable into no-ops.
        static bool warned = false;
        if (!warned)
        {
            warned = true;
            Log::Warning("Collider on ", GetGameObject().GetName(),
                         ": the world has no physics system; colliders and bodies stay inert");
        }
        return;
    }
    m_Physics = physics;
    physics->AddCollider(*this);
}

void Collider::OnDisable()
{
    // The pointer is cleared before the call, so a Changed() made during removal does nothing and
    // a repeated OnDisable removes nothing.
    if (PhysicsWorld* physics = std::exchange(m_Physics, nullptr))
        physics->RemoveCollider(*this);
}

void Collider::Changed()
{
    // Null while unregistered: the setter's new value is then just stored.
    if (m_Physics != nullptr)
        m_Physics->ColliderChanged(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& type)
{
    type.Base<Behaviour>()
        .Field("m_Centre", &Collider::m_Centre)
        .Field("m_IsTrigger", &Collider::m_IsTrigger)
        .Field("m_Friction", &Collider::m_Friction)
        .Field("m_Bounciness", &Collider::m_Bounciness);
}

TL_REGISTER(Collider)
{
    Collider::Reflect(type);
}

} // namespace tl
