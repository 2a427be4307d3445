/*
 * Describes the upgrade configuration to the reflection layer during static initialisation, so
 * that its records can be handled by field name.
 */
#include "game/upgrades/UpgradeData.h"

#include "platform/data/Reflection.h"

namespace tg
{

namespace
{

bool RegisterUpgradeData()
{
    using Config = UpgradeData::Config;
    // The element record is described before the UpgradeData record whose vector holds it.
    tl::RecordBuilder<Config>()
        .Field("Upgradable", &Config::Upgradable)
        .Field("HasCost", &Config::HasCost)
        .Field("StartingCost", &Config::StartingCost)
        .Field("GrowthFunction", &Config::GrowthFunction)
        .Field("GrowthRate", &Config::GrowthRate)
        .Field("LinearRate", &Config::LinearRate)
        .Field("MaxUpgradeLevel", &Config::MaxUpgradeLevel);
    tl::RecordBuilder<UpgradeData>().Field("UpgradeConfigs", &UpgradeData::UpgradeConfigs);
    return true;
}

// The value carries no information; initialising it is what runs the registration.
[[maybe_unused]] const bool g_UpgradeDataRegistered = RegisterUpgradeData();

} // namespace

} // namespace tg
