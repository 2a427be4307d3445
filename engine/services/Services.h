#pragma once

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/analytics/DesktopLaunchAnalytics.h"
#include "engine/analytics/FileAnalytics.h"
#include "engine/haptics/DesktopHaptics.h"
#include "engine/services/SettingsFile.h"
#include "engine/stores/FilePreferences.h"
#include "engine/stores/JsonSaveFile.h"
#include "engine/stores/StoreIo.h"
#include "platform/services/GameServices.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tl
{

/// The names of the services' files inside the data folder.
namespace DataFiles
{
inline constexpr const char* Preferences = "preferences.json";
inline constexpr const char* SaveFile = "gameData.json";
inline constexpr const char* Settings = "settings.json";
inline constexpr const char* Analytics = "analytics.jsonl";
} // namespace DataFiles

struct ServiceOptions
{
    /// Sync store writes to the disk; off only for throw-away folders (see StoreOptions).
    bool durableWrites = true;
    /// Seed of the ad network's draws, in place of the settings file's: a run's own seed.
    std::optional<uint64_t> adSeed;
    /// Where the keys and ids come from; the process environment when empty.
    Environment environment;
    /// The command line's say on the debug keys (`--debug-keys`), over the file and the environment.
    std::optional<bool> debugKeys;
    /// The stores' file system; the real one when null. It must outlive the services (benchmarks
    /// count the writes that reach it).
    StoreIo* storeIo = nullptr;
};

/// The real outside services on one data folder. The game sees them through their interfaces; once
/// installed in a world, the world's frame advances the simulated ad network in real time.
struct Services
{
    std::filesystem::path dataFolder;
    ServiceSettings settings;
    /// The stores' file system when it is not the real one (memory services); outlives the stores.
    std::unique_ptr<StoreIo> storeIo;
    std::unique_ptr<FilePreferences> preferences;
    std::unique_ptr<JsonSaveFile> saveFile;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<DesktopHaptics> haptics;
    std::unique_ptr<SimulatedAdNetwork> adMediation;
    std::unique_ptr<DesktopLaunchAnalytics> launchAnalytics;
};

/// Opens every service on `dataFolder` (which must exist, see ResolveDataFolder): loads the settings
/// file and the environment, opens the preferences store (reading it at once), sets up the save file,
/// and logs which keys are set (never their values).
Services CreateServices(const std::filesystem::path& dataFolder, const ServiceOptions& options = {});

/// The same services with nothing on disk and nothing from the environment: the stores keep their
/// files in memory (see MemoryStoreIo) and analytics events go to an in-memory recorder. What worlds
/// that must leave no trace run on (tests, benchmarks).
Services CreateMemoryServices(const ServiceOptions& options = {});

/// Hands `services` to `world` for its game code (GameServices::Of); the world keeps them until it
/// goes, after its last object. Install once per world, before the first scene loads.
GameServices& InstallServices(World& world, Services services);

} // namespace tl
