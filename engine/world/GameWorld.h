#pragma once

#include "engine/services/Services.h"
#include "platform/data/ContentLibrary.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tl
{

class World;

/// How a world is set up for the game: where its saves and its content are.
struct GameWorldOptions
{
    /// Holds the stores' files; must exist (see ResolveDataFolder). Empty: in-memory stores and an
    /// in-memory analytics recorder, nothing read from the environment (tests, benchmarks).
    std::filesystem::path dataFolder;
    /// Holds build.json (see DefaultContentFolder). Empty: no content library, no build list.
    std::filesystem::path contentFolder;
    /// Where templates and assets that the content folder lacks are found (ContentLibrary::AddFallbackRoot).
    std::vector<std::filesystem::path> contentFallbacks;
    uint64_t seed = 1;
    /// Sync store writes to the disk; off only for throw-away data folders (simulations, tests).
    bool durableWrites = true;
    /// The stores' file system; the real one when null. Must outlive the world.
    StoreIo* storeIo = nullptr;
    /// The command line's say on the debug keys (C, X, the cheat button); unset: the settings decide.
    std::optional<bool> debugKeys;
    /// Where the keys and ids come from; the process environment when empty. In-memory services read
    /// none.
    Environment environment;
    /// Ask for the start-up scene (build index 0), which opens at the end of the first frame.
    bool loadStartScene = true;
    /// Changes designer assets as they load (see ContentLibrary::SetAssetPatch); none when empty.
    ContentLibrary::AssetPatch assetPatch;
};

/// Gives `world` what the game runs on — physics, navigation, tweens, presentation (media,
/// interface, cameras), the outside services and the content library — and, when asked, the
/// start-up scene. Returns an empty string, or why the world cannot run the game (the content's
/// errors). The one set-up of the app, the test fixtures and the benchmarks.
std::string InstallGameWorld(World& world, const GameWorldOptions& options);

} // namespace tl
