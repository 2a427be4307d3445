#pragma once

#include "app/InvariantChecker.h"

#include <cstdint>
#include <optional>

namespace tl
{
class World;
}

namespace tl::app
{

/// What a run watches and prints besides playing (all off by default).
struct WatchOptions
{
    double hashEvery = 0.0;  ///< `--hash-every`: game seconds between state hashes. [0: none]
    double checkEvery = 0.0; ///< `--check-every`: game seconds between invariant checks. [0: none]
    double saveEvery = 0.0;  ///< `--save-every`: game seconds between saves (a focus loss and regain).
    bool ledger = false;     ///< `--ledger`: a line after every frame that changed the coins.
    InvariantLimits limits;
};

/// Runs alongside a headless run: after every frame it prints the world's state hash, checks the
/// invariants, saves and writes the coin ledger when they are due. Lines go to stdout, flushed, so
/// that a process killed mid-run leaves every line of the frames it finished:
///     hash frame=600 t=10.000 9f0c3a5e12d4b7c8
///     ledger frame=812 coins=35 earned=40 spent=5
///     check t=60.000: ok | check t=60.000: FAILED <what>
class RunWatch
{
public:
    RunWatch(World& world, WatchOptions options);

    /// Call after every frame.
    void AfterFrame();
    /// Prints the summary of the checks; returns the number of failures seen.
    int Finish();

private:
    bool Due(double every, double& next) const;

    World& m_World;
    WatchOptions m_Options;
    std::optional<InvariantChecker> m_Checker;
    double m_NextHash = 0.0;
    double m_NextCheck = 0.0;
    double m_NextSave = 0.0;
    int64_t m_LedgerEarned = 0;
    int64_t m_LedgerSpent = 0;
    std::optional<int> m_LedgerCoins;
    int m_Failures = 0;
};

} // namespace tl::app
