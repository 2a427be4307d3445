/*
 * Shows or hides a set of overlays according to the helper unlock level. The level is read on
 * every enable and again on each unlock event, and disabling hides the overlays.
 */
#include "game/helpers/HelperUpgradesChecker.h"

#include "game/upgrades/GetUpgrades.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

namespace tg
{

void HelperUpgradesChecker::OnEnable()
{
    m_GetUpgrades = GetUpgrades::Instance;
    // Listen mutes while disabled: once is enough for every enable.
    if (m_GetUpgrades && !m_Listening)
    {
        Listen(m_GetUpgrades->OnHelperUnlockEvent, &HelperUpgradesChecker::Check);
        m_Listening = true;
    }
    tl::Log::Debug("ENABLE CHECK");
    // Unlock events are muted while this is disabled, so the level may have changed unseen and is
    // read again.
    Check();
}

void HelperUpgradesChecker::OnDisable()
{
    SetLayoversActive(false);
}

// Level 1 shows the overlays and level 2 or more hides them; at 0 or below, or without the
// upgrades hub, they stay as they are.
void HelperUpgradesChecker::Check()
{
    if (!m_GetUpgrades)
        return;
    const int level = m_GetUpgrades->GetHelperUnlockLevel();
    if (level > 1)
        SetLayoversActive(false);
    else if (level == 1)
        SetLayoversActive(true);
}

void HelperUpgradesChecker::SetLayoversActive(bool active)
{
    for (const tl::Ref<tl::GameObject>& layover : m_Layovers)
        if (layover)
            layover->SetActive(active);
}

TL_REGISTER(HelperUpgradesChecker)
{
    type.Base<tl::Behaviour>()
        .Field("m_PanelToCheck", &HelperUpgradesChecker::m_PanelToCheck)
        .Field("m_Layovers", &HelperUpgradesChecker::m_Layovers)
        .Field("m_GetUpgrades", &HelperUpgradesChecker::m_GetUpgrades);
}

} // namespace tg
