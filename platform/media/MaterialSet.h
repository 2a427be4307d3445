#pragma once

#include "platform/core/Behaviour.h"
#include "platform/media/Material.h"

#include <vector>

namespace tl
{

template <class T>
class TypeBuilder;

/// The materials of a scene as designers write them: when created, before the scene's other
/// components, it gives each shared material of the world's library (by name; "Sky" is the sky) the
/// values of its definition. Renderers name the shared material they draw with.
class MaterialSet : public Behaviour
{
public:
    const std::vector<MaterialDefinition>& GetMaterials() const { return m_Materials; }
    void SetMaterials(std::vector<MaterialDefinition> materials) { m_Materials = std::move(materials); }

    void OnCreate() override;

private:
    friend void RegisterFields(TypeBuilder<MaterialSet>& type);

    std::vector<MaterialDefinition> m_Materials;
};

} // namespace tl
