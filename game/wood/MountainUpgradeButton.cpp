/*
 * Sells a lane of mountains and keeps the sale in the preferences. The screen button, the rewarded
 * ad and the ground zone all end in Unlock, which stores the lane's key, refreshes the scene from
 * it, regrows the mountains and raises the event. At start the same refresh runs from the stored
 * key alone, so a lane bought earlier is shown without being announced again.
 */
#include "game/wood/MountainUpgradeButton.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/monetisation/AdsManager.h"
#include "game/wood/MountainBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/services/Preferences.h"
#include "platform/ui/Text.h"

namespace tg
{

using namespace tl;

namespace
{

void SetShown(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

} // namespace

// Level 2 and the name "A" give "Level2MountainLaneA", so the same name is a separate purchase in
// each level, while two lanes sharing a name within one level would share the purchase. IsBought
// and Unlock both test for the empty result before touching the preferences.
std::string MountainUpgradeButton::LaneKey() const
{
    if (!GameManager::Instance)
    {
        Log::Error("MountainUpgradeButton '", GetGameObject().GetName(),
                   "': no GameManager for the lane's level");
        return {};
    }
    return "Level" + std::to_string(GameManager::Instance->m_LevelNumber) + "MountainLane" + m_UnlockName;
}

bool MountainUpgradeButton::IsBought() const
{
    const std::string key = LaneKey();
    return !key.empty() && Prefs().GetInt(key, 0) == 1;
}

void MountainUpgradeButton::OnStart()
{
    CheckLaneState();
    if (m_CostText)
        m_CostText->SetText("$" + GameManager::GetCountAsMetrticSystem(m_Cost));
}

// Moves the scene only toward the bought state; an unbought lane keeps whatever visibility its
// objects already have. Repeating it sets the same states again, which lets OnStart and Unlock
// share it.
void MountainUpgradeButton::CheckLaneState()
{
    if (!IsBought())
        return;
    SetShown(m_ThisGroundUpgrade, false);
    SetShown(m_NextGroundUpgrade, true);
    SetShown(m_NextUpgradeButton, true);
    SetShown(m_ButtonHolder, false);
    SetShown(m_RVAdButton, false);
    for (const Ref<MountainBase>& mountain : m_AttachedUnlockableObjects)
        if (mountain)
            mountain->GetGameObject().SetActive(true);
}

void MountainUpgradeButton::_Button()
{
    CurrencyManager& wallet = *GameSDK::Instance->CurrencyManager();
    const int balance = wallet.GetCurrencyCount(Currencies::COINS);
    // A balance equal to the price is enough: 500 coins against 500 leave 0, while 499 return here
    // with the wallet untouched.
    if (balance < m_Cost)
        return;
    wallet.SetCurrencyCount(Currencies::COINS, balance - m_Cost);
    Unlock();
}

void MountainUpgradeButton::_RVAdButton()
{
    // Nothing is unlocked yet. This object goes along as the requester, and the unlock follows
    // through OnRewardedAdEarned.
    if (AdsManager::Instance)
        AdsManager::Instance->Btn_ShowRewardedAd(this);
}

void MountainUpgradeButton::OnRvAdWatched()
{
    Unlock();
}

void MountainUpgradeButton::UnlockedFromGround()
{
    // No coins are taken here, because the zone has already drawn the price from the wallet step
    // by step.
    Unlock();
}

void MountainUpgradeButton::Unlock()
{
    const std::string key = LaneKey();
    if (key.empty())
        return;
    // Must be stored before CheckLaneState, which reads it back through IsBought and would
    // otherwise return without showing the mountains.
    Prefs().SetInt(key, 1);
    CheckLaneState();
    // A mountain shown for the first time makes its points here, before the regrowth walks them.
    for (const Ref<MountainBase>& mountain : m_AttachedUnlockableObjects)
        if (mountain)
            mountain->UnlockAndAnimateAllWoods();
    OnMountainLaneUnlockedEvent.Raise();
}

TL_REGISTER(MountainUpgradeButton)
{
    type.Base<Behaviour>()
        .Field("m_UnlockName", &MountainUpgradeButton::m_UnlockName)
        .Field("m_Cost", &MountainUpgradeButton::m_Cost)
        .Field("m_ButtonHolder", &MountainUpgradeButton::m_ButtonHolder)
        .Field("m_AttachedUnlockableObjects", &MountainUpgradeButton::m_AttachedUnlockableObjects)
        .Field("m_CostText", &MountainUpgradeButton::m_CostText)
        .Field("m_RVAdButton", &MountainUpgradeButton::m_RVAdButton)
        .Field("m_ThisGroundUpgrade", &MountainUpgradeButton::m_ThisGroundUpgrade)
        .Field("m_NextGroundUpgrade", &MountainUpgradeButton::m_NextGroundUpgrade)
        .Field("m_NextUpgradeButton", &MountainUpgradeButton::m_NextUpgradeButton)
        .Operation("_Button", &MountainUpgradeButton::_Button)
        .Operation("_RVAdButton", &MountainUpgradeButton::_RVAdButton)
        .Operation("OnRvAdWatched", &MountainUpgradeButton::OnRvAdWatched)
        .Operation("UnlockedFromGround", &MountainUpgradeButton::UnlockedFromGround);
}

} // namespace tg
