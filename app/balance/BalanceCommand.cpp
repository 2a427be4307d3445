/*
 * Plays a batch of timberloop runs with chosen designer values, or reads finished ones back, and
 * reports them as groups. BalanceCommand checks the options, turns them into economies, prepares
 * one folder per run and either hands the runs to the worker pool or writes them out as shell
 * commands. The run folders link the two halves: logs and exit codes are left there, and the
 * records are loaded from there before Report summarises and plots them. A merge skips the playing
 * and goes straight to Report. Old runs in the output folder are removed before new ones are
 * prepared, so checks that can refuse the options belong before that step.
 */
#include "app/Commands.h"
#include "app/autopilot/Strategy.h"
#include "app/balance/BalanceOptions.h"
#include "app/balance/BalancePlots.h"
#include "app/balance/BalanceRuns.h"
#include "app/balance/BalanceSummary.h"
#include "app/balance/ChildRun.h"
#include "app/balance/DesignerOverrides.h"
#include "app/balance/WorkerPool.h"
#include "game/upgrades/UpgradeData.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <sstream>

namespace tl::app
{
namespace
{

/// One set of designer values whose runs are played (or read back) together.
struct Economy
{
    std::string label;                  ///< The group of its runs.
    std::vector<std::string> overrides; ///< KEY=VALUE each.
    std::filesystem::path folder;       ///< An output folder to read instead of playing.
};

// Gives back the exit code 1, so that a caller can print the reason and leave in one return
// statement.
int BalanceFailed(const std::string& message)
{
    std::fprintf(stderr, "timberloop balance: %s\n", message.c_str());
    return 1;
}

/// "upgrades.A.B=1,upgrades.C.D=2" as its list; "base" or "" as none.
std::vector<std::string> SplitOverrideSet(const std::string& text)
{
    std::vector<std::string> sets;
    if (text == "base")
        return sets;
    std::istringstream parts(text);
    // Empty parts are dropped, so "a=1,,b=2," gives the two entries "a=1" and "b=2".
    for (std::string part; std::getline(parts, part, ',');)
        if (!part.empty())
            sets.push_back(part);
    return sets;
}

// The label of the only economy when nothing is compared. A replay is named after its track
// without folder or extension: "tracks/slow.txt" gives "track slow".
std::string DefaultGroup(const BalanceOptions& options)
{
    if (!options.strategy.empty())
        return options.strategy;
    return options.input.empty() ? "autopilot" : "track " + options.input.stem().string();
}

/// What --compare names, or the one economy of --set.
std::vector<Economy> Economies(const BalanceOptions& options)
{
    if (options.compare.empty())
        return {{DefaultGroup(options), options.overrides, {}}};
    // A side's letter comes from its position, whatever the other side is: comparing the folder
    // "old-out" with an override set gives the labels "old-out" and "B".
    std::vector<Economy> economies;
    for (const std::string& side : options.compare)
    {
        const std::string letter(1, static_cast<char>('A' + economies.size()));
        std::error_code ec;
        // A side counts as an output folder only when it has a "runs" folder inside; other text is
        // read as overrides. The error code overload keeps override text that makes an impossible
        // path from throwing.
        if (std::filesystem::is_directory(std::filesystem::path(side) / "runs", ec))
            economies.push_back(
                {std::filesystem::path(side).lexically_normal().filename().string(), {}, side});
        else
        {
            // The values of --set come first and apply to both sides. With --set X=1 and --compare
            // base Y=2, A plays X=1 and B plays X=1 and Y=2.
            std::vector<std::string> sets = options.overrides;
            for (std::string& set : SplitOverrideSet(side))
                sets.push_back(std::move(set));
            economies.push_back({letter, std::move(sets), {}});
        }
    }
    // The label is what tells the groups apart later, so two equal ones would pool their runs.
    // Comparing "old/out" with "new/out" gives "out-A" and "out-B".
    if (economies.size() == 2 && economies[0].label == economies[1].label)
    {
        economies[0].label += "-A";
        economies[1].label += "-B";
    }
    return economies;
}

/// Folder names hold only letters, digits and '-'.
std::string FolderName(const std::string& label, int index, bool prefixed)
{
    std::string name;
    if (prefixed)
    {
        // The label "fast run" with index 3 becomes "fast-run-run-003". The cast is needed because
        // isalnum is undefined for negative char values, which bytes outside ASCII can be.
        for (char c : label)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        name = name.substr(0, 40) + "-";
    }
    return name + fmt::format("run-{:03}", index);
}

/// The price curves of each group, from the overrides its runs were played with.
std::vector<EconomyPrices> PricesOfGroups(std::span<const RunRecord> runs, std::string& error)
{
    std::vector<EconomyPrices> prices;
    std::map<std::string, bool> seen;
    for (const RunRecord& run : runs)
    {
        // The first run of a group stands for all of it, so the runs of a group are expected to
        // share their overrides. The group is marked before loading, so a failing one is tried
        // once and not again for each run.
        if (seen[run.group])
            continue;
        seen[run.group] = true;
        OverrideList list = ParseOverrides(run.overrides);
        std::string why = list.error;
        std::shared_ptr<const tg::UpgradeData> data;
        if (why.empty())
            data = LoadUpgradeData(DefaultContentFolder(), list.values, why);
        // Bad overrides and content that does not load both end here. The group goes without a
        // curve and the others still get theirs.
        if (data == nullptr)
        {
            error = run.group + ": " + why;
            continue;
        }
        prices.push_back({run.group.empty() ? "runs" : run.group, PriceCurves(*data)});
    }
    return prices;
}

/// Prints the summary, writes summary.md and the plots; 1 when a run failed or a plot could not be drawn.
int Report(const BalanceOptions& options, const std::vector<RunRecord>& runs)
{
    if (runs.empty())
        return BalanceFailed("no runs to summarise (no runs/ folder with run folders)");
    const std::vector<GroupSummary> groups = Summarise(runs, options.stallMinutes);
    std::printf("%s", SummaryText(groups, options.stallMinutes).c_str());

    std::string markdown = SummaryMarkdown(groups, options.stallMinutes);
    int failed = 0;
    for (const GroupSummary& group : groups)
        failed += static_cast<int>(group.failures.size());
    std::string plotError;
    if (options.plots)
    {
        // A missing price curve is only a warning: it neither stops the other plots nor changes
        // the exit code.
        std::string priceError;
        const std::vector<EconomyPrices> prices = PricesOfGroups(runs, priceError);
        if (!priceError.empty())
            std::fprintf(stderr, "timberloop balance: no price curve for %s\n", priceError.c_str());
        plotError = DrawPlots(options.out / "plots", runs, groups, prices, options.stallMinutes);
        markdown +=
            "## Plots\n\n![time per level](plots/time-per-level.png)\n\n![prices](plots/prices.png)\n\n";
        for (const GroupSummary& group : groups)
            for (const LevelSummary& level : group.levels)
                if (markdown.find(fmt::format("coins-income-level-{}.png", level.level)) == std::string::npos)
                    markdown +=
                        fmt::format("![coins and income in level {0}](plots/coins-income-level-{0}.png)\n\n",
                                    level.level);
    }
    // The summary is written before a plot error is returned, so a failing gnuplot still leaves
    // the numbers on disk.
    if (std::string error = WriteTextFile(options.out / "summary.md", markdown); !error.empty())
        return BalanceFailed(error);
    std::printf(
        "timberloop balance: %zu runs, %d failed; summary %s%s\n", runs.size(), failed,
        (options.out / "summary.md").string().c_str(),
        options.plots && plotError.empty() ? (", plots in " + (options.out / "plots").string()).c_str() : "");
    if (!plotError.empty())
        return BalanceFailed(plotError);
    return failed > 0 ? 1 : 0;
}

// Loads the runs of each folder in the order given and reports them as one set. Groups stay as
// they were loaded, unlike in ReadEconomies. One folder without runs ends the whole merge, so that
// a mistyped path cannot quietly shrink the result.
int Merge(const BalanceOptions& options)
{
    std::vector<RunRecord> runs;
    for (const std::filesystem::path& folder : options.merge)
    {
        std::vector<RunRecord> more = LoadRuns(folder);
        if (more.empty())
            return BalanceFailed(folder.string() + " holds no runs (expected " + (folder / "runs").string() +
                                 "/*)");
        runs.insert(runs.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return Report(options, runs);
}

/// The child runs of a balance run: their processes, folders and shell commands, in order.
struct Batch
{
    // Runs parallel to `folders`: entry i of both belongs to the same run, and RunBatch relies on
    // it to store results.
    std::vector<PoolJob> jobs;
    std::vector<std::filesystem::path> folders;
    std::string commands; ///< One line per run, for --jobs-file.
};

/// Prepares a run folder for each run of each economy to be played; returns an error.
std::string PrepareBatch(const BalanceOptions& options, std::span<const Economy> economies,
                         const std::filesystem::path& out, const std::filesystem::path& binary,
                         const std::string& content, Batch& batch)
{
    for (const Economy& economy : economies)
    {
        // This economy is read from an earlier output folder, so there is nothing to play.
        if (!economy.folder.empty())
            continue;
        for (int i = 0; i < options.runs; ++i)
        {
            // With several economies each numbers its runs from 1 in the same "runs" folder; the
            // label in front keeps A's run-001 apart from B's.
            const std::filesystem::path folder =
                out / "runs" / FolderName(economy.label, i + 1, economies.size() > 1);
            ChildRunSpec spec;
            spec.binary = binary;
            spec.dataDir = RunDataFolder(folder);
            spec.series = RunSeriesFile(folder);
            // Every economy uses the same seeds, so run i of one side can be set against run i of
            // the other. With --seed 10, run-003 plays seed 12.
            spec.seed = options.common.seed + static_cast<uint64_t>(i);
            spec.levels = options.levels;
            spec.strategy = options.strategy;
            // Made absolute because the shell command changes into the run folder first, where a
            // relative path would point elsewhere. An empty path stays empty, meaning no replay.
            spec.input = options.input.empty() ? options.input : std::filesystem::absolute(options.input);
            spec.seconds = options.minutes * 60.0;
            spec.seriesEvery = options.seriesEvery;
            spec.overrides = economy.overrides;
            std::vector<std::string> arguments = ChildRunArguments(spec);
            if (std::string error =
                    PrepareRunFolder(folder, economy.label, spec.seed, economy.overrides, arguments);
                !error.empty())
                return error;
            // After the cd, run.log and exit-code land in the run's own folder. The semicolon
            // before echo matters: with && a failing run would leave no exit code.
            batch.commands += fmt::format(
                "cd {} && TIMBERLOOP_CONTENT={} {} > run.log 2>&1; echo $? > exit-code\n",
                ShellCommand({folder.string()}), ShellCommand({content}), ShellCommand(arguments));
            // The arguments are moved away here, so the run folder and the command line above have
            // to use them first.
            batch.jobs.push_back({std::move(arguments), RunLogFile(folder)});
            batch.folders.push_back(folder);
        }
    }
    return {};
}

/// Runs the batch in the worker pool and leaves each run's exit code in its folder, as the jobs
/// file's commands do.
void RunBatch(const Batch& batch, int workers)
{
    const std::vector<PoolResult> results =
        RunPool(batch.jobs, workers, TerminalProgress("timberloop balance"));
    for (size_t i = 0; i < results.size(); ++i)
    {
        if (!results[i].error.empty())
            WriteTextFile(RunLogFile(batch.folders[i]), results[i].error + "\n");
        // Follows the shell's convention, so pool runs and jobs file runs leave the same codes:
        // 127 when the pool reports an error for the run, 128 plus the signal when one ended it
        // (signal 9 gives 137), otherwise the program's own code.
        const int code = !results[i].error.empty() ? 127
                         : results[i].signal != 0  ? 128 + results[i].signal
                                                   : results[i].exitCode;
        WriteExitCode(batch.folders[i], code);
    }
}

/// The runs of every economy: those just played from `out`, the others from their folders (named
/// after them).
std::vector<RunRecord> ReadEconomies(std::span<const Economy> economies, const std::filesystem::path& out)
{
    std::vector<RunRecord> runs;
    for (const Economy& economy : economies)
        for (RunRecord& run : LoadRuns(economy.folder.empty() ? out : economy.folder))
        {
            // Economies played now share `out`, which is loaded once for each of them. Without
            // this check every run would be returned once per economy.
            if (economy.folder.empty() && run.group != economy.label)
                continue;
            // The groups recorded in a saved folder give way to its label, so the folder counts as
            // one side of the comparison even if it held several groups.
            if (!economy.folder.empty())
                run.group = economy.label;
            runs.push_back(std::move(run));
        }
    return runs;
}

} // namespace

// Returns the process exit code: 0 on success, 1 for refused options, a failed run or a failed
// report.
int BalanceCommand(const BalanceOptions& options)
{
    // A merge plays nothing, so it is handled before the checks on run counts, strategy and
    // content.
    if (!options.merge.empty())
        return Merge(options);
    if (options.runs < 1 || options.jobs < 1 || options.levels < 1 || options.minutes <= 0.0)
        return BalanceFailed("--runs, --jobs and --levels are at least 1, --minutes more than 0");
    if (!options.input.empty() && !options.strategy.empty())
        return BalanceFailed("--strategy is the autopilot's; a run that replays --input has none");
    if (!autopilot::ParseStrategy(options.strategy))
        return BalanceFailed(fmt::format("unknown strategy \"{}\" (known: {})", options.strategy,
                                         autopilot::kStrategyNames));
    const std::filesystem::path content = DefaultContentFolder();
    if (content.empty())
        return BalanceFailed("no content folder (set TIMBERLOOP_CONTENT)");
    const std::filesystem::path binary = SelfExecutable();
    if (binary.empty())
        return BalanceFailed("cannot tell where the timberloop executable is");
    // The children read the same content wherever they run from.
    const std::string contentPath = std::filesystem::absolute(content).string();
    setenv("TIMBERLOOP_CONTENT", contentPath.c_str(), 1);

    const std::vector<Economy> economies = Economies(options);
    // Every economy's overrides are checked against the content up front, so a wrong key is
    // reported once here instead of by each child.
    for (const Economy& economy : economies)
    {
        const OverrideList list = ParseOverrides(economy.overrides);
        if (!list.error.empty())
            return BalanceFailed(list.error);
        if (std::string error = CheckOverrides(content, list.values); !error.empty())
            return BalanceFailed(error);
    }
    const std::filesystem::path out = std::filesystem::absolute(options.out).lexically_normal();
    for (const Economy& economy : economies)
        if (!economy.folder.empty() && std::filesystem::absolute(economy.folder).lexically_normal() == out)
            return BalanceFailed("--out " + options.out.string() +
                                 " is a folder being compared; its runs would be replaced");

    std::error_code ec;
    // Leftovers would be loaded with the new runs: after a batch of 8, a batch of 4 would still
    // find run-005 to run-008 under the same group.
    std::filesystem::remove_all(out / "runs", ec);
    Batch batch;
    if (std::string error = PrepareBatch(options, economies, out, binary, contentPath, batch); !error.empty())
        return BalanceFailed(error);
    // The run folders are already prepared, so the commands can be run at any later time; this
    // call ends without a report.
    if (!options.jobsFile.empty())
    {
        if (std::string error = WriteTextFile(options.jobsFile, batch.commands); !error.empty())
            return BalanceFailed(error);
        std::printf("timberloop balance: %zu commands in %s; run them (e.g. parallel --jobs %d < %s), then "
                    "timberloop balance --merge %s\n",
                    batch.jobs.size(), options.jobsFile.string().c_str(), options.jobs,
                    options.jobsFile.string().c_str(), out.string().c_str());
        return 0;
    }
    RunBatch(batch, options.jobs);
    return Report(options, ReadEconomies(economies, out));
}

} // namespace tl::app
