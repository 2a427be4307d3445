/*
 * Pays a fixed number of coins for a watched ad, then shows them flying from the chest.
 * OnOfferStart prepares the label and the wallet; GiveRewards credits the wallet first, animates
 * afterwards and ends by restarting the cycle.
 */
#include "game/monetisation/CHestController.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg
{

using namespace tl;

void CHestController::OnOfferStart()
{
    if (m_RewardText)
        m_RewardText->SetText("+" + std::to_string(m_BaseRewardAmount));
    // A wallet assigned beforehand wins; GameSDK only fills an empty reference. If neither gives
    // one, GiveRewards logs it and pays nothing.
    if (!m_CurrencyManager && GameSDK::Instance)
        m_CurrencyManager = GameSDK::Instance->CurrencyManager();
}

Routine CHestController::GiveRewards()
{
    // The coins are the player's from the moment the ad is watched: a scene left or an app closed
    // while the panel shrinks and the coins fly must not take them back.
    Ref<CurrencyManager> wallet = m_CurrencyManager;
    if (wallet)
        wallet->IncrementCurrencyCountBy(Currencies::COINS, m_BaseRewardAmount);
    else
        Log::Error("CHestController on ", GetGameObject().GetName(), ": no wallet; the chest pays nothing");
    CloseChestPanel();
    co_await Wait(kCoinFlightDelay);
    // Tested again because the wallet may have gone during the wait. The flight starts at the
    // chest, or at this object when no chest is set.
    if (wallet)
        wallet->MoveCoinToCanvas(Currencies::COINS, m_Chest ? m_Chest->GetTransform() : GetTransform(),
                                 m_BaseRewardAmount);
    co_await Wait(kRestartDelay);
    co_await RestartChest();
}

TL_REGISTER(CHestController)
{
    type.Base<IZone>();
    RewardOffer::RegisterHead(type, false);
    // Zero is accepted. A negative amount is refused; -5 would also read "+-5" on the label.
    type.Field("m_BaseRewardAmount", &CHestController::m_BaseRewardAmount)
        .Rule("m_BaseRewardAmount",
              [](const CHestController& chest) -> std::string
              { return chest.m_BaseRewardAmount < 0 ? "a chest pays no negative reward" : ""; });
    RewardOffer::RegisterDeclineButton(type);
    type.Field("m_RewardText", &CHestController::m_RewardText)
        .Field("m_CurrencyManager", &CHestController::m_CurrencyManager);
    RewardOffer::RegisterTail(type);
}

} // namespace tg
