/*
 * Keeps a portal's opened state in the preferences store and matches the scene object to it:
 * creation shows the portal again when the saved flag is 1. Opening saves the flag before it
 * touches the scene, so a missing portal object does not lose the opening.
 */
#include "game/world/PortalOpener.h"

#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

bool PortalOpener::IsOpen()
{
    return tl::Prefs().GetInt(kPortalKey, 0) == 1;
}

void PortalOpener::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
    if (m_Portal && IsOpen())
        m_Portal->SetActive(true);
}

void PortalOpener::OpenPortal()
{
    tl::Prefs().SetInt(kPortalKey, 1);
    if (!m_Portal)
        return;
    tl::Transform& portal = m_Portal->GetTransform();
    // Zeroed before the object is shown, so it does not flash at full size ahead of the pop.
    portal.SetLocalScale(tl::Vector3(0.0f, 0.0f, 0.0f));
    m_Portal->SetActive(true);
    tl::Tweens::Scale(portal, 1.0f, kPopSeconds).SetEase(tl::Ease::OutBack);
}

TL_REGISTER(PortalOpener)
{
    type.Base<tl::Behaviour>()
        .Field("m_Portal", &PortalOpener::m_Portal)
        .Operation("OpenPortal", &PortalOpener::OpenPortal);
}

} // namespace tg
