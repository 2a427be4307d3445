#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Reflection.h"
#include "platform/nav/NavTypes.h"

namespace tl
{

/// A box of build geometry for the navigation surfaces: walkable ground or an obstacle. It counts
/// while it is enabled and its object active, whatever the object's layer; the surfaces read it when
/// they build, so a change shows after the next build.
class NavMeshBox : public Behaviour
{
public:
    /// Centre of the box in the object's own units, from its origin.
    const Vector3& GetCentre() const { return m_Centre; }
    void SetCentre(const Vector3& centre) { m_Centre = centre; }
    /// Edge lengths in the object's own units; the object's rotation and scale apply.
    /// [Default: (1, 1, 1), Limit: >= 0 on each axis]
    const Vector3& GetSize() const { return m_Size; }
    void SetSize(const Vector3& size);
    NavArea GetArea() const { return m_Area; }
    void SetArea(NavArea area) { m_Area = area; }

    /// The box as build geometry, at the object's current placement.
    NavBuildSource ToSource() const;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<NavMeshBox>& type);

private:
    Vector3 m_Centre;
    Vector3 m_Size = Vector3::One();
    NavArea m_Area = NavArea::WALKABLE;
};

} // namespace tl
