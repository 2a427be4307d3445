/*
 * Sells upgrade levels one at a time to a player standing in a zone, with the level and the unpaid
 * rest kept in preferences under the zone's two key strings. Starting up restores or discards that
 * state, prices the current level and refreshes both labels. Each finished payment then runs
 * through Paid, which saves the next level, reprices and raises the upgrade event. Both paths end
 * in CheckMaximum, which decides whether more can be bought; CanPay passes that answer on.
 */
#include "game/wood/LinkedUpgradeZone.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSDK.h"
#include "game/core/HapticManager.h"
#include "game/upgrades/CostFunctions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"

namespace tg
{

using namespace tl;

int LinkedUpgradeZone::GetLevelOfUpgrade() const
{
    return Prefs().GetInt(KEY_UPRGADE_ITEM_NAME, 1);
}

int LinkedUpgradeZone::CostOf(int level, int current) const
{
    // Both cases price from m_BaseCost and the level passed in, so such a price depends on the
    // level and not on the price before it.
    switch (m_CostType)
    {
    case CostType::Linear:
        return CostFunctions::LinearCost(m_BaseCost, level, m_LinearGrowth);
    case CostType::Exponential:
        return CostFunctions::ToWholeCoins(
            CostFunctions::ExponentialCost(m_BaseCost, level, m_ExponentialMulitplier));
    }
    return current;
}

void LinkedUpgradeZone::OnStart()
{
    m_GameManager = GameManager::Instance;
    m_CurrencyManager = GameSDK::Instance->CurrencyManager();
    // Must come before the level is read: it may delete the saved keys, after which the level
    // reads 1 and is priced as such.
    ForgetAnEarlierPassAtMaximum();
    const int level = GetLevelOfUpgrade();
    m_TotalCost = StartPayment(KEY_UPRGADE_ITEM_REMAINING_COST, m_ZoneUI.Get(), CostOf(level, m_TotalCost));
    ShowPrice(m_TotalCost);
    ShowLevel(level);
    // Runs after ShowPrice, because at the maximum it replaces the price text with "MAX".
    CheckMaximum();
}

void LinkedUpgradeZone::ForgetAnEarlierPassAtMaximum()
{
    const std::string maxedKey = KEY_UPRGADE_ITEM_NAME + kMaxedInLevelSuffix;
    // A maximum reached in level number 3 and met again in level number 8 gets past this test and
    // loses its three keys; met again in level number 3, it stays.
    if (!m_GameManager || GetLevelOfUpgrade() < m_MaxLevel || !Prefs().HasKey(maxedKey) ||
        Prefs().GetInt(maxedKey, 0) == m_GameManager->m_LevelNumber)
        return;
    Prefs().DeleteKey(KEY_UPRGADE_ITEM_NAME);
    Prefs().DeleteKey(KEY_UPRGADE_ITEM_REMAINING_COST);
    Prefs().DeleteKey(maxedKey);
}

void LinkedUpgradeZone::Paid()
{
    // With nothing saved the level reads 1, so the first payment stores 2; with m_MaxLevel at 5
    // the fourth payment reaches the maximum.
    Prefs().SetInt(KEY_UPRGADE_ITEM_NAME, GetLevelOfUpgrade() + 1);
    const int level = GetLevelOfUpgrade();
    m_TotalCost = CostOf(level, m_TotalCost);
    // Hands the next level's price to the payment, whose remainder belonged to the level just
    // bought.
    m_Pay.Payment().SetRemaining(m_TotalCost);
    m_Pay.Forget();
    if (level >= m_MaxLevel && m_GameManager)
        Prefs().SetInt(KEY_UPRGADE_ITEM_NAME + kMaxedInLevelSuffix, m_GameManager->m_LevelNumber);
    ShowPrice(m_TotalCost);
    ShowLevel(level);
    // Raised after the new level is saved, so a listener calling GetLevelOfUpgrade gets the level
    // just gained, and before CheckMaximum can hide the zone.
    OnItemUpgradedEvent.Raise();
    if (HapticManager::Instance)
        HapticManager::Instance->PlayHaptic(HapticType::LightImpact);
    CheckMaximum();
}

void LinkedUpgradeZone::CheckMaximum()
{
    if (GetLevelOfUpgrade() < m_MaxLevel)
    {
        m_CanBeUpgraded = true;
        return;
    }
    if (m_CostText)
        m_CostText->SetText("MAX");
    m_CanBeUpgraded = false;
    if (m_AttachedButton)
        m_AttachedButton->SetActive(true);
    GetGameObject().SetActive(false);
}

void LinkedUpgradeZone::ShowPrice(int coins)
{
    if (m_CostText)
        m_CostText->SetText(GameManager::GetCountAsMetrticSystem(coins));
}

void LinkedUpgradeZone::ShowLevel(int level)
{
    if (m_UpgradeLevelText)
        m_UpgradeLevelText->SetText("Lvl \n" + std::to_string(level));
}

TL_REGISTER(LinkedUpgradeZone)
{
    using Zone = LinkedUpgradeZone;
    type.Base<IZone>()
        .Field("m_ExponentialMulitplier", &Zone::m_ExponentialMulitplier)
        .Field("m_LinearGrowth", &Zone::m_LinearGrowth)
        .Field("KEY_UPRGADE_ITEM_NAME", &Zone::KEY_UPRGADE_ITEM_NAME)
        .Field("KEY_UPRGADE_ITEM_REMAINING_COST", &Zone::KEY_UPRGADE_ITEM_REMAINING_COST)
        .Field("m_CostType", &Zone::m_CostType)
        .Field("m_MaxLevel", &Zone::m_MaxLevel)
        .Field("m_BaseCost", &Zone::m_BaseCost)
        .Field("m_CostText", &Zone::m_CostText)
        .Field("m_UpgradeLevelText", &Zone::m_UpgradeLevelText)
        .Field("m_NotEnoughCoinsPanel", &Zone::m_NotEnoughCoinsPanel)
        .Field("m_Arrow", &Zone::m_Arrow)
        .Field("m_ZoneUI", &Zone::m_ZoneUI)
        .Field("m_AttachedButton", &Zone::m_AttachedButton)
        .Field("m_TotalCost", &Zone::m_TotalCost)
        .Field("m_CanBeUpgraded", &Zone::m_CanBeUpgraded)
        .Field("m_CurrencyManager", &Zone::m_CurrencyManager)
        .Field("m_GameManager", &Zone::m_GameManager)
        .Field("m_InteractionStartDelay", &Zone::m_InteractionStartDelay)
        .Field("m_CoinReductionStepCount", &Zone::m_CoinReductionStepCount)
        .Field("m_AvailableCoins", &Zone::m_AvailableCoins)
        .Field("m_RemainingCoinValue", &Zone::m_RemainingCoinValue)
        .Field("m_IsInteractionOngoing", &Zone::m_IsInteractionOngoing)
        .Field("m_InteractionTime", &Zone::m_InteractionTime)
        .Field("m_StartingScale", &Zone::m_StartingScale)
        .Field("m_CoinReductionValue", &Zone::m_CoinReductionValue);
}

} // namespace tg
