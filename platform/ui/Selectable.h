#pragma once

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace tl
{

class Graphic;
class UiSystem;
template <class T>
class TypeBuilder;

/// The base of interface controls the player touches (buttons, sliders): an interactable flag and
/// the graphic that shows the control's state, tinted by the state's colour when drawn.
class Selectable : public Behaviour
{
public:
    /// True when its own flag is set and no panel above it forbids interaction.
    bool IsInteractable() const;
    bool GetInteractableFlag() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    /// The graphic set, else the one on this object; null when neither.
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    /// The tint of the target graphic for the control's state (normal or disabled).
    Color GetTint() const { return IsInteractable() ? m_NormalColor : m_DisabledColor; }

    void OnCreate() override;

protected:
    Selectable() = default;
    /// A touch went down and up on this control; called only while it is interactable.
    virtual void OnPointerClick() {}
    /// A touch went down on this control; called only while it is interactable.
    virtual void OnPointerDown() {}
    /// The touch that went down on this control went up, wherever it is now; called after every
    /// OnPointerDown, before the click.
    virtual void OnPointerUp() {}

private:
    friend class UiSystem;
    friend void RegisterFields(TypeBuilder<Selectable>& type);

    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    Color m_NormalColor = Color::White();
    Color m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

} // namespace tl
