#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tl
{

bool Button::Click()
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return false;
    ++m_ClickCount;
    // A binding may rebind the button: walk a copy.
    const std::vector<ButtonBinding> bindings = m_OnClick;
    for (const ButtonBinding& binding : bindings)
    {
        Behaviour* target = binding.target.Get();
        if (target == nullptr)
        {
            Log::Error("Button on ", GetGameObject().GetName(), ": the target of '", binding.operation,
                       "' is unset or destroyed");
            continue;
        }
        const OperationInfo* operation = target->Type().FindOperation(binding.operation);
        if (operation == nullptr)
        {
            Log::Error("Button on ", GetGameObject().GetName(), ": ", target->Type().name, " on ",
                       target->GetGameObject().GetName(), " has no operation '", binding.operation, "'");
            continue;
        }
        operation->call(*target);
    }
    m_Clicked.Raise();
    return true;
}

void Button::AddBinding(Behaviour& target, std::string operation)
{
    m_OnClick.push_back({&target, std::move(operation)});
}

void RegisterFields(TypeBuilder<Button>& type)
{
    type.Base<Selectable>().Field("m_OnClick", &Button::m_OnClick);
}

TL_REGISTER(Button)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool buttonBinding = (RecordBuilder<ButtonBinding>()
                                                        .Field("target", &ButtonBinding::target)
                                                        .Field("operation", &ButtonBinding::operation),
                                                    true);

} // namespace tl
