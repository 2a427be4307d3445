/*
 * Picks one folder from an ordered list of candidates, creates it if needed and returns it, or an
 * empty path on failure.
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace tl
{
namespace
{

std::optional<std::filesystem::path> FromEnv(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the next candidate gets its turn.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

} // namespace

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& explicitFolder)
{
    std::filesystem::path folder;
    if (explicitFolder && !explicitFolder->empty())
        folder = *explicitFolder;
    else if (auto env = FromEnv("TIMBERLOOP_DATA"))
        folder = *env;
    else if (auto xdg = FromEnv("XDG_DATA_HOME"))
        folder = *xdg / "timberloop";
    else if (auto home = FromEnv("HOME"))
        folder = *home / ".local" / "share" / "timberloop";
    else
        folder = std::filesystem::current_path() / "timberloop-data";

    std::error_code error;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        Log::Error("data folder ", folder.string(), " cannot be created: ", error.message());
        // Later candidates are not tried after a failure.
        return {};
    }
    return folder;
}

} // namespace tl
