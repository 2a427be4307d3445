#pragma once

#include "game/helpers/HelperType.h"
#include "game/upgrades/Upgradable.h"
#include "game/wood/MachineType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"

namespace tg
{

class UpgradeManager;

/// The upgrade events hub: where gameplay reads upgrade levels (by machine or helper type where it
/// has one) and hears that one changed. The events carry no level; a listener asks for it.
class GetUpgrades : public tl::Behaviour
{
public:
    using OnPlayerSpeedUpgradeDelegate = tl::Event<>;
    using OnStackCapacityUpgradeDelegate = tl::Event<>;
    using OnMachinePowerUpgradeDelegate = tl::Event<MachineType>;
    using OnMachineRangeUpgradeDelegate = tl::Event<MachineType>;
    using OnWoodGrowthDelegate = tl::Event<>;
    using OnHelperUnlockDelegate = tl::Event<>;
    using OnHelperUpgradeSpeedDelegate = tl::Event<HelperType>;
    using OnHelperUpgradeCapacityDelegate = tl::Event<HelperType>;

    /// The registered hub: the first live one.
    inline static tl::Ref<GetUpgrades> Instance;

    /// The upgradables a machine type reads; a type outside the table reads the chainsaw's.
    static Upgradable PowerUpgradableOf(MachineType type);
    static Upgradable RangeUpgradableOf(MachineType type);
    /// The upgradables a helper reads; a type outside the table reads the first helper's.
    static Upgradable SpeedUpgradableOf(HelperType type);
    static Upgradable CapacityUpgradableOf(HelperType type);

    // Level queries: the current level, read from the upgrade manager (0 without one, logged).
    int GetPlayerSpeedUpgradeLevel() const;
    int GetStackCapacityUpgradeLevel() const;
    int GetMachinePowerUpgradeLevel(MachineType type) const;
    int GetMachineRangeUpgradeLevel(MachineType type) const;
    int GetWoodGrowthUpgradeLevel() const;
    int GetHelperUnlockLevel() const;
    int GetHelperSpeedLevel(HelperType type) const;
    int GetHelperCapacityLevel(HelperType type) const;

    // Raises: each calls every listener of its event at once, in the order they were added.
    void UpdatePlayerSpeedLevel();
    void UpdateStackCapacityLevel();
    void UpdateMachinePower(MachineType type);
    void UpdateMachineRange(MachineType type);
    void UpdateWoodGrowth();
    void UpdateHelperUnlock();
    void UpdateHelperSpeed(HelperType type);
    void UpdateHelperCapacity(HelperType type);

    void OnCreate() override;
    void OnEnable() override;

    /// Taken from GameSDK::Instance each time the hub is enabled.
    tl::Ref<UpgradeManager> m_UpgradeManager;
    OnPlayerSpeedUpgradeDelegate OnPlayerSpeedUpgradeEvent;
    OnStackCapacityUpgradeDelegate OnStackCapacityUpgradeEvent;
    OnMachinePowerUpgradeDelegate OnMachinePowerUpgradeEvent;
    OnMachineRangeUpgradeDelegate OnMachineRangeUpgradeEvent;
    OnWoodGrowthDelegate OnWoodGrowthEvent;
    OnHelperUnlockDelegate OnHelperUnlockEvent;
    OnHelperUpgradeSpeedDelegate OnHelperUpgradeSpeedEvent;
    OnHelperUpgradeCapacityDelegate OnHelperUpgradeCapacityEvent;

private:
    int LevelOf(Upgradable upgradable) const;
};

} // namespace tg
