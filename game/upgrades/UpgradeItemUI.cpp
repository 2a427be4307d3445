/*
 * Turns a press of the coin button, or an earned ad reward, into one more level, then redraws the
 * row. The coin path asks the panel whether the level is for sale, reads the price, takes the
 * coins and calls the panel's HandleUpgrade; the ad path reaches the same call without touching
 * the wallet. The panel that clones the row sets PanelManager and fills in the texts, while
 * OnStart fetches the two services. Until both have happened, IsWired refuses either path.
 */
#include "game/upgrades/UpgradeItemUI.h"

#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/core/HapticManager.h"
#include "game/monetisation/AdsManager.h"
#include "game/upgrades/UpgradeManager.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string>

namespace tg
{

using namespace tl;

namespace
{

void PlayLightImpact()
{
    if (HapticManager::Instance)
        HapticManager::Instance->PlayHaptic(HapticType::LightImpact);
}

} // namespace

void UpgradeItemUI::OnStart()
{
    // Without a GameSDK both references stay empty, and each later purchase or reward is refused
    // and logged by IsWired.
    if (GameSDK* sdk = GameSDK::Instance.Get())
    {
        m_UpgradeManager = sdk->UpgradeManager();
        m_CurrencyManager = sdk->CurrencyManager();
    }
}

void UpgradeItemUI::HandleUpgradeBtnClick()
{
    // The button stays pressable until the refresh after the last level: the panel refuses it.
    if (IsWired("HandleUpgradeBtnClick") && PanelManager->IsForSale(m_Upgradable))
    {
        const std::optional<int32_t> price = m_UpgradeManager->GetCoinCostOfUpgradeFor(m_Upgradable);
        // An empty price means no configuration, so nothing is sold. Exact coins are enough: a
        // price of 50 is met by 50 coins and refused at 49.
        if (price && m_CurrencyManager->GetCurrencyCount(Currencies::COINS) >= *price)
        {
            // HandleUpgrade can refuse a level and its result is not looked at here, so the
            // IsForSale test has to come before any coins are taken.
            m_CurrencyManager->ReduceCurrencyCountBy(Currencies::COINS, *price);
            PanelManager->HandleUpgrade(m_Upgradable);
            UpdateUI();
            PlayLightImpact();
        }
    }
    if (AdsManager::Instance)
        AdsManager::Instance->ShowInterstitialAd();
}

void UpgradeItemUI::HandleRewardAdBtnClick()
{
    PlayLightImpact();
    // Only the request is made here. The level rises later, when the ad service calls
    // OnRewardedAdEarned on this object.
    if (AdsManager::Instance)
        AdsManager::Instance->Btn_ShowRewardedAd(this);
    else
        Log::Error("UpgradeItemUI on ", GetGameObject().GetName(), ": no AdsManager to show a rewarded ad");
}

void UpgradeItemUI::OnRewardAdCOmpleted()
{
    // IsWired must come first because it guards the PanelManager pointer. A row already at its
    // maximum gets no level and is not redrawn.
    if (IsWired("OnRewardAdCOmpleted") && PanelManager->HandleUpgrade(m_Upgradable))
        UpdateUI();
}

void UpgradeItemUI::SetButtonStatus(bool interactable)
{
    if (CoinButton)
        CoinButton->SetInteractable(interactable);
}

void UpgradeItemUI::UpdateUI()
{
    // Both callers have passed IsWired, so the services are used unchecked. The maximum is not
    // considered here: the panel's delayed refresh writes MAX over the price.
    const std::optional<int32_t> price = m_UpgradeManager->GetCoinCostOfUpgradeFor(m_Upgradable);
    if (!price)
        return;
    ShowLevel(m_UpgradeManager->GetCurrentLevelForUpgradable(m_Upgradable));
    ShowPrice(*price);
    // Compares what is left after the purchase with the price of the following level: if 40 coins
    // remain and the next level costs 70, the button goes off and the cover appears.
    ShowAffordable(m_CurrencyManager->GetCurrencyCount(Currencies::COINS) >= *price);
}

void UpgradeItemUI::ShowAffordable(bool affordable)
{
    SetButtonStatus(affordable);
    if (Layover)
        Layover->SetActive(!affordable);
}

void UpgradeItemUI::ShowPrice(int32_t price)
{
    if (CoinTextPlaceholder)
        CoinTextPlaceholder->SetText("$" + std::to_string(price));
}

void UpgradeItemUI::ShowLevel(int level)
{
    if (ItemLevelPlaceholder)
        ItemLevelPlaceholder->SetText("Level " + std::to_string(level));
}

bool UpgradeItemUI::IsWired(const char* operation) const
{
    if (PanelManager && m_UpgradeManager && m_CurrencyManager)
        return true;
    Log::Error("UpgradeItemUI on ", GetGameObject().GetName(), ": ", operation,
               " before the row has its panel and services");
    return false;
}

TL_REGISTER(UpgradeItemUI)
{
    // m_Upgradable is the one field registered under a name other than its member's: data calls it
    // "Upgradable".
    type.Base<Behaviour>()
        .Field("IconPlaceholder", &UpgradeItemUI::IconPlaceholder)
        .Field("ItemTitle", &UpgradeItemUI::ItemTitle)
        .Field("ItemLevelPlaceholder", &UpgradeItemUI::ItemLevelPlaceholder)
        .Field("CoinTextPlaceholder", &UpgradeItemUI::CoinTextPlaceholder)
        .Field("CoinButton", &UpgradeItemUI::CoinButton)
        .Field("Layover", &UpgradeItemUI::Layover)
        .Field("RVButton", &UpgradeItemUI::RVButton)
        .Field("RVLayover", &UpgradeItemUI::RVLayover)
        .Field("RVAdId", &UpgradeItemUI::RVAdId)
        .Field("Upgradable", &UpgradeItemUI::m_Upgradable)
        .Field("PanelManager", &UpgradeItemUI::PanelManager)
        .Operation("HandleUpgradeBtnClick", &UpgradeItemUI::HandleUpgradeBtnClick)
        .Operation("HandleRewardAdBtnClick", &UpgradeItemUI::HandleRewardAdBtnClick)
        .Operation("OnRewardAdCOmpleted", &UpgradeItemUI::OnRewardAdCOmpleted);
}

} // namespace tg
