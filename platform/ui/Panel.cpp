/*
 * Answers how the panels around an object affect it, by walking from the object up to the root on
 * each call; nothing is cached, so changes to a panel or the hierarchy show at once.
 */
#include "platform/ui/Panel.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace tl
{

void Panel::SetAlpha(float alpha)
{
    m_Alpha = Mathf::Clamp01(alpha);
}

float Panel::AlphaOf(const GameObject& object)
{
    float alpha = 1.0f;
    // Nested panels multiply: 0.5 inside 0.5 gives 0.25. Without enabled panels the result stays
    // 1.
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->GetParent())
        if (const Panel* panel = t->GetComponent<Panel>(); panel != nullptr && panel->IsEnabled())
            alpha *= panel->m_Alpha;
    return alpha;
}

bool Panel::AllowsInteraction(const GameObject& object)
{
    // One non-interactable panel decides the answer; an interactable panel nested inside it cannot
    // override it.
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->GetParent())
        if (const Panel* panel = t->GetComponent<Panel>();
            panel != nullptr && panel->IsEnabled() && !panel->m_Interactable)
            return false;
    return true;
}

void RegisterFields(TypeBuilder<Panel>& type)
{
    type.Base<Behaviour>()
        .Field("m_Alpha", &Panel::m_Alpha)
        .Field("m_Interactable", &Panel::m_Interactable)
        .Field("m_BlocksRaycasts", &Panel::m_BlocksRaycasts);
}

TL_REGISTER(Panel)
{
    RegisterFields(type);
}

} // namespace tl
