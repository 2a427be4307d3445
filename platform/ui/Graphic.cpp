/*
 * Gives drawn elements their rectangle and their final colour, in which the alphas of enclosing
 * panels fade the element's own.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRect.h"

namespace tl
{

Color Graphic::GetDrawnColor() const
{
    Color c = m_Color;
    // Works on a copy, so m_Color keeps its own alpha and repeated calls do not compound the fade.
    c.a *= Panel::AlphaOf(GetGameObject());
    return c;
}

UiRect& Graphic::GetRect() const
{
    return UiRect::Of(GetGameObject());
}

void Graphic::OnCreate()
{
    UiRect::Of(GetGameObject());
}

void RegisterFields(TypeBuilder<Graphic>& type)
{
    type.Base<Behaviour>()
        .Field("m_Color", &Graphic::m_Color)
        .Field("m_RaycastTarget", &Graphic::m_RaycastTarget);
}

TL_REGISTER(Graphic)
{
    RegisterFields(type);
}

} // namespace tl
