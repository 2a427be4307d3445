/*
 * Resolves the mesh an object shows from two sources, a mesh set in code and a built-in shape.
 * Each setter resets the other source, so at most one is in effect, and a mesh set in code wins on
 * lookup. Of the two, the shape alone is registered as a field.
 */
#include "platform/media/MeshFilter.h"

#include "platform/core/GameObject.h"

namespace tl
{

std::shared_ptr<const Mesh> MeshFilter::GetMesh() const
{
    // With no mesh and the shape None, as after SetMesh(nullptr), Primitive gives null.
    return m_Mesh ? m_Mesh : Mesh::Primitive(m_Shape);
}

void MeshFilter::SetMesh(std::shared_ptr<const Mesh> mesh)
{
    m_Mesh = std::move(mesh);
    m_Shape = PrimitiveShape::None;
}

void MeshFilter::SetShape(PrimitiveShape shape)
{
    m_Shape = shape;
    m_Mesh.reset();
}

void RegisterFields(TypeBuilder<MeshFilter>& type)
{
    type.Base<Component>().Field("m_Shape", &MeshFilter::m_Shape);
}

TL_REGISTER(MeshFilter)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool primitiveShapes =
    (RegisterEnum<PrimitiveShape>("PrimitiveShape", {{"None", PrimitiveShape::None},
                                                     {"Box", PrimitiveShape::Box},
                                                     {"Cylinder", PrimitiveShape::Cylinder},
                                                     {"Sphere", PrimitiveShape::Sphere},
                                                     {"Capsule", PrimitiveShape::Capsule},
                                                     {"Plane", PrimitiveShape::Plane},
                                                     {"Quad", PrimitiveShape::Quad}}),
     true);

} // namespace tl
