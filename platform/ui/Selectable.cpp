/*
 * Combines a control's own flag with the panels around it, and finds the graphic that shows its
 * state.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRect.h"

namespace tl
{

bool Selectable::IsInteractable() const
{
    // Computed on each call, so switching a panel leaves the control's own flag untouched.
    return m_Interactable && Panel::AllowsInteraction(GetGameObject());
}

Graphic* Selectable::GetTargetGraphic() const
{
    // The fallback is looked up each time and not stored, so a graphic set later takes over.
    if (Graphic* graphic = m_TargetGraphic.Get())
        return graphic;
    return GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    m_TargetGraphic = graphic;
}

void Selectable::OnCreate()
{
    UiRect::Of(GetGameObject());
}

void RegisterFields(TypeBuilder<Selectable>& type)
{
    type.Base<Behaviour>()
        .Field("m_Interactable", &Selectable::m_Interactable)
        .Field("m_TargetGraphic", &Selectable::m_TargetGraphic)
        .Field("m_NormalColor", &Selectable::m_NormalColor)
        .Field("m_DisabledColor", &Selectable::m_DisabledColor);
}

TL_REGISTER(Selectable)
{
    RegisterFields(type);
}

} // namespace tl
