#pragma once

#include "platform/core/Component.h"
#include "platform/media/Mesh.h"

#include <memory>

namespace tl
{

template <class T>
class TypeBuilder;

/// Holds the mesh an object shows: a built-in shape (the designer's choice) or a mesh set in code,
/// such as a combined one. A clone starts from the shape; a mesh set in code is not copied.
class MeshFilter : public Component
{
public:
    /// The mesh set in code, else the shape's shared mesh; null when there is neither.
    std::shared_ptr<const Mesh> GetMesh() const;
    /// Shows `mesh`; the shape becomes None.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    PrimitiveShape GetShape() const { return m_Shape; }
    /// Shows a built-in shape, dropping a mesh set in code.
    void SetShape(PrimitiveShape shape);

private:
    friend void RegisterFields(TypeBuilder<MeshFilter>& type);

    PrimitiveShape m_Shape = PrimitiveShape::None;
    std::shared_ptr<const Mesh> m_Mesh;
};

} // namespace tl
