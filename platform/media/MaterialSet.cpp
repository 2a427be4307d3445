/*
 * Hands the listed material definitions to the world's media system when the component is created,
 * and describes the component and its record types by field name.
 */
#include "platform/media/MaterialSet.h"

#include "platform/core/GameObject.h"
#include "platform/media/MediaSystem.h"

namespace tl
{

void MaterialSet::OnCreate()
{
    MediaSystem& media = MediaSystem::Of(GetGameObject().GetWorld());
    // Taken in list order, so when two definitions share a name the later one is applied over the
    // earlier.
    for (const MaterialDefinition& definition : m_Materials)
        media.DefineMaterial(definition);
}

void RegisterFields(TypeBuilder<MaterialSet>& type)
{
    type.Base<Behaviour>().Field("m_Materials", &MaterialSet::m_Materials).ExecutionOrder(-900);
}

TL_REGISTER(MaterialSet)
{
    RegisterFields(type);
}

// Runs during static initialisation for its side effect, describing the three record types; the
// bool exists just to carry the initialiser.
[[maybe_unused]] static const bool materialRecords = []
{
    RecordBuilder<MaterialFloat>().Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
    RecordBuilder<MaterialColor>().Field("name", &MaterialColor::name).Field("value", &MaterialColor::value);
    RecordBuilder<MaterialDefinition>()
        .Field("name", &MaterialDefinition::name)
        .Field("shader", &MaterialDefinition::shader)
        .Field("color", &MaterialDefinition::color)
        .Field("texture", &MaterialDefinition::texture)
        .Field("floats", &MaterialDefinition::floats)
        .Field("colors", &MaterialDefinition::colors);
    return true;
}();

} // namespace tl
