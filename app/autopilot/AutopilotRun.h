#pragma once

#include "app/autopilot/Strategy.h"

#include <cstdint>
#include <cstdio>
#include <functional>

namespace tl
{
class World;
}

namespace tl::autopilot
{

class Tally;

/// How long an autopilot run goes and what it prints.
struct RunLimits
{
    uint64_t seed = 1;
    Strategy strategy = Strategy::Good;
    double seconds = 600.0;       ///< Game time at most. [Limit: > 0]
    float frameDt = 1.0f / 60.0f; ///< Game seconds per frame.
    int levels = 0;               ///< Stop once this many levels are completed; 0: no such limit.
    int untilLevel = 0;           ///< Stop once the level counter reaches this; 0: no such limit.
    /// With neither of those: stop once the cycle of levels is played and its first scene entered again.
    bool wholeCycle = false;
    double stuckSeconds = 180.0;  ///< Game time without progress that makes the run stuck.
    bool progressLine = false;    ///< A live line on `out` (a terminal), rewritten in place.
    /// Called after every frame (a time series, state hashes); may be empty.
    std::function<void()> afterFrame;
};

/// Exit code of a stuck run.
inline constexpr int kStuckExitCode = 3;
/// Exit code of a run for the whole cycle that reached its time limit before the cycle's end.
inline constexpr int kCycleUnfinishedExitCode = 4;

/// Plays `world` (set up, at its first frame) with the autopilot until a limit, printing the table
/// of levels to `out` at the end. A run without progress for `stuckSeconds` stops, prints what the
/// autopilot was trying and the state around it, and returns kStuckExitCode; a whole-cycle run cut
/// off by the time limit returns kCycleUnfinishedExitCode; otherwise 0.
int RunAutopilot(World& world, const RunLimits& limits, std::FILE* out);

/// The table of levels: game time, completed or not, coins, purchases, customers and ads.
void PrintLevelTable(const Tally& tally, std::FILE* out);

} // namespace tl::autopilot
