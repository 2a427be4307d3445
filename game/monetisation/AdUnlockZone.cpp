/*
 * Runs a zone that trades a rewarded ad for a permanently opened area. Entering starts a stand
 * timer, OnUpdate advances it, and when it runs out the zone hands itself to AdsManager as the
 * requester; the reward comes back through OnRewardedAdEarned into UnlockZone. The stored
 * preference is the only record of the open state: OnStart reads it to restore an area opened
 * earlier, and UnlockZone writes it before showing the area. Restoring switches the holders only,
 * while a fresh unlock also plays the pop-in, rebuilds the navigation and reports.
 */
#include "game/monetisation/AdUnlockZone.h"

#include "game/core/AnalyticsEvents.h"
#include "game/monetisation/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/services/GameServices.h"
#include "platform/tween/PopTweens.h"

namespace tg
{

using namespace tl;

bool AdUnlockZone::IsUnlocked() const
{
    // An empty id reads as locked without touching the store, so zones left without an id cannot
    // share one entry.
    return !m_BlockID.empty() && Prefs().GetInt(m_BlockID, 0) == 1;
}

void AdUnlockZone::OnStart()
{
    if (m_BlockID.empty())
        Log::Error("AdUnlockZone on ", GetGameObject().GetName(),
                   ": m_BlockID is empty; the zone cannot open");
    CheckForUnlock();
    m_Marker.Record(m_ZoneUI.Get());
}

bool AdUnlockZone::CheckForUnlock()
{
    if (!IsUnlocked())
        return false;
    if (m_DisplayHolder)
        m_DisplayHolder->SetActive(true);
    if (m_SurfaceColliders)
        m_SurfaceColliders->SetActive(true);
    if (m_UnlockHolder)
        m_UnlockHolder->SetActive(false);
    return true;
}

void AdUnlockZone::BeginZoneInteraction()
{
    // An open area has nothing more to sell, whatever trigger the scene left showing.
    if (m_IsInZone || IsUnlocked())
        return;
    // Stays set after the timer has run out, so a repeated begin cannot start another count until
    // EndZoneInteraction clears it.
    m_IsInZone = true;
    m_Marker.Swell(Ease::OutBack, kMarkerSwell, kMarkerSeconds);
    StartInteraction();
}

void AdUnlockZone::EndZoneInteraction()
{
    m_IsInZone = false;
    StopInteraction();
    m_Marker.Restore(Ease::InBack, kMarkerSeconds);
}

void AdUnlockZone::StartInteraction()
{
    // Set at each entry, so a changed m_InteractionDelay counts from the next one.
    m_Interaction.SetDelay(m_InteractionDelay);
    m_Interaction.Start();
}

void AdUnlockZone::StopInteraction()
{
    m_Interaction.Stop();
}

void AdUnlockZone::OnUpdate()
{
    if (!m_Interaction.Advance(Time::DeltaTime()))
        return;
    // Stopped before the request so that the following frames do not ask again. The player has to
    // leave and come back for another ad.
    StopInteraction();
    ShowAd();
}

void AdUnlockZone::ShowAd()
{
    if (!AdsManager::Instance)
    {
        Log::Error("AdUnlockZone on ", GetGameObject().GetName(), ": no AdsManager to show a rewarded ad");
        return;
    }
    AdsManager::Instance->Btn_ShowRewardedAd(this);
}

void AdUnlockZone::UnlockZone()
{
    if (m_BlockID.empty())
    {
        Log::Error("AdUnlockZone on ", GetGameObject().GetName(),
                   ": m_BlockID is empty; nothing is unlocked");
        return;
    }
    // A further reward for an open area ends here, without a second pop-in, rebuild or report.
    if (IsUnlocked())
        return;
    // Must come before CheckForUnlock, which reads this value back through IsUnlocked and would
    // otherwise leave the area hidden.
    Prefs().SetInt(m_BlockID, 1);
    CheckForUnlock();
    TweenItems();
    if (m_NavigationSurface)
    {
        // CheckForUnlock has switched on m_SurfaceColliders by now; a build made earlier would not
        // find them active.
        m_NavigationSurface->RemoveData();
        m_NavigationSurface->BuildNavMesh();
    }
    if (AnalyticsEvents::Instance)
        AnalyticsEvents::Instance->FireAnalyticsEvent_MapBlockUnlock(m_BlockID);
    else
        Log::Warning("AdUnlockZone on ", GetGameObject().GetName(),
                     ": no AnalyticsEvents; the unlock is not reported");
}

void AdUnlockZone::TweenItems()
{
    for (const Ref<Transform>& display : m_TweenDisplays)
        if (display)
            Tweens::PopIn(display->GetGameObject(), kPopInSeconds);
}

TL_REGISTER(AdUnlockZone)
{
    type.Base<IZone>()
        .Field("m_BlockID", &AdUnlockZone::m_BlockID)
        .Unique()
        .Field("m_InteractionDelay", &AdUnlockZone::m_InteractionDelay)
        .Field("m_ZoneUI", &AdUnlockZone::m_ZoneUI)
        .Field("m_TweenDisplays", &AdUnlockZone::m_TweenDisplays)
        .Field("m_SurfaceColliders", &AdUnlockZone::m_SurfaceColliders)
        .Field("m_DisplayHolder", &AdUnlockZone::m_DisplayHolder)
        .Field("m_UnlockHolder", &AdUnlockZone::m_UnlockHolder)
        .Field("m_IsInZone", &AdUnlockZone::m_IsInZone)
        .Field("m_NavigationSurface", &AdUnlockZone::m_NavigationSurface)
        .Operation("UnlockZone", &AdUnlockZone::UnlockZone)
        .Operation("OnRVAdWatched", &AdUnlockZone::OnRVAdWatched);
}

} // namespace tg
