/*
 * Translates machine and helper types into upgradables, reads their levels through the upgrade
 * manager, and raises an event for each kind of upgrade. Every level query ends in LevelOf, which
 * depends on the manager reference taken in OnEnable. The Update methods store nothing and only
 * raise, so the new level must already be in the manager when they are called, or listeners that
 * query back will read the old one.
 */
#include "game/upgrades/GetUpgrades.h"

#include "game/core/GameSDK.h"
#include "game/core/SceneInstance.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tg
{

using namespace tl;

// A new machine type needs a case both here and in RangeUpgradableOf; without one it silently
// shares the default upgradable, and so its level, with every other unlisted type.
Upgradable GetUpgrades::PowerUpgradableOf(MachineType type)
{
    switch (type)
    {
    case MachineType::BUCKET_SAW:
        return Upgradable::SAW_POWER;
    case MachineType::SCRAPER:
        return Upgradable::SCRAPER_POWER;
    case MachineType::AXE:
        return Upgradable::AXE_POWER;
    default:
        return Upgradable::MACHINE_POWER;
    }
}

Upgradable GetUpgrades::RangeUpgradableOf(MachineType type)
{
    switch (type)
    {
    case MachineType::BUCKET_SAW:
        return Upgradable::SAW_RANGE;
    case MachineType::SCRAPER:
        // The enumerator is spelled with a small first letter, unlike its neighbours.
        return Upgradable::sCRAPER_RANGE;
    case MachineType::AXE:
        return Upgradable::AXE_RANGE;
    default:
        return Upgradable::MACHINE_RANGE;
    }
}

// The first helper has no case of its own and is served by the default, as is any type not listed.
// CapacityUpgradableOf follows the same pattern, so the two must be extended together.
Upgradable GetUpgrades::SpeedUpgradableOf(HelperType type)
{
    switch (type)
    {
    case HelperType::Helper_2:
        return Upgradable::HELPER_2_SPEED;
    case HelperType::Helper_3:
        return Upgradable::HELPER_3_SPEED;
    case HelperType::Helper_4:
        return Upgradable::HELPER_4_SPEED;
    default:
        return Upgradable::HELPER_SPEED;
    }
}

Upgradable GetUpgrades::CapacityUpgradableOf(HelperType type)
{
    switch (type)
    {
    case HelperType::Helper_2:
        return Upgradable::HELPER_2_CAPACITY;
    case HelperType::Helper_3:
        return Upgradable::HELPER_3_CAPACITY;
    case HelperType::Helper_4:
        return Upgradable::HELPER_4_CAPACITY;
    default:
        return Upgradable::HELPER_CAPACITY;
    }
}

int GetUpgrades::GetPlayerSpeedUpgradeLevel() const
{
    return LevelOf(Upgradable::PLAYER_SPEED);
}
int GetUpgrades::GetStackCapacityUpgradeLevel() const
{
    return LevelOf(Upgradable::STACK_CAPACITY);
}
// The type picks the upgradable first, so AXE reads the level of AXE_POWER while an unlisted type
// reads MACHINE_POWER.
int GetUpgrades::GetMachinePowerUpgradeLevel(MachineType type) const
{
    return LevelOf(PowerUpgradableOf(type));
}
int GetUpgrades::GetMachineRangeUpgradeLevel(MachineType type) const
{
    return LevelOf(RangeUpgradableOf(type));
}
int GetUpgrades::GetWoodGrowthUpgradeLevel() const
{
    return LevelOf(Upgradable::WOOD_GROWTH);
}
int GetUpgrades::GetHelperUnlockLevel() const
{
    return LevelOf(Upgradable::HELPER_UNLOCK);
}
int GetUpgrades::GetHelperSpeedLevel(HelperType type) const
{
    return LevelOf(SpeedUpgradableOf(type));
}
int GetUpgrades::GetHelperCapacityLevel(HelperType type) const
{
    return LevelOf(CapacityUpgradableOf(type));
}

// Raises without checking that the level really changed, so a listener must cope with being called
// when the level is the same as before.
void GetUpgrades::UpdatePlayerSpeedLevel()
{
    OnPlayerSpeedUpgradeEvent.Raise();
}
void GetUpgrades::UpdateStackCapacityLevel()
{
    OnStackCapacityUpgradeEvent.Raise();
}
// All machine types share this one event. The type is passed along so that a listener can ignore
// machines other than its own.
void GetUpgrades::UpdateMachinePower(MachineType type)
{
    OnMachinePowerUpgradeEvent.Raise(type);
}
void GetUpgrades::UpdateMachineRange(MachineType type)
{
    OnMachineRangeUpgradeEvent.Raise(type);
}
void GetUpgrades::UpdateWoodGrowth()
{
    OnWoodGrowthEvent.Raise();
}
void GetUpgrades::UpdateHelperUnlock()
{
    OnHelperUnlockEvent.Raise();
}
// Shared by all helpers in the same way, with the helper type as the argument to filter on.
void GetUpgrades::UpdateHelperSpeed(HelperType type)
{
    OnHelperUpgradeSpeedEvent.Raise(type);
}
void GetUpgrades::UpdateHelperCapacity(HelperType type)
{
    OnHelperUpgradeCapacityEvent.Raise(type);
}

void GetUpgrades::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void GetUpgrades::OnEnable()
{
    // Without a GameSDK the reference becomes null, replacing one from an earlier enable. A
    // manager that appears later is not picked up until the hub is enabled again.
    GameSDK* sdk = GameSDK::Instance.Get();
    m_UpgradeManager = sdk != nullptr ? sdk->UpgradeManager() : nullptr;
}

int GetUpgrades::LevelOf(Upgradable upgradable) const
{
    // Checked at each query and not once at enable, so every read without a manager logs an error
    // and the caller carries on with level 0.
    if (!m_UpgradeManager)
    {
        Log::Error("GetUpgrades on ", GetGameObject().GetName(),
                   ": no upgrade manager (none registered when enabled)");
        return 0;
    }
    return m_UpgradeManager->GetCurrentLevelForUpgradable(upgradable);
}

// Only the four raises without a parameter are registered as operations; those that take a machine
// or helper type are not.
TL_REGISTER(GetUpgrades)
{
    type.Base<Behaviour>()
        .Operation("UpdatePlayerSpeedLevel", &GetUpgrades::UpdatePlayerSpeedLevel)
        .Operation("UpdateStackCapacityLevel", &GetUpgrades::UpdateStackCapacityLevel)
        .Operation("UpdateWoodGrowth", &GetUpgrades::UpdateWoodGrowth)
        .Operation("UpdateHelperUnlock", &GetUpgrades::UpdateHelperUnlock);
}

} // namespace tg
