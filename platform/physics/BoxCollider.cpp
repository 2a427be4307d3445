/*
 * Guards the size of a box collider and turns it into the neutral shape description that the base
 * class scales and measures.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl
{

void BoxCollider::SetSize(const Vector3& size)
{
    // NaN fails this test too. A rejected size leaves the old one in place and sends no change
    // notice.
    if (!(size.x >= 0.0f && size.y >= 0.0f && size.z >= 0.0f))
    {
        Log::Error("BoxCollider on ", GetGameObject().GetName(),
                   ": size must be zero or more on each axis, not (", size.x, ", ", size.y, ", ", size.z,
                   ")");
        return;
    }
    m_Size = size;
    Changed();
}

ColliderShape BoxCollider::GetShape() const
{
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Box;
    shape.centre = m_Centre;
    // Shapes carry half lengths, measured from the centre: the default size (1, 1, 1) gives (0.5,
    // 0.5, 0.5).
    shape.halfExtents = m_Size * 0.5f;
    return shape;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type)
{
    type.Base<Collider>().Field("m_Size", &BoxCollider::m_Size);
}

TL_REGISTER(BoxCollider)
{
    BoxCollider::Reflect(type);
}

} // namespace tl
