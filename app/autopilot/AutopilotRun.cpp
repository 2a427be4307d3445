/*
 * Runs a world under an Autopilot until it asks to quit, reaches a limit or stops making progress,
 * then prints the table of levels. A turn of the loop goes input, tick, tally, the caller's hook
 * and last the checks, so these judge the frame just played. Being stuck is tested before the
 * limits, so a frame that meets both ends as stuck. The printing helpers work from the autopilot's
 * tally and planner and from the last look at the world.
 */
#include "app/autopilot/AutopilotRun.h"

#include "app/DescribePlayer.h"
#include "app/autopilot/Autopilot.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/ChopMachineZone.h"
#include "game/wood/Machine.h"
#include "game/wood/MachineStopper.h"
#include "game/wood/MountainBase.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

#include <chrono>
#include <fmt/format.h>

namespace tl::autopilot
{
namespace
{

// Cuts off the fraction and never turns minutes into hours: 125.9 gives 2:05 and 3725 gives 62:05.
std::string Clock(double seconds)
{
    const int whole = static_cast<int>(seconds);
    return fmt::format("{}:{:02d}", whole / 60, whole % 60);
}

std::string ProgressLine(const Autopilot& autopilot, double time, int coins)
{
    const LevelRecord& level = autopilot.GetTally().Current();
    const std::string where =
        level.level > 0 ? fmt::format("level {} {}", level.level, level.scene) : "starting";
    return fmt::format("{} | {} | {} coins | {} served | {}", where, Clock(time), coins, level.customers,
                       autopilot.GetPlanner().Doing());
}

bool LimitReached(const RunLimits& limits, const Autopilot& autopilot, const Sight& sight)
{
    // Adding up frame steps such as 1/60 can land a hair below the limit; the margin keeps that
    // rounding from costing an extra frame.
    if (sight.time >= limits.seconds - 1e-6)
        return true;
    // Without the test for 0, "no limit" would end the run on its first frame, since zero
    // completed levels already reach it.
    if (limits.levels > 0 && autopilot.GetTally().LevelsCompleted() >= limits.levels)
        return true;
    if (limits.wholeCycle && autopilot.GetTally().CycleDone())
        return true;
    return limits.untilLevel > 0 && sight.level >= limits.untilLevel;
}

/// Where a ridden machine's cutting part, its arm's target and its stopper are: a ride that does not
/// end is a cutting part that cannot reach the stopper.
void PrintRide(const tg::ChopMachineController& machine, std::FILE* out)
{
    auto at = [](const Transform* transform)
    {
        if (transform == nullptr)
            return std::string("none");
        const Vector3 p = transform->GetPosition();
        return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
    };
    // Null when the machine has no stopper or the stopper has no zone; its place then prints as
    // "none".
    const GameObject* stopper =
        machine.m_MachineStopper ? machine.m_MachineStopper->m_MachineStopperZone.Get() : nullptr;
    std::fprintf(out, "timberloop run:   ridden: cutting part at %s, arm target at %s, stopper %s at %s\n",
                 at(machine.m_Machine ? &machine.m_Machine->GetTransform() : nullptr).c_str(),
                 at(machine.m_IKMachineTarget.Get()).c_str(), Shown(stopper) ? "open" : "closed",
                 at(stopper != nullptr ? &stopper->GetTransform() : nullptr).c_str());
}

void PrintStuck(const Autopilot& autopilot, const Sight& sight, const RunLimits& limits, std::FILE* out)
{
    const Tally& tally = autopilot.GetTally();
    std::fprintf(out,
                 "timberloop run: stuck: no progress for %.0f s of game time (last at %.1f s, now %.1f s)\n",
                 limits.stuckSeconds, tally.LastProgress(), sight.time);
    std::fprintf(out, "timberloop run: trying: %s\n", autopilot.GetPlanner().Doing().c_str());
    if (!autopilot.GetPlanner().LastFailure().empty())
        std::fprintf(out, "timberloop run: last gave up: %s\n", autopilot.GetPlanner().LastFailure().c_str());
    std::fprintf(out, "timberloop run: goals: %s\n", autopilot.GetPlanner().Worths(sight).c_str());
    std::fprintf(out, "timberloop run: level %d, %d coins, %s\n", sight.level, sight.coins,
                 app::DescribePlayer().c_str());
    // The machines are where a level most often stops moving: how each stands.
    for (const tg::ChopMachineZone* zone : sight.world.FindObjectsOfType<tg::ChopMachineZone>(true))
    {
        const tg::ChopMachineController* machine = zone->m_ChopMachineController.Get();
        // Adds up the mountains that point at this very machine. A zone without a machine keeps 0:
        // the null test below stops it from matching mountains that have no machine either.
        int wood = 0;
        for (const tg::MountainBase* mountain : sight.world.FindObjectsOfType<tg::MountainBase>())
            if (machine != nullptr && mountain->m_ChopMachineController.Get() == machine)
                wood += mountain->WoodRemaining();
        std::fprintf(out, "timberloop run: machine %s (%s) at %s: zone %s%s%s, machine %s, wood left %d\n",
                     zone->GetGameObject().GetName().c_str(),
                     machine != nullptr ? std::string(EnumName(machine->GetMachineType())).c_str() : "none",
                     Where(ZoneSpot(*zone)).c_str(),
                     Shown(&zone->GetGameObject()) ? "shown" : "hidden", zone->m_IsChopping ? ", boarded" : "",
                     zone->m_CameOffMachine ? ", cooling down" : "",
                     machine != nullptr && machine->m_IsMachineActive ? "active" : "at rest", wood);
        if (machine != nullptr && machine->m_IsMachineActive)
            PrintRide(*machine, out);
    }
}

} // namespace

int RunAutopilot(World& world, const RunLimits& limits, std::FILE* out)
{
    Autopilot autopilot(world, limits.seed, limits.strategy);
    using Steady = std::chrono::steady_clock;
    // The live line is paced by real time, as game time may pass at another speed. Starting at
    // now() lets the first frame print.
    Steady::time_point nextLine = Steady::now();
    int code = 0;
    while (!world.QuitRequested())
    {
        autopilot.BeforeFrame();
        world.Tick(limits.frameDt);
        autopilot.AfterFrame();
        // Calling an empty std::function throws, hence the test. The hook comes before the checks,
        // so it also sees the frame that ends the run.
        if (limits.afterFrame)
            limits.afterFrame();
        const Sight sight = Sight::Look(world, limits.strategy);
        // With the default 180 s, a run whose last progress was at 100 s stops at the first frame
        // past 280 s.
        if (sight.time - autopilot.GetTally().LastProgress() > limits.stuckSeconds)
        {
            // The live line has no newline of its own, so the report would start in the middle of
            // it. The newline after the loop is for code 0 and does not come on top of this one.
            if (limits.progressLine)
                std::fputc('\n', out);
            PrintStuck(autopilot, sight, limits, out);
            code = kStuckExitCode;
            break;
        }
        if (LimitReached(limits, autopilot, sight))
            break;
        if (limits.progressLine && Steady::now() >= nextLine)
        {
            // At most about ten updates a second.
            nextLine = Steady::now() + std::chrono::milliseconds(100);
            // \r goes back to the start of the line and \033[K clears the rest, so a shorter text
            // leaves no tail of a longer one. With no newline to push it out, the text needs the
            // flush below.
            std::fprintf(out, "\r\033[K%s", ProgressLine(autopilot, sight.time, sight.coins).c_str());
            std::fflush(out);
        }
    }
    if (limits.progressLine && code == 0)
        std::fputc('\n', out);
    // This covers a quit request and the other limits too: a whole-cycle run that ends early for
    // whatever reason gets this code, except a stuck one, which keeps its own.
    if (code == 0 && limits.wholeCycle && !autopilot.GetTally().CycleDone())
    {
        std::fprintf(out, "timberloop run: the cycle was not played through in %.0f s of game time\n",
                     world.GetClock().GameTime());
        code = kCycleUnfinishedExitCode;
    }
    PrintLevelTable(autopilot.GetTally(), out);
    return code;
}

void PrintLevelTable(const Tally& tally, std::FILE* out)
{
    // The column widths are repeated in the row format below; change both together.
    std::fprintf(out, "%-6s %-8s %8s %-9s %8s %8s %8s %6s %5s %6s %4s\n", "level", "scene", "time",
                 "completed", "earned", "spent", "upgrades", "blocks", "lanes", "served", "ads");
    for (const LevelRecord& level : tally.Levels())
    {
        // Level 0 marks a record from before a level was known, the state ProgressLine shows as
        // "starting".
        if (level.level == 0)
            continue;
        std::fprintf(out, "%-6d %-8s %8s %-9s %8lld %8lld %8d %6d %5d %6d %4d\n", level.level,
                     level.scene.c_str(), Clock(level.endedAt - level.startedAt).c_str(),
                     level.completed ? "yes" : "no", static_cast<long long>(level.coinsEarned),
                     static_cast<long long>(level.coinsSpent), level.upgrades, level.blocks, level.lanes,
                     level.customers, level.ads);
    }
}

} // namespace tl::autopilot
