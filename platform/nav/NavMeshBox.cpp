/*
 * Describes a box of build geometry and hands it over as a NavBuildSource when asked. The box
 * itself triggers no build; its values are read at the moment ToSource is called.
 */
#include "platform/nav/NavMeshBox.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl
{

void NavMeshBox::SetSize(const Vector3& size)
{
    // One negative edge refuses the whole vector and keeps the old size; an edge of 0 is accepted.
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
    {
        Log::Error("NavMeshBox on '", GetGameObject().GetName(), "': size (", size.x, ", ", size.y, ", ",
                   size.z, ") has a negative edge");
        return;
    }
    m_Size = size;
}

NavBuildSource NavMeshBox::ToSource() const
{
    NavBuildSource source;
    // Centre and size stay in local units, as this matrix carries the object's scale.
    source.localToWorld = GetTransform().LocalToWorld();
    source.centre = m_Centre;
    source.size = m_Size;
    source.area = m_Area;
    return source;
}

void NavMeshBox::Reflect(TypeBuilder<NavMeshBox>& type)
{
    RegisterEnum<NavArea>("NavArea",
                          {{"WALKABLE", NavArea::WALKABLE}, {"NOT_WALKABLE", NavArea::NOT_WALKABLE}});
    type.Base<Behaviour>()
        .Field("m_Centre", &NavMeshBox::m_Centre)
        .Field("m_Size", &NavMeshBox::m_Size)
        .Field("m_Area", &NavMeshBox::m_Area);
}

TL_REGISTER(NavMeshBox)
{
    NavMeshBox::Reflect(type);
}

} // namespace tl
