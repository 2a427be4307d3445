#pragma once

#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tl
{
class GameObject;
class Transform;
} // namespace tl

namespace tg
{

class CurrencyManager;
class DBManager;
class UpgradeItemUI;

/// One upgrade pop-up: a row per configured upgradable, grouped into tabs, opened and closed by its
/// zone (through UpgradeManager::ShowPopup / HidePopup) with a scale tween. A purchase in a row raises
/// the level, announces it on the upgrade events hub and refreshes every row 0.1 s later.
class UpgradePanelManager : public tl::Behaviour
{
public:
    using OnUIPanelClosed = tl::Event<>;

    /// Sprites a row may carry; the panel does not use them.
    struct IconConfig
    {
        std::vector<std::string> IconList;
    };

    /// One row of the panel.
    struct Config
    {
        bool HasMultipleIcons = false;
        IconConfig Icons;
        std::string Icon;             ///< The row's sprite.
        std::string Title;            ///< The row's title.
        bool CanShowLevelText = true; ///< False hides the row's level label.
        tg::Upgradable Upgradable = tg::Upgradable::PLAYER_SPEED;
        std::string RVAdID;    ///< Analytics name of a rewarded ad started from the row.
        int32_t TabNumber = 0; ///< Index into m_TabsParent. [Limit: 0 .. tabs - 1]
    };

    /// Seconds the panel takes to open or close.
    static constexpr float kPopupSeconds = 0.3f;
    /// Seconds from a level change to the refresh of every row.
    static constexpr float kRefreshDelay = 0.1f;

    /// Raised whenever any panel starts to close.
    inline static OnUIPanelClosed OnUIPanelClosedEvent;

    /// Refreshes the rows, then grows the root from nothing with back-out easing.
    void ShowPopup();
    /// Shrinks the root to nothing with back-in easing and hides it; raises OnUIPanelClosedEvent at once.
    void HidePopup();
    /// The close button.
    void HandleCloseBtnClick();
    /// One level step of `upgradable`, bought or earned by a row: raises the level, announces it and
    /// refreshes the rows 0.1 s later. False, and nothing changes, when it is not for sale (no
    /// configuration, or at its maximum level).
    bool HandleUpgrade(tg::Upgradable upgradable);
    /// True when `upgradable` has a configuration and its level is below the maximum.
    bool IsForSale(tg::Upgradable upgradable) const;
    /// Refreshes every row: pressable where the coins cover the price, "MAX" where the maximum is
    /// reached. Also run by name, 0.1 s after a level change.
    void CheckInteractableStatusOnOpen();

    void OnCreate() override;
    void OnStart() override;

    tl::Ref<tl::GameObject> m_PopupParent;
    UpgradeManager::PanelType m_PanelType = UpgradeManager::PanelType::UpgradeShop;
    tl::Ref<tl::Transform> m_ItemContentParent;
    std::vector<tl::Ref<tl::Transform>> m_TabsParent;
    tl::Ref<UpgradeItemUI> m_UpgradeItemTemplate;
    std::vector<Config> m_UpgradablesToDisplay;
    tl::Ref<UpgradeManager> m_UpgradeManager;
    tl::Ref<CurrencyManager> m_CurrencyManager;
    tl::Ref<DBManager> m_DBManager;
    /// Row i belongs to configuration i; null where the configuration could not make a row.
    std::vector<tl::Ref<UpgradeItemUI>> m_ItemsInPanel;

private:
    /// The price in whole coins; nothing (a data error, logged) without a configuration.
    std::optional<int32_t> GetCoinsForUpgrade(tg::Upgradable upgradable) const;
    int GetLevelOfUpgrade(tg::Upgradable upgradable) const;
    void CheckForMaxUpgrade(int index);
    void InternalUpgradeHandle(tg::Upgradable upgradable);
    void BuildRows();
    /// The row of configuration `config`, or null (logged) when its data is wrong.
    UpgradeItemUI* BuildRow(const Config& config, int coins);
    bool HasPopupParent(const char* operation) const;

    tl::Tween m_PopupTween;
};

} // namespace tg
