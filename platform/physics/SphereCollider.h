#pragma once

#include "platform/physics/Collider.h"

namespace tl
{

/// A sphere around the collider's centre.
class SphereCollider : public Collider
{
public:
    /// In the object's own units. [Default: 0.5, Limit: >= 0]
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

    ColliderShape GetShape() const override;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<SphereCollider>& type);

private:
    float m_Radius = 0.5f;
};

} // namespace tl
