#pragma once

#include "game/upgrades/Upgradable.h"

#include <cstdint>
#include <vector>

namespace tg
{

/// The upgrade configuration: a designer asset (content/upgrades.json) with the price of every
/// upgradable the game sells.
struct UpgradeData
{
    /// How one upgradable is priced.
    struct Config
    {
        tg::Upgradable Upgradable = tg::Upgradable::PLAYER_SPEED; ///< The upgradable this config prices.
        bool HasCost = true;      ///< Carried with the record; nothing reads it.
        int32_t StartingCost = 0; ///< Coins; the base of both formulas.
        /// Which of the two price formulas applies.
        tg::GrowthFunction GrowthFunction = tg::GrowthFunction::Exponential;
        float GrowthRate = 1.0f;      ///< Factor per level of the exponential formula.
        int32_t LinearRate = 10;      ///< Coins per level of the linear formula.
        int32_t MaxUpgradeLevel = 10; ///< The panels stop selling at this level.
    };

    /// At most one configuration per upgradable, in designer order.
    std::vector<Config> UpgradeConfigs;
};

} // namespace tg
