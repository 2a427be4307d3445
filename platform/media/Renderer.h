#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/Material.h"

#include <memory>
#include <string>
#include <string_view>

namespace tl
{

template <class T>
class TypeBuilder;

/// The base of everything drawn in the world: a material (shared, or the renderer's own copy) and a
/// property block of per-renderer overrides. A disabled renderer is not drawn. In data a renderer
/// names a shared material of the world's library (m_Material), made plain white when nothing has
/// defined it (see MaterialSet); a clone draws with the same shared material.
class Renderer : public Behaviour
{
public:
    /// The material as set (shared), or the renderer's own copy once GetMaterial made one; null when unset.
    Material* GetSharedMaterial() const;
    /// Draws with `material`, shared with whoever else uses it; the renderer's own copy is dropped.
    void SetSharedMaterial(Material* material);
    /// Draws with the shared material called `name` of the world's library.
    void SetSharedMaterialName(std::string_view name);
    /// The name of the shared material in the library; empty when none or not a library material.
    const std::string& GetSharedMaterialName() const { return m_Material; }
    /// The renderer's own material: a copy of the shared one (or of a plain white one) made on first
    /// call, so that a change shows on this renderer only.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_OwnMaterial != nullptr; }

    /// Overrides material properties for this renderer only; an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = m_Block; }
    bool HasPropertyBlock() const { return !m_Block.IsEmpty(); }

    /// The colour drawn for `name`: the property block's, else the material's (white "_Color" without one).
    Color GetDrawnColor(std::string_view name = Material::kColor) const;
    /// The float drawn for `name`: the property block's, else the material's, else 0.
    float GetDrawnFloat(std::string_view name) const;

protected:
    Renderer() = default;

private:
    friend void RegisterFields(TypeBuilder<Renderer>& type);

    std::string m_Material; ///< Name of the shared material in the world's library; empty for none.
    mutable Ref<Material> m_SharedMaterial;
    std::unique_ptr<Material> m_OwnMaterial;
    MaterialPropertyBlock m_Block;
};

} // namespace tl
