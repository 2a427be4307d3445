#pragma once

#include "platform/physics/Collider.h"

namespace tl
{

/// A capsule (a cylinder with half-sphere caps) along one of its object's axes, around the
/// collider's centre.
class CapsuleCollider : public Collider
{
public:
    /// In the object's own units. [Default: 0.5, Limit: >= 0]
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    /// End to end, caps included, in the object's own units; a height under 2 × radius makes a
    /// sphere. [Default: 2, Limit: >= 0]
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    /// The axis the capsule lies along: 0 X, 1 Y, 2 Z. [Default: 1]
    int GetDirection() const { return m_Direction; }
    void SetDirection(int axis);

    ColliderShape GetShape() const override;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<CapsuleCollider>& type);

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

} // namespace tl
