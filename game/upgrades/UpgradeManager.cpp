#include "game/upgrades/UpgradeManager.h"

#include "game/core/CurrencyManager.h"
#include "game/core/DBManager.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/CostFunctions.h"
#include "game/upgrades/UpgradePanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <limits>

namespace tg
{

using namespace tl;

namespace
{

// Gives log messages something readable for a value outside the enum: 99 has no name and becomes
// "Upgradable 99".
std::string NameOf(Upgradable upgradable)
{
    std::string_view name = UpgradableName(upgradable);
    return name.empty() ? "Upgradable " + std::to_string(static_cast<int32_t>(upgradable))
                        : std::string(name);
}

} // namespace

void UpgradeManager::Init()
{
    GameSDK* sdk = GameSDK::Instance.Get();
    m_DBManager = sdk != nullptr ? sdk->DBManager() : nullptr;
    // A missing store is logged but does not stop Init: prices and levels still work in memory for
    // this run.
    if (!m_DBManager)
        Log::Error("UpgradeManager on ", GetGameObject().GetName(),
                   ": no save store (GameSDK::Instance or its m_DBManager is missing); levels start at 1 and "
                   "are not kept");

    // Clearing both maps lets Init run again without the old configurations counting as
    // duplicates.
    m_UpgradableToConfig.clear();
    m_UpgradableToPayload.clear();
    if (!m_UpgradeData)
    {
        Log::Error("UpgradeManager on ", GetGameObject().GetName(), ": m_UpgradeData is not set");
    }
    else
    {
        for (const UpgradeData::Config& config : m_UpgradeData->UpgradeConfigs)
        {
            // The map holds pointers into the asset's own vector, so that vector must neither
            // change nor go away while the map is in use. emplace leaves an existing entry alone
            // and reports false, which is how a second configuration is noticed.
            if (!m_UpgradableToConfig.emplace(config.Upgradable, &config).second)
            {
                Log::Error("UpgradeManager: asset \"", AssetLabel(), "\" configures ",
                           NameOf(config.Upgradable), " twice; no upgrade level is restored");
                // Leaves the payload map empty, so every level query afterwards logs an error and
                // answers 1, and increments and resets do nothing.
                return;
            }
        }
    }
    // Also reached when the asset is not set: levels are then restored although nothing has a
    // price.
    _RestoreUpgradables();
}

void UpgradeManager::_RestoreUpgradables()
{
    // Walks the enum and not the configurations, so an upgradable without a price still gets a
    // level. This relies on the values running from 0 without gaps.
    for (int i = 0; i < UpgradableCount; ++i)
    {
        const auto upgradable = static_cast<Upgradable>(i);
        Payload payload = GetDefaultPayload();
        if (m_DBManager)
            payload = m_DBManager->GetPayload(UpgradableName(upgradable), GetDefaultPayload());
        // A damaged save may hold a level below the first; no purchase can lead there.
        if (payload.CurrentLevel < 1)
            payload.CurrentLevel = 1;
        // The corrected level is kept in memory only: a saved -3 becomes 1 here, and the store is
        // not rewritten until the level next changes.
        m_UpgradableToPayload[upgradable] = payload;
    }
}

const UpgradeData::Config* UpgradeManager::ConfigForUpgradable(Upgradable upgradable) const
{
    auto it = m_UpgradableToConfig.find(upgradable);
    if (it != m_UpgradableToConfig.end())
        return it->second;
    Log::Error("UpgradeManager: asset \"", AssetLabel(), "\" has no configuration for ", NameOf(upgradable));
    return nullptr;
}

const UpgradeManager::Payload& UpgradeManager::PayloadForUpgradable(Upgradable upgradable) const
{
    // Static because the method returns a reference, which must outlive the call. Its CurrentLevel
    // is the default 1.
    static const Payload missing;
    auto it = m_UpgradableToPayload.find(upgradable);
    // The reference points into the map and shows later level changes. It stays valid until the
    // next Init clears the map, so callers should not hold it across one.
    if (it != m_UpgradableToPayload.end())
        return it->second;
    Log::Error("UpgradeManager on ", GetGameObject().GetName(), ": no level of ", NameOf(upgradable),
               m_UpgradableToPayload.empty() ? " (Init has not restored the levels)" : "");
    return missing;
}

const UpgradeManager::Payload& UpgradeManager::GetCurrentPayloadOfUpgradable(Upgradable upgradable) const
{
    return PayloadForUpgradable(upgradable);
}

int UpgradeManager::GetCurrentLevelForUpgradable(Upgradable upgradable) const
{
    return PayloadForUpgradable(upgradable).CurrentLevel;
}

float UpgradeManager::GetCostOfUpgradeFor(Upgradable upgradable) const
{
    const UpgradeData::Config* config = ConfigForUpgradable(upgradable);
    if (config == nullptr)
        return 0.0f;
    // The level passed on is the one held now, not the one being bought: a holder of level 3 asks
    // for the step to level 4 by passing 3.
    return CostOfNextLevel(*config, GetCurrentLevelForUpgradable(upgradable));
}

float UpgradeManager::CostOfNextLevel(const UpgradeData::Config& config, int currentLevel)
{
    // There is no default case, so a value outside the enum, which a cast can produce, drops to
    // the 0 below.
    switch (config.GrowthFunction)
    {
    case GrowthFunction::Linear:
        // From here on the linear price is a float like the exponential one. A float holds whole
        // numbers exactly up to 16,777,216.
        return static_cast<float>(CostFunctions::LinearCost(config.StartingCost, currentLevel, config.LinearRate));
    case GrowthFunction::Exponential:
        return CostFunctions::ExponentialCost(config.StartingCost, currentLevel, config.GrowthRate);
    }
    return 0.0f;
}

std::optional<int32_t> UpgradeManager::GetCoinCostOfUpgradeFor(Upgradable upgradable) const
{
    // Tested separately because GetCostOfUpgradeFor answers 0 for a missing configuration, which
    // could not be told from a real price of 0.
    if (ConfigForUpgradable(upgradable) == nullptr)
        return std::nullopt;
    return CostFunctions::ToWholeCoins(GetCostOfUpgradeFor(upgradable));
}

bool UpgradeManager::PurchaseNextLevel(Upgradable upgradable, CurrencyManager& wallet)
{
    // The price is read before the level goes up, since raising the level changes what this call
    // returns.
    const std::optional<int32_t> price = GetCoinCostOfUpgradeFor(upgradable);
    if (!price)
        return false;
    if (wallet.GetCurrencyCount(Currencies::COINS) < *price)
        return false;
    // This path neither compares the level with MaxUpgradeLevel nor announces the change to
    // GetUpgrades. Both are done in UpgradePanelManager, so a caller that needs them must see to
    // them itself.
    wallet.ReduceCurrencyCountBy(Currencies::COINS, *price);
    IncrementUpgradableLevel(upgradable);
    return true;
}

void UpgradeManager::IncrementUpgradableLevel(Upgradable upgradable)
{
    auto it = m_UpgradableToPayload.find(upgradable);
    if (it == m_UpgradableToPayload.end())
    {
        // Called only for the error it logs; the returned record is ignored. Going on to SetLevel
        // would create an entry that was never restored and save level 2 over the real one.
        PayloadForUpgradable(upgradable);
        return;
    }
    const int level = it->second.CurrentLevel;
    // Stops at the largest int32_t, because adding one there would be signed overflow. Any other
    // level goes up by one, 3 to 4, and the value is saved even when it did not change.
    SetLevel(upgradable, level < std::numeric_limits<int32_t>::max() ? level + 1 : level,
             "IncrementUpgradableLevel");
}

void UpgradeManager::ResetUpgradableLevel(Upgradable upgradable)
{
    if (m_UpgradableToPayload.count(upgradable) == 0)
    {
        PayloadForUpgradable(upgradable);
        return;
    }
    SetLevel(upgradable, 1, "ResetUpgradableLevel");
}

// The one place where a level changes after Init. `operation` is used only to name the caller in
// the log.
void UpgradeManager::SetLevel(Upgradable upgradable, int level, const char* operation)
{
    const Payload payload = GetNewPayloadWithLevel(level);
    // Memory is updated first and whatever the store's state, so the new level counts for the rest
    // of the run even when it cannot be saved.
    m_UpgradableToPayload[upgradable] = payload;
    if (m_DBManager)
        m_DBManager->SetPayload(UpgradableName(upgradable), payload);
    else
        Log::Error("UpgradeManager: ", operation, "(", NameOf(upgradable),
                   ") with no save store; the level is not kept");
}

void UpgradeManager::ShowPopup(PanelType type)
{
    const Ref<UpgradePanelManager>* panel = PanelOf(type);
    // A null pointer means the type is outside the table; a pointer to an empty reference means
    // the scene left that panel unset. Only the second is logged.
    if (panel == nullptr)
        return;
    if (!*panel)
    {
        Log::Error("UpgradeManager on ", GetGameObject().GetName(), ": ShowPopup of panel type ",
                   static_cast<int32_t>(type), ", whose panel is not set");
        return;
    }
    (*panel)->ShowPopup();
}

void UpgradeManager::HidePopup(PanelType type)
{
    const Ref<UpgradePanelManager>* panel = PanelOf(type);
    if (panel == nullptr)
        return;
    if (!*panel)
    {
        Log::Error("UpgradeManager on ", GetGameObject().GetName(), ": HidePopup of panel type ",
                   static_cast<int32_t>(type), ", whose panel is not set");
        return;
    }
    (*panel)->HidePopup();
}

// Returns the address of the member, not the panel itself, so that callers can tell an unknown
// type from a known type with no panel. A new PanelType needs a case here, a member, and an entry
// in both registrations below.
const Ref<UpgradePanelManager>* UpgradeManager::PanelOf(PanelType type) const
{
    switch (type)
    {
    case PanelType::UpgradeShop:
        return &m_BeachShopPanel;
    case PanelType::MachineUpgradeArea:
        return &m_MachineUpgradesPanel;
    case PanelType::HelperShop:
        return &m_HelperShopPanel;
    case PanelType::Helper2Shop:
        return &m_Helper2ShopePanel;
    case PanelType::Helper3Shop:
        return &m_Helper3ShopePanel;
    case PanelType::Helper4Shop:
        return &m_Helper4ShopePanel;
    case PanelType::SawUpgrade:
        return &m_SawUpgradesPanel;
    case PanelType::ScraperUpgrade:
        return &m_ScraperUpgradesPanel;
    case PanelType::AxeUpgrade:
        return &m_AxeUpgradesPanel;
    }
    return nullptr;
}

UpgradeManager::Payload UpgradeManager::GetDefaultPayload() const
{
    // The first level is 1, not 0, and is also the floor used when restoring.
    return GetNewPayloadWithLevel(1);
}

UpgradeManager::Payload UpgradeManager::GetNewPayloadWithLevel(int level) const
{
    Payload payload;
    payload.CurrentLevel = level;
    return payload;
}

std::string UpgradeManager::AssetLabel() const
{
    return m_UpgradeData ? m_UpgradeData.Name() : std::string("(unset)");
}

namespace
{

// The lambda runs once during static initialisation. It describes Payload by field name, and
// "CurrentLevel" must stay in step with what saved records use.
[[maybe_unused]] const bool g_PayloadRegistered = []
{
    tl::RecordBuilder<UpgradeManager::Payload>().Field("CurrentLevel",
                                                       &UpgradeManager::Payload::CurrentLevel);
    tl::RegisterEnum<UpgradeManager::PanelType>(
        "PanelType", {{"UpgradeShop", UpgradeManager::PanelType::UpgradeShop},
                      {"MachineUpgradeArea", UpgradeManager::PanelType::MachineUpgradeArea},
                      {"HelperShop", UpgradeManager::PanelType::HelperShop},
                      {"Helper2Shop", UpgradeManager::PanelType::Helper2Shop},
                      {"Helper3Shop", UpgradeManager::PanelType::Helper3Shop},
                      {"Helper4Shop", UpgradeManager::PanelType::Helper4Shop},
                      {"SawUpgrade", UpgradeManager::PanelType::SawUpgrade},
                      {"ScraperUpgrade", UpgradeManager::PanelType::ScraperUpgrade},
                      {"AxeUpgrade", UpgradeManager::PanelType::AxeUpgrade}});
    return true;
}();

} // namespace

TL_REGISTER(UpgradeManager)
{
    type.Base<Behaviour>()
        .Field("m_UpgradeData", &UpgradeManager::m_UpgradeData)
        .Field("m_BeachShopPanel", &UpgradeManager::m_BeachShopPanel)
        .Field("m_MachineUpgradesPanel", &UpgradeManager::m_MachineUpgradesPanel)
        .Field("m_HelperShopPanel", &UpgradeManager::m_HelperShopPanel)
        .Field("m_SawUpgradesPanel", &UpgradeManager::m_SawUpgradesPanel)
        .Field("m_ScraperUpgradesPanel", &UpgradeManager::m_ScraperUpgradesPanel)
        .Field("m_AxeUpgradesPanel", &UpgradeManager::m_AxeUpgradesPanel)
        .Field("m_Helper2ShopePanel", &UpgradeManager::m_Helper2ShopePanel)
        .Field("m_Helper3ShopePanel", &UpgradeManager::m_Helper3ShopePanel)
        .Field("m_Helper4ShopePanel", &UpgradeManager::m_Helper4ShopePanel);
}

} // namespace tg
