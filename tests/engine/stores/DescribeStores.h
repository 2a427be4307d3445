#pragma once

#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"

#include <filesystem>
#include <fmt/format.h>
#include <string>

namespace tl::test
{

/// Everything a fresh open of the preferences at `file` finds, as "key=value;" in key order.
inline std::string DescribePreferences(const std::filesystem::path& file, StoreOptions options = {})
{
    FilePreferences prefs(file, options);
    std::string out;
    for (const auto& [key, value] : prefs.Values())
        out += key + "=" + std::visit([](const auto& v) { return fmt::format("{}", v); }, value) + ";";
    return out;
}

/// Everything a fresh open of the save file at `file` finds, as "key=json;" in key order.
inline std::string DescribeSaveFile(const std::filesystem::path& file, StoreOptions options = {})
{
    JsonSaveFile save(file, options);
    save.LoadCache();
    std::string out;
    for (const std::string& key : save.GetKeys(SaveLocation::Cache))
        out += key + "=" + save.GetJson(key, SaveLocation::Cache).value_or("?") + ";";
    return out;
}

} // namespace tl::test
