#include "platform/media/Renderer.h"

#include "platform/core/GameObject.h"

namespace tl
{

void Renderer::SetSharedMaterial(Material* material)
{
    if (material == m_OwnMaterial.get() && material != nullptr)
        return;
    m_SharedMaterial = material;
    m_OwnMaterial.reset();
}

Material& Renderer::GetMaterial()
{
    if (!m_OwnMaterial)
    {
        Material* shared = m_SharedMaterial.Get();
        m_OwnMaterial = shared != nullptr ? std::make_unique<Material>(*shared) : std::make_unique<Material>("Default");
        m_OwnMaterial->SetName(m_OwnMaterial->GetName() + " (Instance)");
        m_SharedMaterial = m_OwnMaterial.get();
    }
    return *m_OwnMaterial;
}

Color Renderer::GetDrawnColor(std::string_view name) const
{
    if (m_Block.HasColor(name))
        return m_Block.GetColor(name);
    if (const Material* material = m_SharedMaterial.Get())
        return material->GetColor(name);
    return name == Material::kColor ? Color::White() : Color::Clear();
}

float Renderer::GetDrawnFloat(std::string_view name) const
{
    if (m_Block.HasFloat(name))
        return m_Block.GetFloat(name);
    if (const Material* material = m_SharedMaterial.Get())
        return material->GetFloat(name);
    return 0.0f;
}

void RegisterFields(TypeBuilder<Renderer>& type)
{
    type.Base<Behaviour>().Field("m_SharedMaterial", &Renderer::m_SharedMaterial);
}

TL_REGISTER(Renderer) { RegisterFields(type); }

} // namespace tl
