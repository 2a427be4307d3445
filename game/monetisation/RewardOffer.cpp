/*
 * Runs a reward offer in a loop: a wait counted in OnUpdate, a showing with its zone, a panel,
 * then a payout or a decline. Four flags hold the stage (m_IsChestAvailable, m_IsCanvasOpen,
 * m_PayingOut, m_Restarting), and presses, zone entries and rewards that do not fit it are
 * dropped. Both endings have to reach RestartCycle, the one place that clears m_PayingOut and
 * m_Restarting; a GiveRewards that never gets there leaves the offer stuck in its payout.
 */
#include "game/monetisation/RewardOffer.h"

#include "game/monetisation/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/PopTweens.h"

#include <utility>

namespace tg
{

using namespace tl;

void RewardOffer::OnStart()
{
    DrawSpawnTime();
    OnOfferStart();
}

void RewardOffer::DrawSpawnTime()
{
    // With the default range of 60 to 90, a draw of 72 shows the offer on the first frame where
    // m_Timer reaches 72.
    m_SelectedTime = Random::Range(m_RandomSpawnTime.x, m_RandomSpawnTime.y);
}

void RewardOffer::OnUpdate()
{
    const float dt = Time::DeltaTime();
    if (!m_IsChestAvailable)
    {
        m_Timer += dt;
        if (m_Timer >= m_SelectedTime)
        {
            m_Timer = 0.0f;
            SpawnChest();
        }
        return;
    }
    if (WithdrawsWhenIgnored())
        CountWithdrawal(dt);
}

void RewardOffer::CountWithdrawal(float dt)
{
    // Only an offer the player could still take is withdrawn: not while its panel is open, nor
    // from the reward or the decline until it starts over.
    if (m_IsCanvasOpen || m_PayingOut || m_Restarting)
        return;
    // At 35 seconds the withdrawal takes the decline's path, which sets m_Restarting, so the guard
    // above stops the count from the next frame on.
    m_AutoCloseTimer += dt;
    if (m_AutoCloseTimer >= kWithdrawAfter)
        Btn_ClosePanel();
}

void RewardOffer::SpawnChest()
{
    m_IsChestAvailable = true;
    if (m_Chest)
        m_Chest->SetActive(true);
    if (m_ZoneTrigger)
        m_ZoneTrigger->SetActive(true);
}

void RewardOffer::BeginZoneInteraction()
{
    if (!m_IsChestAvailable || m_IsCanvasOpen || m_PayingOut || m_Restarting)
        return;
    OpenChestButtonPanel();
}

void RewardOffer::OpenChestButtonPanel()
{
    if (!m_ChestCanvas)
    {
        Log::Error(OfferName(), " on ", GetGameObject().GetName(),
                   ": m_ChestCanvas is not set; no panel opens");
        return;
    }
    m_IsCanvasOpen = true;
    if (m_LoseItButton)
        m_LoseItButton->SetActive(false);
    // A shrink still running would work against the pop-in and hide the panel at its end.
    m_PanelTween.Kill();
    m_PanelTween = Tweens::PopIn(*m_ChestCanvas, kPanelSeconds);
    StopRoutine(m_DeclineRoutine);
    m_DeclineRoutine = StartRoutine(OpenLoseItButton());
}

Routine RewardOffer::OpenLoseItButton()
{
    co_await Wait(kDeclineDelay);
    // Checked after the wait, because the panel may have closed during those 0.7 seconds.
    if (m_LoseItButton && m_IsCanvasOpen)
        Tweens::PopIn(*m_LoseItButton, kDeclineSeconds);
}

void RewardOffer::_RVAdButton()
{
    if (!AdsManager::Instance)
    {
        Log::Error(OfferName(), " on ", GetGameObject().GetName(), ": no AdsManager to show a rewarded ad");
        return;
    }
    // No flag changes here: until a reward arrives through OnRewardedAdEarned, the panel stays
    // open and can still be declined.
    AdsManager::Instance->Btn_ShowRewardedAd(this);
}

void RewardOffer::Btn_ClosePanel()
{
    // A second press while the panel shrinks, or a decline after the reward, starts nothing more.
    if (!m_IsChestAvailable || m_PayingOut || m_Restarting)
        return;
    // Set now and not left to RestartCycle, which starts only after the 0.3 second shrink; until
    // then this flag also turns away the zone and a late reward.
    m_Restarting = true;
    // The offer may be destroyed while the panel shrinks, so the callback checks this reference
    // before using it.
    Ref<RewardOffer> self(this);
    CloseChestPanel(
        [self]
        {
            if (self)
                self->StartRestart();
        });
}

void RewardOffer::CloseChestPanel(std::function<void()> then)
{
    if (m_ZoneTrigger)
        m_ZoneTrigger->SetActive(false);
    m_IsCanvasOpen = false;
    StopRoutine(m_DeclineRoutine);
    // A withdrawal of an offer whose panel never opened has nothing to shrink.
    if (!m_ChestCanvas || !m_ChestCanvas->ActiveSelf())
    {
        // Runs inside this call, not later, so a caller must have set its own flags before
        // calling.
        if (then)
            then();
        return;
    }
    m_PanelTween.Kill();
    Ref<GameObject> declineButton = m_LoseItButton;
    m_PanelTween = Tweens::ShrinkAndHide(*m_ChestCanvas, kPanelSeconds, Ease::InBack, Vector3::One(),
                                         [declineButton, then = std::move(then)]
                                         {
                                             if (declineButton)
                                                 declineButton->SetActive(false);
                                             if (then)
                                                 then();
                                         });
}

void RewardOffer::_OnAdWatched()
{
    if (!m_IsChestAvailable || m_PayingOut || m_Restarting)
    {
        Log::Warning(OfferName(), " on ", GetGameObject().GetName(),
                     ": a reward came while the offer was not open for one; nothing is paid");
        return;
    }
    // Raised before the routine starts, so a second reward in the same showing is refused.
    m_PayingOut = true;
    StartRoutine(GiveRewards());
}

void RewardOffer::CalculateRewardToGive()
{
    _OnAdWatched();
}

void RewardOffer::HideOfferObject()
{
    if (m_Chest)
        Tweens::ShrinkAndHide(*m_Chest, kRestartShrinkSeconds);
}

void RewardOffer::StartRestart()
{
    StartRoutine(RestartCycle());
}

Routine RewardOffer::RestartCycle()
{
    m_Restarting = true;
    HideOfferObject();
    // The 0.3 second shrink runs within this one second, which leaves about 0.7 seconds with the
    // object gone.
    co_await Wait(kRestartPause);
    DrawSpawnTime();
    // Cleared only after the pause, so OnUpdate does not count the new wait early. No wait
    // separates these resets, so no frame sees them half done.
    m_IsChestAvailable = false;
    m_Timer = 0.0f;
    m_AutoCloseTimer = 0.0f;
    m_PayingOut = false;
    m_Restarting = false;
}

} // namespace tg
