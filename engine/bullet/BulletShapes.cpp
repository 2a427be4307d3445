/*
 * Builds Bullet collision shapes from collider descriptions, measures the volume of those
 * descriptions, and compares descriptions and transforms with a tolerance. MakeShape raises tiny
 * sizes to a minimum while Volume takes them as given, so a flat box gets a shape but a volume of
 * zero. No function keeps state, and the caller owns the shape it is given.
 */
#include "engine/bullet/BulletShapes.h"

#include <algorithm>
#include <cmath>

namespace tl::bullet
{
namespace
{

constexpr float kMinimumSize = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}
bool Near(const Vector3& a, const Vector3& b)
{
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

} // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape)
{
    switch (shape.kind)
    {
    case ColliderShapeKind::Box:
    {
        btVector3 half(std::max(shape.halfExtents.x, kMinimumSize),
                       std::max(shape.halfExtents.y, kMinimumSize),
                       std::max(shape.halfExtents.z, kMinimumSize));
        // A smallest half extent of 0.1 gives a margin of 0.025; from 0.16 up it stays 0.04.
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps the margin inside the box; a thin box needs a thinner margin to keep its size.
        box->setMargin(std::min(kDefaultMargin, 0.25f * half[half.minAxis()]));
        return box;
    }
    case ColliderShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(shape.radius, kMinimumSize));
    case ColliderShapeKind::Capsule:
    {
        const float radius = std::max(shape.radius, kMinimumSize);
        // The height includes both caps, but Bullet wants the distance between their centres:
        // height 2 and radius 0.5 give 1, and a height below the diameter gives 0.
        const float between = std::max(shape.height - 2.0f * radius, 0.0f);
        switch (shape.direction)
        {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, between);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, between);
        default:
            return std::make_unique<btCapsuleShape>(radius, between);
        }
    }
    }
    return std::make_unique<btSphereShape>(kMinimumSize);
}

float Volume(const ColliderShape& shape)
{
    constexpr float pi = 3.14159265358979f;
    switch (shape.kind)
    {
    case ColliderShapeKind::Box:
        return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
    case ColliderShapeKind::Sphere:
        return 4.0f / 3.0f * pi * shape.radius * shape.radius * shape.radius;
    case ColliderShapeKind::Capsule:
    {
        const float r = shape.radius;
        return pi * r * r * std::max(shape.height - 2.0f * r, 0.0f) + 4.0f / 3.0f * pi * r * r * r;
    }
    }
    return 0.0f;
}

bool NearlyEqual(const ColliderShape& a, const ColliderShape& b)
{
    // Sizes the kind does not use count too: two spheres with different heights are unequal.
    return a.kind == b.kind && a.direction == b.direction && Near(a.centre, b.centre) &&
           Near(a.halfExtents, b.halfExtents) && Near(a.radius, b.radius) && Near(a.height, b.height);
}

bool NearlyEqual(const btTransform& a, const btTransform& b)
{
    const btVector3 d = a.getOrigin() - b.getOrigin();
    const float scale = std::max({1.0f, a.getOrigin().length(), b.getOrigin().length()});
    if (d.length() > 1e-6f * scale)
        return false;
    // Rows of a rotation have unit length, so a fixed tolerance does.
    for (int row = 0; row < 3; ++row)
        if ((a.getBasis()[row] - b.getBasis()[row]).length() > 1e-5f)
            return false;
    return true;
}

} // namespace tl::bullet
