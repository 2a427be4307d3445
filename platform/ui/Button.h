#pragma once

#include "platform/event/Event.h"
#include "platform/ui/Selectable.h"

#include <string>
#include <vector>

namespace tl
{

template <class T>
class TypeBuilder;

/// A click bound in data: the named operation (as registered with the reflection) of a behaviour.
struct ButtonBinding
{
    Ref<Behaviour> target;
    std::string operation;
};

/// A button: a click, from a touch that goes down and up on it or from Click, calls its bindings in
/// order and then the handlers of OnClick. A button that is not interactable (or not active and
/// enabled) ignores clicks.
class Button : public Selectable
{
public:
    /// Clicks the button as a touch would; false (and nothing called) when it ignores clicks.
    bool Click();
    /// Handlers called on every click, after the bindings.
    Event<>& OnClick() { return m_Clicked; }
    /// Binds `operation` of `target`; it is looked up when the button is clicked.
    void AddBinding(Behaviour& target, std::string operation);
    const std::vector<ButtonBinding>& GetBindings() const { return m_OnClick; }
    /// Clicks taken since the button was made (ignored ones do not count).
    int ClickCount() const { return m_ClickCount; }

protected:
    void OnPointerClick() override { Click(); }

private:
    friend void RegisterFields(TypeBuilder<Button>& type);

    std::vector<ButtonBinding> m_OnClick;
    Event<> m_Clicked;
    int m_ClickCount = 0;
};

} // namespace tl
