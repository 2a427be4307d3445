/*
 * Turns clicks, presses and releases, from touches or from code, into calls on other behaviours.
 * Click, Press and Release decide whether the moment is taken and update the button's state; Fire
 * then runs the bindings bound to that moment and raises its event. The pressed flag pairs a
 * release with an accepted press, and disabling the button goes through the same Release.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl
{

// Indexed by the numeric value of ButtonEvent: Press is 1 and picks m_OnPress. Reordering the enum
// means reordering this array too.
std::vector<ButtonBinding> Button::*const Button::kBindings[3] = {&Button::m_OnClick, &Button::m_OnPress,
                                                                  &Button::m_OnRelease};

bool Button::Click()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return false;
    ++m_ClickCount;
    Fire(ButtonEvent::Click, m_Clicked);
    return true;
}

bool Button::Press()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return false;
    // Set before Fire, so that a handler which releases or disables the button during the press
    // finds it held and can end it.
    m_Pressed = true;
    Fire(ButtonEvent::Press, m_PressedEvent);
    return true;
}

// Checks the pressed flag alone, so a press taken before the button became non-interactable still
// gets its release.
bool Button::Release()
{
    if (!m_Pressed)
        return false;
    // Cleared before Fire: a nested Release from a handler returns false instead of firing twice.
    m_Pressed = false;
    Fire(ButtonEvent::Release, m_Released);
    return true;
}

void Button::OnDisable()
{
    // The touch that pressed it can no longer reach it: release now, so nothing stays held.
    Release();
}

void Button::AddBinding(Behaviour& target, std::string operation, ButtonEvent on, int argument)
{
    (this->*kBindings[static_cast<int>(on)]).push_back({&target, std::move(operation), argument});
}

const std::vector<ButtonBinding>& Button::GetBindings(ButtonEvent on) const
{
    return this->*kBindings[static_cast<int>(on)];
}

void Button::Fire(ButtonEvent on, Event<>& event)
{
    // A binding may rebind the button: walk a copy.
    const std::vector<ButtonBinding> bindings = GetBindings(on);
    for (const ButtonBinding& binding : bindings)
    {
        Behaviour* target = binding.target.Get();
        if (target == nullptr)
        {
            Log::Error("Button on ", GetGameObject().GetName(), ": the target of '", binding.operation,
                       "' is unset or destroyed");
            // A binding that cannot be resolved is logged and skipped; the later bindings and the
            // event still run.
            continue;
        }
        const OperationInfo* operation = target->Type().FindOperation(binding.operation);
        if (operation == nullptr)
        {
            Log::Error("Button on ", GetGameObject().GetName(), ": ", target->Type().name, " on ",
                       target->GetGameObject().GetName(), " has no operation '", binding.operation, "'");
            continue;
        }
        if (operation->callWithInt)
            operation->callWithInt(*target, binding.argument);
        else
            operation->call(*target);
    }
    event.Raise();
}

void RegisterFields(TypeBuilder<Button>& type)
{
    type.Base<Selectable>()
        .Field("m_OnClick", &Button::m_OnClick)
        .Field("m_OnPress", &Button::m_OnPress)
        .Field("m_OnRelease", &Button::m_OnRelease);
}

TL_REGISTER(Button)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool buttonBinding = (RecordBuilder<ButtonBinding>()
                                                        .Field("target", &ButtonBinding::target)
                                                        .Field("operation", &ButtonBinding::operation)
                                                        .Field("argument", &ButtonBinding::argument),
                                                    true);

} // namespace tl
