/*
 * Opens an upgrade panel for a player who stays in the zone long enough. Entry starts the timer,
 * OnUpdate advances it, and once the delay is up the panel named by m_PanelType is requested from
 * the manager fetched in OnStart. Leaving stops the timer and requests the hide.
 */
#include "game/upgrades/UpgradeZone.h"

#include "game/core/GameSDK.h"
#include "game/monetisation/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"

namespace tg
{

using namespace tl;

void UpgradeZone::OnStart()
{
    if (GameSDK::Instance)
        m_UpgradeManager = GameSDK::Instance->UpgradeManager();
    m_ZoneMarker.Record(m_ZoneUI.Get());
}

void UpgradeZone::BeginZoneInteraction()
{
    m_Interaction.SetDelay(m_InteractionDelay);
    m_Interaction.Start();
    m_ZoneMarker.Swell(Ease::OutBack);
}

void UpgradeZone::OnUpdate()
{
    if (!m_Interaction.Advance(Time::DeltaTime()))
        return;
    // Stopping here limits a visit to one opening; the next count starts with
    // BeginZoneInteraction.
    m_Interaction.Stop();
    if (m_UpgradeManager)
        m_UpgradeManager->ShowPopup(m_PanelType);
    if (AdsManager::Instance)
        AdsManager::Instance->ShowInterstitialAd();
}

void UpgradeZone::EndZoneInteraction()
{
    m_Interaction.Stop();
    m_ZoneMarker.Restore(Ease::InBack);
    if (m_UpgradeManager)
        m_UpgradeManager->HidePopup(m_PanelType);
}

TL_REGISTER(UpgradeZone)
{
    type.Base<IZone>()
        .Field("m_PanelType", &UpgradeZone::m_PanelType)
        .Field("m_InteractionDelay", &UpgradeZone::m_InteractionDelay)
        .Field("m_ZoneUI", &UpgradeZone::m_ZoneUI)
        .Field("m_Cam", &UpgradeZone::m_Cam);
}

} // namespace tg
