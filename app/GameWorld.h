#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tl
{
class World;
}

namespace tl::app
{

/// How a world is set up for the game: where its saves and its content are.
struct GameWorldOptions
{
    std::filesystem::path dataFolder;    ///< Must exist (see ResolveDataFolder).
    std::filesystem::path contentFolder; ///< Holds build.json (see DefaultContentFolder).
    uint64_t seed = 1;
    /// Sync store writes to the disk; off only for throw-away data folders (simulations, tests).
    bool durableWrites = true;
    /// The command line's say on the debug keys (C, X, the cheat button); unset: the settings decide.
    std::optional<bool> debugKeys;
};

/// Gives `world` what the game runs on — physics, navigation, tweens, presentation (media,
/// interface, cameras), the outside services on the data folder and the content library — and asks
/// for the start-up scene (build index 0), which opens at the end of the first frame. Returns an
/// empty string, or why the world cannot run the game (the content's errors).
std::string InstallGameWorld(World& world, const GameWorldOptions& options);

/// One line on the player of the running level: where it stands and what it carries, bottom item
/// first ("player at (0.0, 0.0, 7.5), carrying 3 of 12: WOOD_LOG, WOOD_LOG, PLANK"); "no player"
/// when the active scene has none.
std::string DescribePlayer();

} // namespace tl::app
