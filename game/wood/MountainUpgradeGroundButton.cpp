/*
 * Connects a ground zone to the lane it sells. Start-up takes the lane's price, loads what is
 * still owed and shows it. Stepping on, paying frame by frame and stepping off are handled by the
 * StandingPurchaseZone base, which calls back into CanPay, ShowPrice and Paid. The payment itself
 * lives in m_Pay; the zone's own payment fields are copies written from it.
 */
#include "game/wood/MountainUpgradeGroundButton.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/core/HapticManager.h"
#include "game/wood/MountainUpgradeButton.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"

namespace tg
{

using namespace tl;

void MountainUpgradeGroundButton::OnEnable()
{
    // CanPay reads this flag when the player steps on, so a zone that is disabled and enabled
    // again accepts payment whatever the flag held before.
    CanInteract = true;
}

void MountainUpgradeGroundButton::OnStart()
{
    m_GameManager = GameManager::Instance;
    m_CurrencyManager = GameSDK::Instance->CurrencyManager();
    if (m_MountainUpgradButton)
        m_BaseCost = m_MountainUpgradButton->GetCost();
    // The full price counts only when no rest is stored: with a price of 500 and a stored rest of
    // 180, m_TotalCost becomes 180. The lane's price must therefore be in m_BaseCost by now.
    m_TotalCost = StartPayment(KEY_UPRGADE_ITEM_REMAINING_COST, m_ZoneUI.Get(), m_BaseCost);
    ShowPrice(m_TotalCost);
}

void MountainUpgradeGroundButton::Paid()
{
    m_Pay.Forget();
    // Replaces the remainder the base has just shown with m_TotalCost, the price held since start
    // or since the last unfinished payment.
    ShowPrice(m_TotalCost);
    if (HapticManager::Instance)
        HapticManager::Instance->PlayHaptic(HapticType::LightImpact);
    if (m_MountainUpgradButton)
        m_MountainUpgradButton->UnlockedFromGround();
    PurchasedRowFromGroundEvent.Raise();
}

void MountainUpgradeGroundButton::ShowPrice(int coins)
{
    if (m_CostText)
        m_CostText->SetText("$" + GameManager::GetCountAsMetrticSystem(coins));
}

TL_REGISTER(MountainUpgradeGroundButton)
{
    using Zone = MountainUpgradeGroundButton;
    type.Base<IZone>()
        .Field("KEY_UPRGADE_ITEM_REMAINING_COST", &Zone::KEY_UPRGADE_ITEM_REMAINING_COST)
        .Field("m_BaseCost", &Zone::m_BaseCost)
        .Field("m_CostText", &Zone::m_CostText)
        .Field("m_ZoneUI", &Zone::m_ZoneUI)
        .Field("m_MountainUpgradButton", &Zone::m_MountainUpgradButton)
        .Field("m_TotalCost", &Zone::m_TotalCost)
        .Field("m_CurrencyManager", &Zone::m_CurrencyManager)
        .Field("m_GameManager", &Zone::m_GameManager)
        .Field("m_InteractionStartDelay", &Zone::m_InteractionStartDelay)
        .Field("m_CoinReductionStepCount", &Zone::m_CoinReductionStepCount)
        .Field("m_AvailableCoins", &Zone::m_AvailableCoins)
        .Field("m_RemainingCoinValue", &Zone::m_RemainingCoinValue)
        .Field("m_IsInteractionOngoing", &Zone::m_IsInteractionOngoing)
        .Field("m_InteractionTime", &Zone::m_InteractionTime)
        .Field("m_StartingScale", &Zone::m_StartingScale)
        .Field("m_CoinReductionValue", &Zone::m_CoinReductionValue)
        .Field("CanInteract", &Zone::CanInteract);
}

} // namespace tg
