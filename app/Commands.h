#pragma once

#include "app/RunWatch.h"
#include "platform/data/ContentLibrary.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tl
{
class World;
}

namespace tl::app
{

/// What every subcommand takes.
struct CommonOptions
{
    std::filesystem::path dataDir; ///< Empty: the default data folder.
    uint64_t seed = 1;
    bool debugKeys = false; ///< `--debug-keys`: the debug keys on, whatever the settings say.
    /// `--simulated-ads`: the simulated ad network gets ids made from the seed, over the settings'.
    bool simulatedAds = false;
};

struct RunOptions
{
    CommonOptions common;
    int frames = 0;         ///< Frames to step; 0: run for `seconds` of game time.
    /// Game time to play; 0: 600 s, or with the autopilot and no level limit the whole cycle of levels.
    double seconds = 0.0;
    float frameDt = 1.0f / 60.0f;
    std::filesystem::path inputTrack;  ///< Play this input track back.
    std::filesystem::path recordTrack; ///< Record the run's input to this file.
    std::filesystem::path series;      ///< Write the run's time series (CSV) here.
    double seriesEvery = 60.0;         ///< Game seconds between rows of the series.
    /// `--set KEY=VALUE`: designer values changed for this run.
    std::vector<std::string> overrides;
    bool autopilot = false; ///< The autopilot plays (until `seconds`, `levels` or `untilLevel`).
    int levels = 0;         ///< With the autopilot: stop after this many completed levels; 0: no limit.
    int untilLevel = 0;     ///< With the autopilot: stop once the level counter reaches this; 0: no limit.
    std::string strategy;   ///< With the autopilot: how it spends ("greedy", "saver", "no-ads"); empty: default.
    WatchOptions watch;                ///< Hashes, invariant checks, saves and the coin ledger.
};

struct PlayOptions
{
    CommonOptions common;
    std::string scene;      ///< A scene of build.json by name or build index; empty: the start-up scene.
    bool autopilot = false; ///< Watch the autopilot play.
    std::filesystem::path screenshot; ///< Write a PNG of frame `frames` here and exit.
    int frames = 0;                   ///< Frames to run; 0: until the window is closed.
    int width = 540;                  ///< Window size at the start.
    int height = 960;
    bool overlay = false; ///< The overlay (F1) open from the start.
};

struct KillTestOptions
{
    int kills = 1000;
    int jobs = 3;
    uint64_t seed = 1;
    std::filesystem::path workFolder;
    std::vector<std::string> child; ///< Empty: `timberloop run --autopilot`, saving often.
};

/// Each returns the process exit code.
int RunCommand(const RunOptions& options);
int PlayCommand(const PlayOptions& options);
int BenchCommand(const CommonOptions& options, const std::vector<std::string>& benchmarkArgs);
struct BalanceOptions;
int BalanceCommand(const BalanceOptions& options);
int KillTestCommand(const KillTestOptions& options);
int CheckCommand(const CommonOptions& options, const std::vector<std::filesystem::path>& paths);

/// The game's content folder: $TIMBERLOOP_CONTENT when set, else the first content/ folder with a
/// build.json found upwards from the working directory, else from the executable's folder. Empty
/// when there is none.
std::filesystem::path DefaultContentFolder();

/// Sets `world` up for the game over the data folder and the content the common options name,
/// printing why not as "timberloop <command>: ..." when it cannot. Returns the data folder, empty when
/// the world could not be set up. The set-up of run and play; `patch` changes designer assets as
/// they load.
std::filesystem::path SetUpGameWorld(World& world, const CommonOptions& options, const char* command,
                                     ContentLibrary::AssetPatch patch = {});

/// The kill test's default child: two game minutes of `timberloop`'s autopilot from a fresh save,
/// saving every 0.25 game seconds and printing the coin ledger; "{data}" stands for its data folder.
std::vector<std::string> DefaultKillChild(const std::filesystem::path& timberloop);


} // namespace tl::app
