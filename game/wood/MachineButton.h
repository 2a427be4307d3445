#pragma once

#include "game/wood/IMachine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"
#include "platform/math/Color.h"
#include "platform/tween/Tween.h"

namespace tl
{
class Collider;
class ParticleSystem;
class Renderer;
class Transform;
} // namespace tl

namespace tg
{

class MachineSelector;

/// A floor button of a machine selector: stepping on it presses it; the selector then shows it
/// selected (its colour, its top raised or lowered, its particles) or unselected.
class MachineButton : public tl::Behaviour
{
public:
    using ButtonCategory = tg::ButtonCategory;
    using OnButtonPressed = tl::Event<MachineButton&>;

    static constexpr float kTweenSeconds = 0.15f;

    ButtonCategory GetButtonCategory() const { return m_ButtonCategory; }
    bool IsButtonActive() const { return m_IsButtonActive; }

    void SetButtonActive();
    void SetButtonInactive();

    void OnTriggerEnter(tl::Collider& other) override;

    ButtonCategory m_ButtonCategory = ButtonCategory::A;
    tl::Ref<MachineSelector> m_MachineSelector; ///< Declared, not used.
    tl::Ref<tl::Transform> m_TweenModel;        ///< The button's movable top.
    tl::Ref<tl::ParticleSystem> m_VFX;          ///< Played when the button becomes the selected one.
    tl::Ref<tl::Renderer> m_Renderer;           ///< Its material colour shows the state.
    tl::Color m_ActiveColor;
    tl::Color m_InactiveColor;
    float m_ActiveTweenYPos = 0.0f;   ///< Local height of the top when selected.
    float m_InactiveTweenYPos = 0.0f; ///< Local height of the top when not.
    bool m_IsButtonActive = false;
    OnButtonPressed OnButtonPressedEvent; ///< Raised with this button when the player steps on it.

private:
    void Show(bool active, const tl::Color& color, float topHeight);

    tl::Tween m_TopTween;
};

} // namespace tg
