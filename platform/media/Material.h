#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl
{

struct MaterialFloat
{
    std::string name;
    float value = 0.0f;
};

struct MaterialColor
{
    std::string name;
    Color value = Color::White();
};

/// A material as designers write it in data (see MaterialSet): the values it starts with.
struct MaterialDefinition
{
    std::string name;
    std::string shader = "Standard";
    Color color = Color::White(); ///< The main colour, "_Color".
    std::string texture;
    std::vector<MaterialFloat> floats;
    std::vector<MaterialColor> colors;
};

/// Named float and colour values: the properties of a material, or the per-renderer overrides of a
/// property block. Few entries each, so lookups are linear.
class MaterialProperties
{
public:
    void SetFloat(std::string_view name, float value);
    /// The value of `name`, or `fallback` when it is not set.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    /// The value of `name`, or `fallback` when it is not set.
    Color GetColor(std::string_view name, const Color& fallback = Color::Clear()) const;
    bool HasColor(std::string_view name) const;
    bool IsEmpty() const { return m_Floats.empty() && m_Colors.empty(); }
    void Clear();

    const std::vector<std::pair<std::string, float>>& Floats() const { return m_Floats; }
    const std::vector<std::pair<std::string, Color>>& Colors() const { return m_Colors; }

private:
    std::vector<std::pair<std::string, float>> m_Floats;
    std::vector<std::pair<std::string, Color>> m_Colors;
};

/// Per-renderer overrides of material properties: set on a renderer, they win over its material's
/// values without making a copy of the material.
class MaterialPropertyBlock : public MaterialProperties
{
};

/// A material asset: a shader name, a main colour ("_Color"), a main texture and named float and
/// colour properties. Shared materials live in the world's material library and outlive scenes; a
/// renderer's own copy lives as long as the renderer. Hold one across frames as a Ref<Material>.
class Material : public Object
{
public:
    /// The name of the main colour property.
    static constexpr std::string_view kColor = "_Color";

    explicit Material(std::string name = "Material", std::string shader = "Standard");
    /// A copy is a new material (its own identity) with the same values.
    Material(const Material& o) = default;
    Material& operator=(const Material&) = delete;

    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& GetShader() const { return m_Shader; }
    void SetShader(std::string shader) { m_Shader = std::move(shader); }
    /// Sprite or texture id of the main texture; empty for none.
    const std::string& GetTexture() const { return m_Texture; }
    void SetTexture(std::string texture) { m_Texture = std::move(texture); }

    /// The main colour ("_Color"); white until set.
    Color GetColor() const { return GetColor(kColor); }
    void SetColor(const Color& color) { SetColor(kColor, color); }
    /// A colour property; "_Color" is white and any other is clear until set.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& color) { m_Properties.SetColor(name, color); }
    /// A float property; 0 until set.
    float GetFloat(std::string_view name) const { return m_Properties.GetFloat(name); }
    void SetFloat(std::string_view name, float value) { m_Properties.SetFloat(name, value); }
    /// True when the property has been given a value (as a float or as a colour).
    bool HasProperty(std::string_view name) const;
    /// Takes the shader, colour, texture and properties of `definition` (its name is not taken).
    void Apply(const MaterialDefinition& definition);

    const MaterialProperties& Properties() const { return m_Properties; }

private:
    std::string m_Name;
    std::string m_Shader;
    std::string m_Texture;
    MaterialProperties m_Properties;
};

} // namespace tl
