/*
 * Keeps named float and colour values in two separate lists and builds a material's properties on
 * them. A setter overwrites the entry of that name or appends one, so a name occurs at most once
 * in each list, and a getter returns a fallback when the search finds nothing.
 */
#include "platform/media/Material.h"

#include <algorithm>

namespace tl
{
namespace
{

// Scans from the front; end() means not found. The const twin below serves the const getters.
template <class V>
auto FindEntry(std::vector<std::pair<std::string, V>>& entries, std::string_view name)
{
    return std::find_if(entries.begin(), entries.end(), [name](const auto& e) { return e.first == name; });
}

template <class V>
auto FindEntry(const std::vector<std::pair<std::string, V>>& entries, std::string_view name)
{
    return std::find_if(entries.begin(), entries.end(), [name](const auto& e) { return e.first == name; });
}

} // namespace

void MaterialProperties::SetFloat(std::string_view name, float value)
{
    auto it = FindEntry(m_Floats, name);
    if (it != m_Floats.end())
        it->second = value;
    else
        m_Floats.emplace_back(std::string(name), value);
}

float MaterialProperties::GetFloat(std::string_view name, float fallback) const
{
    auto it = FindEntry(m_Floats, name);
    return it != m_Floats.end() ? it->second : fallback;
}

bool MaterialProperties::HasFloat(std::string_view name) const
{
    return FindEntry(m_Floats, name) != m_Floats.end();
}

void MaterialProperties::SetColor(std::string_view name, const Color& value)
{
    auto it = FindEntry(m_Colors, name);
    if (it != m_Colors.end())
        it->second = value;
    else
        m_Colors.emplace_back(std::string(name), value);
}

Color MaterialProperties::GetColor(std::string_view name, const Color& fallback) const
{
    auto it = FindEntry(m_Colors, name);
    return it != m_Colors.end() ? it->second : fallback;
}

bool MaterialProperties::HasColor(std::string_view name) const
{
    return FindEntry(m_Colors, name) != m_Colors.end();
}

void MaterialProperties::Clear()
{
    m_Floats.clear();
    m_Colors.clear();
}

Material::Material(std::string name, std::string shader)
    : m_Name(std::move(name)), m_Shader(std::move(shader))
{
}

Color Material::GetColor(std::string_view name) const
{
    // The fallback is chosen by name, so an unset main colour reads as white although HasProperty
    // still says false.
    return m_Properties.GetColor(name, name == kColor ? Color::White() : Color::Clear());
}

bool Material::HasProperty(std::string_view name) const
{
    return m_Properties.HasFloat(name) || m_Properties.HasColor(name);
}

// Values the definition does not name are kept, as nothing is cleared first. The main colour is
// written before the lists, so a "_Color" entry in colors replaces it, and of two entries with one
// name the later wins.
void Material::Apply(const MaterialDefinition& definition)
{
    m_Shader = definition.shader;
    m_Texture = definition.texture;
    SetColor(definition.color);
    for (const MaterialFloat& f : definition.floats)
        SetFloat(f.name, f.value);
    for (const MaterialColor& c : definition.colors)
        SetColor(c.name, c.value);
}

} // namespace tl
