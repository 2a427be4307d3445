#pragma once

#include "platform/event/Event.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace tl
{

template <class T>
class TypeBuilder;

/// A call bound in data: the named operation (as registered with the reflection) of a behaviour.
/// An operation registered with an integer parameter gets `argument` (a tab index, a slot); one
/// without parameters ignores it.
struct ButtonBinding
{
    Ref<Behaviour> target;
    std::string operation;
    int argument = 0;
};

/// Which moment of a touch a binding answers.
enum class ButtonEvent
{
    Click,   ///< Down and up on the button.
    Press,   ///< The touch goes down on the button.
    Release, ///< The touch that pressed the button goes up, wherever it is then.
};

/// A button: a click, from a touch that goes down and up on it or from Click, calls its bindings in
/// order and then the handlers of OnClick. Press and release do the same with their own bindings
/// and events, for controls held down. A button that is not interactable (or not active and
/// enabled) ignores clicks and presses; a press it took is always followed by its release, so a
/// held state never strands.
class Button : public Selectable
{
public:
    /// Clicks the button as a touch would; false (and nothing called) when it ignores clicks.
    bool Click();
    /// Presses the button as a touch going down would; false (and nothing called) when it ignores it.
    bool Press();
    /// Releases a press taken; false (and nothing called) when the button is not pressed.
    bool Release();
    bool IsPressed() const { return m_Pressed; }

    /// Handlers called on every click, after the bindings.
    Event<>& OnClick() { return m_Clicked; }
    Event<>& OnPress() { return m_PressedEvent; }
    Event<>& OnRelease() { return m_Released; }
    /// Binds `operation` of `target` to `on`; it is looked up when the moment comes.
    void AddBinding(Behaviour& target, std::string operation, ButtonEvent on = ButtonEvent::Click,
                    int argument = 0);
    const std::vector<ButtonBinding>& GetBindings(ButtonEvent on = ButtonEvent::Click) const;
    /// Clicks taken since the button was made (ignored ones do not count).
    int ClickCount() const { return m_ClickCount; }

    void OnDisable() override;

protected:
    void OnPointerClick() override { Click(); }
    void OnPointerDown() override { Press(); }
    void OnPointerUp() override { Release(); }

private:
    friend void RegisterFields(TypeBuilder<Button>& type);

    /// The binding lists, in the order of ButtonEvent.
    static std::vector<ButtonBinding> Button::*const kBindings[3];
    /// Calls each binding of `on`, then the handlers of `event`.
    void Fire(ButtonEvent on, Event<>& event);

    std::vector<ButtonBinding> m_OnClick;
    std::vector<ButtonBinding> m_OnPress;
    std::vector<ButtonBinding> m_OnRelease;
    Event<> m_Clicked;
    Event<> m_PressedEvent;
    Event<> m_Released;
    int m_ClickCount = 0;
    bool m_Pressed = false;
};

} // namespace tl
