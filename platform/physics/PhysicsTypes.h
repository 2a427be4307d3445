#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>
#include <initializer_list>

namespace tl
{

class Collider;
class Rigidbody;

/// A set of physics layers, one bit per layer 0..31. Queries take one to choose what they see.
struct LayerMask
{
    uint32_t bits = 0xFFFFFFFFu;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t value) : bits(value) {}

    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    /// The mask of the given layers; a layer outside 0..31 adds nothing.
    static constexpr LayerMask Of(std::initializer_list<int> layers)
    {
        uint32_t value = 0;
        for (int layer : layers)
            if (layer >= 0 && layer <= 31)
                value |= 1u << layer;
        return LayerMask(value);
    }

    /// True when `layer` (0..31) is in the set; false for any other number.
    constexpr bool Contains(int layer) const
    {
        return layer >= 0 && layer <= 31 && (bits & (1u << layer)) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits & o.bits); }
    constexpr LayerMask operator~() const { return LayerMask(~bits); }
    constexpr bool operator==(const LayerMask&) const = default;
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers
{
    Collide,
    Ignore,
};

/// How Rigidbody::AddForce and AddTorque read their vector.
enum class ForceMode
{
    Force,          ///< Newtons (newton metres), spread over the next fixed step; divided by the mass.
    Acceleration,   ///< Metres per second squared over the next fixed step, whatever the mass.
    Impulse,        ///< Newton seconds, at once; divided by the mass.
    VelocityChange, ///< Metres (radians) per second, at once, whatever the mass.
};

/// What a ray met.
struct RaycastHit
{
    Collider* collider = nullptr; ///< Valid until the end of the frame.
    Vector3 point;                ///< Where the ray met the surface, world space.
    Vector3 normal;               ///< Surface normal there, unit length.
    float distance = 0.0f;        ///< From the ray's origin to `point`.

    /// The body the collider belongs to; null for a static collider.
    Rigidbody* GetRigidbody() const;
};

enum class ColliderShapeKind
{
    Box,
    Sphere,
    Capsule,
};

/// The shape of a collider, aligned with the axes of its object. Collider::GetShape gives it in the
/// object's own units, Collider::GetScaledShape in world units (the object's scale applied).
struct ColliderShape
{
    ColliderShapeKind kind = ColliderShapeKind::Box;
    Vector3 centre;      ///< Centre of the shape, from the object's origin along its axes.
    Vector3 halfExtents; ///< Box: half its size along each axis.
    float radius = 0.0f; ///< Sphere and capsule.
    float height = 0.0f; ///< Capsule: end to end, caps included; never less than 2 × radius.
    int direction = 1;   ///< Capsule: the axis it lies along (0 X, 1 Y, 2 Z).

    constexpr bool operator==(const ColliderShape&) const = default;
};

/// An axis-aligned box in world space.
struct Bounds
{
    Vector3 min;
    Vector3 max;

    Vector3 Centre() const { return (min + max) * 0.5f; }
    /// Edge lengths along the world axes.
    Vector3 Size() const { return max - min; }
    /// True for a point inside or on the box.
    bool Contains(const Vector3& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    /// True when the boxes overlap or touch.
    bool Intersects(const Bounds& o) const
    {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

} // namespace tl
