/*
 * Decides which material and property values a renderer draws with. A name in m_Material is looked
 * up in the world's library when first needed and kept in m_SharedMaterial. GetMaterial points
 * that reference at a private copy, which lasts until another material is set. Drawn values come
 * from the property block first, then the material, then a default.
 */
#include "platform/media/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/media/MediaSystem.h"

namespace tl
{

Material* Renderer::GetSharedMaterial() const
{
    if (!m_SharedMaterial && !m_Material.empty())
        m_SharedMaterial = &MediaSystem::Of(GetGameObject().GetWorld()).GetMaterial(m_Material);
    return m_SharedMaterial.Get();
}

void Renderer::SetSharedMaterial(Material* material)
{
    // Setting the renderer's own copy again must not reach the reset below, which would delete the
    // material being set.
    if (material == m_OwnMaterial.get() && material != nullptr)
        return;
    m_SharedMaterial = material;
    m_OwnMaterial.reset();
    // Only a material of the library can be named for clones and data.
    const MediaSystem& media = MediaSystem::Of(GetGameObject().GetWorld());
    // The library must hold this very object under the name; another material with an equal name
    // does not count.
    m_Material =
        material != nullptr && media.FindMaterial(material->GetName()) == material ? material->GetName() : "";
}

void Renderer::SetSharedMaterialName(std::string_view name)
{
    SetSharedMaterial(name.empty() ? nullptr
                                   : &MediaSystem::Of(GetGameObject().GetWorld()).GetMaterial(name));
}

Material& Renderer::GetMaterial()
{
    if (!m_OwnMaterial)
    {
        Material* shared = GetSharedMaterial();
        m_OwnMaterial =
            shared != nullptr ? std::make_unique<Material>(*shared) : std::make_unique<Material>("Default");
        m_OwnMaterial->SetName(m_OwnMaterial->GetName() + " (Instance)");
        // From here GetSharedMaterial returns the copy, while m_Material keeps the library name.
        m_SharedMaterial = m_OwnMaterial.get();
    }
    return *m_OwnMaterial;
}

Color Renderer::GetDrawnColor(std::string_view name) const
{
    if (m_Block.HasColor(name))
        return m_Block.GetColor(name);
    if (const Material* material = GetSharedMaterial())
        return material->GetColor(name);
    return name == Material::kColor ? Color::White() : Color::Clear();
}

float Renderer::GetDrawnFloat(std::string_view name) const
{
    if (m_Block.HasFloat(name))
        return m_Block.GetFloat(name);
    if (const Material* material = GetSharedMaterial())
        return material->GetFloat(name);
    return 0.0f;
}

void RegisterFields(TypeBuilder<Renderer>& type)
{
    type.Base<Behaviour>().Field("m_Material", &Renderer::m_Material);
}

TL_REGISTER(Renderer)
{
    RegisterFields(type);
}

} // namespace tl
