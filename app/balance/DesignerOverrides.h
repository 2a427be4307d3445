#pragma once

#include "platform/data/ContentLibrary.h"
#include "platform/data/DataValue.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tg
{
struct UpgradeData;
}

namespace tl::app
{

/// One designer value changed for a run: `upgrades.PLAYER_SPEED.GrowthRate=1.25` sets the field
/// `GrowthRate` of the configuration of PLAYER_SPEED in upgrades.json.
struct DesignerOverride
{
    std::string key;     ///< "upgrades.PLAYER_SPEED.GrowthRate", as written.
    std::string asset;   ///< "upgrades": the designer asset (<asset>.json).
    std::string entry;   ///< "PLAYER_SPEED": which configuration of the asset.
    std::string field;   ///< "GrowthRate": the field of that configuration.
    DataValue value;     ///< The JSON value; a word that is not JSON is taken as a string.
    std::string written; ///< The value as written after '='.
};

/// Reads one `KEY=VALUE`; an empty error on success.
struct OverrideParse
{
    DesignerOverride value;
    std::string error;
};
OverrideParse ParseOverride(std::string_view text);

/// Reads every override; the first error stops it. A key set twice is an error.
struct OverrideList
{
    std::vector<DesignerOverride> values;
    std::string error;
};
OverrideList ParseOverrides(std::span<const std::string> texts);

/// Writes the overrides of asset `name` into its parsed file; a configuration the file lacks is an
/// error in `errors`. Other assets are left alone.
void ApplyOverrides(std::span<const DesignerOverride> overrides, std::string_view name, DataValue& doc,
                    DataErrors& errors);

/// The patch that applies `overrides` as the content loads; empty when there are none.
ContentLibrary::AssetPatch OverridePatch(std::vector<DesignerOverride> overrides);

/// The upgrade configuration of `contentFolder` with `overrides` applied; null with `error` set when
/// it does not load.
std::shared_ptr<const tg::UpgradeData> LoadUpgradeData(const std::filesystem::path& contentFolder,
                                                       std::span<const DesignerOverride> overrides,
                                                       std::string& error);

/// Loads every asset the overrides name from `contentFolder` with them applied, the way a run
/// would, and says what is wrong: an unknown field, a value of the wrong type, a configuration that
/// is not there. Empty when they all load.
std::string CheckOverrides(const std::filesystem::path& contentFolder,
                           std::span<const DesignerOverride> overrides);

} // namespace tl::app
