#pragma once

#include "game/upgrades/Upgradable.h"
#include "game/upgrades/UpgradeData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Asset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tg
{

class CurrencyManager;
class DBManager;
class UpgradePanelManager;

/// The upgrade catalogue: the level of every upgradable, kept in the save store under the
/// constant's name, and the price of its next level from the upgrade configuration. Reached as
/// GameSDK::Instance->UpgradeManager().
class UpgradeManager : public tl::Behaviour
{
public:
    /// The saved state of one upgradable.
    struct Payload
    {
        int32_t CurrentLevel = 1; ///< The level bought so far (1: none bought).
    };

    /// The upgrade panels the manager opens and closes by type.
    enum class PanelType : int32_t
    {
        UpgradeShop = 0,
        MachineUpgradeArea = 1,
        HelperShop = 2,
        Helper2Shop = 3,
        Helper3Shop = 4,
        Helper4Shop = 5,
        SawUpgrade = 6,
        ScraperUpgrade = 7,
        AxeUpgrade = 8,
    };

    /// Builds the configuration map from m_UpgradeData and restores every level from the save store
    /// of GameSDK::Instance (1 when absent). A second configuration of one upgradable is a data error
    /// that stops Init before any level is restored.
    void Init();
    /// The configuration of `upgradable`; null (a data error, logged) when it has none.
    const UpgradeData::Config* ConfigForUpgradable(Upgradable upgradable) const;
    /// The live record of `upgradable` (the one the map holds). Before Init: a level-1 record, with
    /// an error logged.
    const Payload& PayloadForUpgradable(Upgradable upgradable) const;
    const Payload& GetCurrentPayloadOfUpgradable(Upgradable upgradable) const;
    int GetCurrentLevelForUpgradable(Upgradable upgradable) const;
    /// The price of the next level, from the level held now; 0 for a growth function that is
    /// neither formula, and 0 (a data error, logged) without a configuration.
    float GetCostOfUpgradeFor(Upgradable upgradable) const;
    /// The price of the next level of `config` for a holder of `currentLevel`: the formula behind
    /// GetCostOfUpgradeFor, for tools that draw a whole price curve.
    static float CostOfNextLevel(const UpgradeData::Config& config, int currentLevel);
    /// GetCostOfUpgradeFor in whole coins, as the panels charge and show it (see CostFunctions);
    /// nothing (a data error, logged) without a configuration, so that nothing is sold for 0.
    std::optional<int32_t> GetCoinCostOfUpgradeFor(Upgradable upgradable) const;
    /// A purchase of the next level: takes its whole-coin price from `wallet`'s coins and raises the
    /// level. False, and nothing changes, when the upgradable has no configuration (logged) or the
    /// coins do not cover the price.
    bool PurchaseNextLevel(Upgradable upgradable, CurrencyManager& wallet);
    /// Raises the level by one and saves it; no maximum is checked here (the panels stop selling).
    void IncrementUpgradableLevel(Upgradable upgradable);
    /// Sets the level back to 1 and saves it, even when it already is 1.
    void ResetUpgradableLevel(Upgradable upgradable);
    /// Opens the panel of `type`; a type outside the table does nothing, an unset panel is a data
    /// error of the scene (logged).
    void ShowPopup(PanelType type);
    /// Closes the panel of `type`, as ShowPopup.
    void HidePopup(PanelType type);
    /// The UpgradeShop panel.
    UpgradePanelManager* GetBeachShopUpgradesPanel() const { return m_BeachShopPanel.Get(); }

    tl::Asset<UpgradeData> m_UpgradeData;          ///< The upgrade configuration (content/upgrades.json).
    tl::Ref<UpgradePanelManager> m_BeachShopPanel; ///< The UpgradeShop panel.
    tl::Ref<UpgradePanelManager> m_MachineUpgradesPanel; ///< The MachineUpgradeArea panel.
    tl::Ref<UpgradePanelManager> m_HelperShopPanel;      ///< The HelperShop panel.
    tl::Ref<UpgradePanelManager> m_SawUpgradesPanel;     ///< The SawUpgrade panel.
    tl::Ref<UpgradePanelManager> m_ScraperUpgradesPanel; ///< The ScraperUpgrade panel.
    tl::Ref<UpgradePanelManager> m_AxeUpgradesPanel;     ///< The AxeUpgrade panel.
    tl::Ref<UpgradePanelManager> m_Helper2ShopePanel;    ///< The Helper2Shop panel.
    tl::Ref<UpgradePanelManager> m_Helper3ShopePanel;    ///< The Helper3Shop panel.
    tl::Ref<UpgradePanelManager> m_Helper4ShopePanel;    ///< The Helper4Shop panel.

private:
    void _RestoreUpgradables();
    Payload GetDefaultPayload() const;
    Payload GetNewPayloadWithLevel(int level) const;
    void SetLevel(Upgradable upgradable, int level, const char* operation);
    const tl::Ref<UpgradePanelManager>* PanelOf(PanelType type) const;
    std::string AssetLabel() const;

    std::map<Upgradable, const UpgradeData::Config*> m_UpgradableToConfig;
    std::map<Upgradable, Payload> m_UpgradableToPayload;
    tl::Ref<DBManager> m_DBManager; ///< The save store the levels are kept in.
};

} // namespace tg
