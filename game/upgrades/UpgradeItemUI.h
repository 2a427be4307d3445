#pragma once

#include "game/monetisation/IRewardedAdRequester.h"
#include "game/upgrades/Upgradable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <cstdint>
#include <string>

namespace tl
{
class Button;
class GameObject;
class Image;
class Text;
} // namespace tl

namespace tg
{

class CurrencyManager;
class UpgradeManager;
class UpgradePanelManager;

/// One row of an upgrade panel: its icon, title, level and price, a button that buys the next
/// level with coins and, optionally, one that earns it with a rewarded ad.
class UpgradeItemUI : public tl::Behaviour, public IRewardedAdRequester
{
public:
    /// The coin button: buys the next level when the coins cover it (never past the maximum), and
    /// asks the ad service for an interstitial either way.
    void HandleUpgradeBtnClick();
    /// The rewarded button: asks the ad service for a rewarded ad on this row's behalf.
    void HandleRewardAdBtnClick();
    /// The ad service's reward for this row: one level, no coins taken.
    void OnRewardAdCOmpleted();
    /// Whether the coin button can be pressed.
    void SetButtonStatus(bool interactable);
    /// The coin button pressable and its cover hidden, or the other way round.
    void ShowAffordable(bool affordable);
    /// "$" and the whole-coin price.
    void ShowPrice(int32_t price);
    /// "Level " and the level.
    void ShowLevel(int level);

    tg::Upgradable Upgradable() const { return m_Upgradable; }
    void SetUpgradable(tg::Upgradable upgradable) { m_Upgradable = upgradable; }

    RewardedAdRequester RequesterClass() const override { return RewardedAdRequester::UpgradeItemUI; }
    std::string AnalyticsId() const override { return RVAdId; }
    void OnRewardedAdEarned() override { OnRewardAdCOmpleted(); }

    void OnStart() override;

    tl::Ref<tl::Image> IconPlaceholder;
    tl::Ref<tl::Text> ItemTitle;
    tl::Ref<tl::Text> ItemLevelPlaceholder;
    tl::Ref<tl::Text> CoinTextPlaceholder;
    tl::Ref<tl::Button> CoinButton;
    tl::Ref<tl::GameObject> Layover;
    tl::Ref<tl::Button> RVButton;
    tl::Ref<tl::GameObject> RVLayover;
    std::string RVAdId;

private:
    TL_REFLECTED(UpgradeItemUI);

    tg::Upgradable m_Upgradable = tg::Upgradable::PLAYER_SPEED;

public:
    tl::Ref<UpgradePanelManager> PanelManager;

private:
    /// Redraws the level and the price after a level change, and whether the coins cover the price.
    void UpdateUI();
    /// False (logged, naming `operation`) when the row has no panel or services.
    bool IsWired(const char* operation) const;

    tl::Ref<UpgradeManager> m_UpgradeManager;
    tl::Ref<CurrencyManager> m_CurrencyManager;
};

} // namespace tg
