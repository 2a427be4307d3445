#pragma once

#include <filesystem>
#include <optional>

namespace tl
{

/// The folder that holds saves, preferences, settings and analytics: the explicit folder when given,
/// else $TIMBERLOOP_DATA, else $XDG_DATA_HOME/timberloop, else ~/.local/share/timberloop.
/// Creates it when missing. Returns an empty path when no candidate can be created.
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& explicitFolder);

} // namespace tl
