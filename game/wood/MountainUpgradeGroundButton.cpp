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
    CanInteract = true;
}

void MountainUpgradeGroundButton::OnStart()
{
    m_GameManager = GameManager::Instance;
    m_CurrencyManager = GameSDK::Instance->CurrencyManager();
    if (m_MountainUpgradButton)
        m_BaseCost = m_MountainUpgradButton->GetCost();
    m_Payment =
        StandingPayment(KEY_UPRGADE_ITEM_REMAINING_COST, m_CoinReductionStepCount, m_InteractionStartDelay);
    m_TotalCost = m_Payment.Load(Prefs(), m_BaseCost);
    ShowPrice(m_TotalCost);
    m_Marker.Record(m_ZoneUI.Get());
    m_StartingScale = m_Marker.RecordedScale();
    Mirror();
}

void MountainUpgradeGroundButton::BeginZoneInteraction()
{
    if (!CanInteract || !m_CurrencyManager ||
        !m_Payment.Begin(m_CurrencyManager->GetCurrencyCount(Currencies::COINS)))
        return;
    m_Marker.Swell(Ease::InBack);
    m_InteractionTime = static_cast<float>(Time::GameTime());
    Mirror();
}

void MountainUpgradeGroundButton::OnUpdate()
{
    if (!m_Payment.IsPaying())
        return;
    const StandingPayment::Step step = m_Payment.Update(Time::DeltaTime(), *m_CurrencyManager, Prefs());
    if (step == StandingPayment::Step::Paid || step == StandingPayment::Step::Completed)
        ShowPrice(m_Payment.Remaining());
    if (step == StandingPayment::Step::Completed)
        Complete();
    Mirror();
}

void MountainUpgradeGroundButton::EndZoneInteraction()
{
    m_Payment.End(Prefs());
    m_Marker.Restore(Ease::InBack);
    if (m_Payment.Remaining() > 0)
        m_TotalCost = m_Payment.Remaining();
    Mirror();
}

void MountainUpgradeGroundButton::Complete()
{
    m_Payment.Forget(Prefs());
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

void MountainUpgradeGroundButton::Mirror()
{
    m_AvailableCoins = m_Payment.Available();
    m_RemainingCoinValue = m_Payment.Remaining();
    m_IsInteractionOngoing = m_Payment.IsPaying();
    m_CoinReductionValue = m_Payment.StepSize();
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
