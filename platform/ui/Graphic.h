#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace tl
{

class UiRect;
template <class T>
class TypeBuilder;

/// The base of drawn interface elements (images, text): a colour, its object's UiRect (added when
/// missing), and whether touches on it hit it.
class Graphic : public Behaviour
{
public:
    const Color& GetColor() const { return m_Color; }
    void SetColor(const Color& color) { m_Color = color; }
    float GetAlpha() const { return m_Color.a; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    /// The colour as drawn: its own, with the alpha of the panels above it.
    Color GetDrawnColor() const;
    bool GetRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }
    UiRect& GetRect() const;

    void OnCreate() override;

protected:
    Graphic() = default;

private:
    friend void RegisterFields(TypeBuilder<Graphic>& type);

    Color m_Color = Color::White();
    bool m_RaycastTarget = true;
};

} // namespace tl
