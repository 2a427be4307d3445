#pragma once

#include "game/monetisation/IRewardedAdRequester.h"
#include "game/player/IZone.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"
#include "platform/math/Vector2.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"

#include <functional>
#include <string>

namespace tl
{
class GameObject;
} // namespace tl

namespace tg
{

/// The cycle every reward offer of the world runs: after a random wait its object shows up with a
/// zone around it; walking into the zone pops up a panel with a watch button and, a moment later,
/// a decline button; earning the rewarded ad pays out, declining withdraws the offer, and either way
/// the cycle starts over with a new wait. Offers that withdraw themselves when ignored do so after
/// kWithdrawAfter seconds of showing with the panel closed.
///
/// The offers' own classes (CHestController, GoldMachineRV, BlackFridaySaleRV) give the payout and
/// register their fields in their own order; the common fields live here.
class RewardOffer : public IZone, public IRewardedAdRequester
{
public:
    /// Seconds of the panel's pop-in and of its shrink.
    static constexpr float kPanelSeconds = 0.3f;
    /// Seconds from the panel's opening to the decline button's pop-in, and its length.
    static constexpr float kDeclineDelay = 0.7f;
    static constexpr float kDeclineSeconds = 0.2f;
    /// Seconds of the object's shrink, and of the pause after it, when the cycle starts over.
    static constexpr float kRestartShrinkSeconds = 0.3f;
    static constexpr float kRestartPause = 1.0f;
    /// Seconds an offer that withdraws itself shows with its panel closed before it does.
    static constexpr float kWithdrawAfter = 35.0f;

    /// The player walked in: opens the panel unless it is open (or the offer is not showing).
    void BeginZoneInteraction() override;
    /// The panel stays open when the player walks away.
    void EndZoneInteraction() override {}

    /// The panel's watch button: asks the ad service for a rewarded ad on this offer's behalf.
    void _RVAdButton();
    /// The panel's decline button (and the withdrawal): hides the zone and the panel, then starts over.
    void Btn_ClosePanel();
    /// The reward is earned: the payout starts, once per showing.
    void _OnAdWatched();
    void OnRewardedAdEarned() override { _OnAdWatched(); }

    void OnStart() override;
    void OnUpdate() override;

    /// The registration of the common fields and operations, in the order of the offer's class:
    /// the head (up to the zone trigger, or the decline button with `withDeclineButton`) after the
    /// class's first fields, the decline button where the class puts it, the tail after its own.
    template <class T>
    static void RegisterHead(tl::TypeBuilder<T>& type, bool withDeclineButton);
    template <class T>
    static void RegisterDeclineButton(tl::TypeBuilder<T>& type);
    template <class T>
    static void RegisterTail(tl::TypeBuilder<T>& type);

    /// True from the reward until the cycle starts over.
    bool IsPayingOut() const { return m_PayingOut; }

    tl::Ref<tl::GameObject> m_ChestCanvas; ///< The pop-up panel.
    tl::Vector2 m_RandomSpawnTime{60.0f,
                                  90.0f};   ///< Seconds: least (x) and most (y) wait. [Limit: 0 <= x <= y]
    tl::Ref<tl::GameObject> m_Chest;        ///< The offer's object in the world.
    tl::Ref<tl::GameObject> m_ZoneTrigger;  ///< The trigger volume whose zone opens the panel.
    tl::Ref<tl::GameObject> m_LoseItButton; ///< The panel's decline button.
    float m_Timer = 0.0f;                   ///< Seconds waited in this cycle.
    float m_SelectedTime = 0.0f;            ///< Seconds this cycle waits.
    bool m_IsChestAvailable = false;        ///< Showing: from its appearance until the restart ends.
    bool m_IsCanvasOpen = false;            ///< The panel is open.
    float m_AutoCloseTimer = 0.0f;          ///< Seconds shown with the panel closed (withdrawing offers).

protected:
    /// The payout after the reward, ending in the restart. Runs on this component.
    virtual tl::Routine GiveRewards() = 0;
    /// Whether the offer withdraws itself after kWithdrawAfter seconds ignored.
    virtual bool WithdrawsWhenIgnored() const = 0;
    /// The name the logs give the offer.
    virtual const char* OfferName() const = 0;
    /// Runs once before the first frame, after the first wait is drawn.
    virtual void OnOfferStart() {}

    /// Hides the zone trigger and shrinks the panel away, hiding the decline button and the panel.
    void CloseChestPanel(std::function<void()> then = {});
    /// Shrinks the offer's object away (hidden, its scale back to one).
    void HideOfferObject();
    /// The restart: the object shrinks away, a second passes, a new wait begins.
    tl::Routine RestartCycle();
    void StartRestart();

private:
    void SpawnChest();
    void OpenChestButtonPanel();
    tl::Routine OpenLoseItButton();
    void CalculateRewardToGive();
    void DrawSpawnTime();
    void CountWithdrawal(float dt);

    bool m_PayingOut = false;
    bool m_Restarting = false;
    tl::Tween m_PanelTween;
    tl::RoutineHandle m_DeclineRoutine;
};

template <class T>
void RewardOffer::RegisterHead(tl::TypeBuilder<T>& type, bool withDeclineButton)
{
    type.template Field<tl::Ref<tl::GameObject>>("m_ChestCanvas", &T::m_ChestCanvas)
        .template Field<tl::Vector2>("m_RandomSpawnTime", &T::m_RandomSpawnTime)
        .template Field<tl::Ref<tl::GameObject>>("m_Chest", &T::m_Chest)
        .template Field<tl::Ref<tl::GameObject>>("m_ZoneTrigger", &T::m_ZoneTrigger);
    if (withDeclineButton)
        RegisterDeclineButton(type);
}

template <class T>
void RewardOffer::RegisterDeclineButton(tl::TypeBuilder<T>& type)
{
    type.template Field<tl::Ref<tl::GameObject>>("m_LoseItButton", &T::m_LoseItButton);
}

template <class T>
void RewardOffer::RegisterTail(tl::TypeBuilder<T>& type)
{
    type.template Field<float>("m_Timer", &T::m_Timer)
        .template Field<float>("m_SelectedTime", &T::m_SelectedTime)
        .template Field<bool>("m_IsChestAvailable", &T::m_IsChestAvailable)
        .template Field<bool>("m_IsCanvasOpen", &T::m_IsCanvasOpen)
        .template Operation<RewardOffer>("_RVAdButton", &RewardOffer::_RVAdButton)
        .template Operation<RewardOffer>("Btn_ClosePanel", &RewardOffer::Btn_ClosePanel)
        .template Operation<RewardOffer>("_OnAdWatched", &RewardOffer::_OnAdWatched)
        .template Operation<RewardOffer>("CalculateRewardToGive", &RewardOffer::CalculateRewardToGive);
    type.Rule("m_RandomSpawnTime",
              [](const T& offer) -> std::string
              {
                  const tl::Vector2 range = offer.m_RandomSpawnTime;
                  return range.x >= 0.0f && range.x <= range.y
                             ? std::string()
                             : "the wait needs 0 <= least (x) <= most (y) seconds";
              });
}

} // namespace tg
