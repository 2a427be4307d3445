#pragma once

#include "platform/media/Renderer.h"

#include <string>

namespace tl
{

template <class T>
class TypeBuilder;

/// Draws a sprite in the world, tinted by a colour, in the object's x-y plane.
class SpriteRenderer : public Renderer
{
public:
    /// The sprite's asset id; empty for none.
    const std::string& GetSprite() const { return m_Sprite; }
    void SetSprite(std::string sprite) { m_Sprite = std::move(sprite); }
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }

private:
    friend void RegisterFields(TypeBuilder<SpriteRenderer>& type);

    std::string m_Sprite;
    Color m_Color = Color::White();
};

} // namespace tl
