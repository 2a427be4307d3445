/*
 * Holds the capsule's radius, height and axis, and builds the shape that the base class scales and
 * measures. Each setter refuses a bad value with a log line, otherwise stores it and then reports
 * the change. Rules that tie the fields together are applied only when the shape is built.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace tl
{

void CapsuleCollider::SetRadius(float radius)
{
    // Written as a negation so that NaN is refused as well.
    if (!(radius >= 0.0f))
    {
        Log::Error("CapsuleCollider on ", GetGameObject().GetName(), ": radius must be zero or more, not ",
                   radius);
        return;
    }
    m_Radius = radius;
    Changed();
}

void CapsuleCollider::SetHeight(float height)
{
    if (!(height >= 0.0f))
    {
        Log::Error("CapsuleCollider on ", GetGameObject().GetName(), ": height must be zero or more, not ",
                   height);
        return;
    }
    m_Height = height;
    Changed();
}

void CapsuleCollider::SetDirection(int axis)
{
    if (axis < 0 || axis > 2)
    {
        Log::Error("CapsuleCollider on ", GetGameObject().GetName(),
                   ": direction must be 0 (X), 1 (Y) or 2 (Z), not ", axis);
        return;
    }
    m_Direction = axis;
    Changed();
}

ColliderShape CapsuleCollider::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Capsule;
    shape.centre = m_Centre;
    shape.radius = m_Radius;
    // The height includes both caps, so it cannot be under the diameter: radius 0.5 with height
    // 0.6 yields 1, a sphere. Only the returned shape is raised; m_Height keeps its value and
    // counts again once the radius shrinks.
    shape.height = std::max(m_Height, 2.0f * m_Radius);
    // Data files are not checked against the setter's limits; an axis out of range lies along Y.
    shape.direction = m_Direction >= 0 && m_Direction <= 2 ? m_Direction : 1;
    return shape;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type)
{
    type.Base<Collider>()
        .Field("m_Radius", &CapsuleCollider::m_Radius)
        .Field("m_Height", &CapsuleCollider::m_Height)
        .Field("m_Direction", &CapsuleCollider::m_Direction);
}

TL_REGISTER(CapsuleCollider)
{
    CapsuleCollider::Reflect(type);
}

} // namespace tl
