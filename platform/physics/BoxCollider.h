#pragma once

#include "platform/physics/Collider.h"

namespace tl
{

/// A box, aligned with its object's axes, around the collider's centre.
class BoxCollider : public Collider
{
public:
    /// Edge lengths in the object's own units. [Default: (1, 1, 1), Limit: >= 0 on each axis]
    const Vector3& GetSize() const { return m_Size; }
    void SetSize(const Vector3& size);

    ColliderShape GetShape() const override;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<BoxCollider>& type);

private:
    Vector3 m_Size = Vector3::One();
};

} // namespace tl
