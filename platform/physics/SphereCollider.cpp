/*
 * Holds a sphere's radius, refuses bad values, and describes the sphere to its users as a
 * ColliderShape built afresh on each request.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl
{

void SphereCollider::SetRadius(float radius)
{
    // Written as a negated test so that NaN is refused too; radius < 0 would let it through.
    if (!(radius >= 0.0f))
    {
        Log::Error("SphereCollider on ", GetGameObject().GetName(), ": radius must be zero or more, not ",
                   radius);
        return;
    }
    m_Radius = radius;
    Changed();
}

ColliderShape SphereCollider::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Sphere;
    shape.centre = m_Centre;
    shape.radius = m_Radius;
    return shape;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type)
{
    type.Base<Collider>().Field("m_Radius", &SphereCollider::m_Radius);
}

TL_REGISTER(SphereCollider)
{
    SphereCollider::Reflect(type);
}

} // namespace tl
