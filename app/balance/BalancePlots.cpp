/*
 * Turns run records, group summaries and price curves into PNG plots by way of gnuplot. Each
 * script function fills strings with data and with the gnuplot commands that read it; DrawPlots
 * writes the data files, joins the commands into one script and runs it last. The functions and
 * DrawPlots spell the data file names separately, so these have to be changed together. Data sets
 * are separated by two blank lines and addressed by position, so the order of blocks in a file
 * must match the index numbers in the script. Group colours follow a group's place in the
 * summaries, counted from 1.
 */
#include "app/balance/BalancePlots.h"

#include "app/balance/WorkerPool.h"
#include "game/upgrades/CostFunctions.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>

namespace tl::app
{
namespace
{

// Starts every plot. All plots share one script, so the reset keeps ranges, labels and the log
// axis of one from leaking into the next; noenhanced prints characters such as '_' in names as
// they are.
constexpr const char* kTerminal =
    "reset\nset terminal pngcairo noenhanced size 1200,800 font 'DejaVu Sans,11'\n";

// Gnuplot's single-quoted strings know one escape, a doubled quote: the path it's.png becomes
// 'it''s.png'.
std::string GnuplotQuoted(const std::filesystem::path& path)
{
    std::string text = "'";
    for (char c : path.string())
        text += c == '\'' ? std::string("''") : std::string(1, c);
    return text + "'";
}

// An unknown name falls back to the first group, so its runs are still drawn, in that group's
// colour.
size_t GroupIndex(std::span<const GroupSummary> groups, const std::string& name)
{
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].group == name)
            return i;
    return 0;
}

// Runs without a group still need a readable legend entry.
std::string GroupLabel(const std::string& group)
{
    return group.empty() ? std::string("runs") : group;
}

/// Legend entries for the groups; plots colour each run by its group (lc variable).
std::string GroupKeys(std::span<const GroupSummary> groups)
{
    std::string keys;
    // The curves are drawn without titles, one per run, so these entries make up the whole legend.
    // The line colour i + 1 matches the colour column written with each row.
    for (size_t i = 0; i < groups.size(); ++i)
        keys +=
            fmt::format(", keyentry with lines lc {} lw 2 title '{}'", i + 1, GroupLabel(groups[i].group));
    return keys;
}

/// The data and script of one level's coins and income; false when no run played the level.
bool CoinsIncomeScript(const std::filesystem::path& folder, int level, std::span<const RunRecord> runs,
                       std::span<const GroupSummary> groups, std::string& data, std::string& script)
{
    data.clear();
    int blocks = 0;
    for (const RunRecord& run : runs)
    {
        if (!run.Usable())
            continue;
        const Series& s = run.series;
        std::string block;
        // Negative until the run's first row in this level is met. Times are then counted from
        // that row, so runs that reach the level at different moments line up: rows at 600 s and
        // 660 s are drawn at minutes 0 and 1.
        double start = -1.0;
        for (size_t row = 0; row < s.rows.size(); ++row)
        {
            if (static_cast<int>(s.At(row, "level")) != level)
                continue;
            if (start < 0.0)
                start = s.At(row, "time_s");
            block += fmt::format("{:.3f} {:.0f} {:.1f} {}\n", (s.At(row, "time_s") - start) / 60.0,
                                 s.At(row, "coins"), s.At(row, "income_per_min"),
                                 GroupIndex(groups, run.group) + 1);
        }
        // A run that never reached the level adds no block, which keeps `blocks` equal to the
        // number of data sets in the file.
        if (block.empty())
            continue;
        data += fmt::format("# {}\n{}\n\n", run.name, block);
        ++blocks;
    }
    if (blocks == 0)
        return false;
    // DrawPlots writes the data under this same path before gnuplot runs.
    const std::filesystem::path dat = folder / "data" / fmt::format("coins-income-level-{}.dat", level);
    // Two charts stacked in one image, coins above income. Both loop over data sets 0 to blocks -
    // 1 and take the colour from column 4.
    script =
        std::string(kTerminal) +
        fmt::format("set output {}\nset multiplot layout 2,1 title 'Level {}: {} runs'\n",
                    GnuplotQuoted(folder / fmt::format("coins-income-level-{}.png", level)), level, blocks) +
        "set grid\nset key top left\nset xlabel 'game minutes into the level'\n" +
        fmt::format("set ylabel 'coins in the wallet'\nplot for [i=0:{}] {} index i using 1:2:4 with lines "
                    "lc variable notitle{}\n",
                    blocks - 1, GnuplotQuoted(dat), GroupKeys(groups)) +
        fmt::format("set ylabel 'income (coins per minute)'\nplot for [i=0:{}] {} index i using 1:3:4 with "
                    "lines lc variable notitle{}\n",
                    blocks - 1, GnuplotQuoted(dat), GroupKeys(groups)) +
        "unset multiplot\n";
    return true;
}

// Fills two data files with one block per group, in the order of `groups`: a dot for each
// completed level of each run, and the median with its quartiles per level. The script then
// overlays both for each group.
void TimePerLevelScript(const std::filesystem::path& folder, std::span<const RunRecord> runs,
                        std::span<const GroupSummary> groups, double stallMinutes, std::string& points,
                        std::string& medians, std::string& script)
{
    const double width = 0.6;
    // Spreads the groups side by side around the level's tick: two sit at -0.3 and +0.3, three at
    // -0.3, 0 and +0.3. A single group stays centred, which also avoids dividing by zero.
    auto offset = [&](size_t group)
    {
        return groups.size() < 2
                   ? 0.0
                   : -width / 2 + width * static_cast<double>(group) / static_cast<double>(groups.size() - 1);
    };
    points.clear();
    medians.clear();
    for (size_t g = 0; g < groups.size(); ++g)
    {
        std::string block;
        for (const RunRecord& run : runs)
        {
            if (!run.Usable() || run.group != groups[g].group)
                continue;
            for (const RunTimeline::Level& level : Analyse(run.series, run.name, stallMinutes).completed)
            {
                // A small spread of each run's points to the side, so that equal times stay visible.
                const double jitter = (static_cast<double>(run.seed % 7) - 3.0) * 0.015;
                // Example: level 2, second of two groups, seed 8 gives 2 + 0.3 + (1 - 3) * 0.015 =
                // 2.27. The shift comes from the seed, so redrawing puts the dots in the same
                // places.
                block += fmt::format("{:.3f} {:.3f}\n", level.level + offset(g) + jitter, level.minutes);
            }
        }
        // A group without points gets a nan row, because gnuplot does not count a block with no
        // rows and the index of every later group would slip by one.
        points +=
            fmt::format("# {}\n{}\n\n", GroupLabel(groups[g].group), block.empty() ? "nan nan\n" : block);
        std::string median;
        for (const LevelSummary& level : groups[g].levels)
            if (level.minutes.count > 0)
                median += fmt::format("{:.3f} {:.3f} {:.3f} {:.3f}\n", level.level + offset(g),
                                      level.minutes.median, level.minutes.p25, level.minutes.p75);
        medians += fmt::format("# {}\n{}\n\n", GroupLabel(groups[g].group),
                               median.empty() ? "nan nan nan nan\n" : median);
    }
    const std::filesystem::path pointsFile = folder / "data" / "time-per-level-runs.dat";
    const std::filesystem::path mediansFile = folder / "data" / "time-per-level-median.dat";
    script = std::string(kTerminal) +
             fmt::format("set output {}\n", GnuplotQuoted(folder / "time-per-level.png")) +
             "set title 'Time per level: each run (dots), median and middle half (bars)'\nset grid\n"
             "set xlabel 'level'\nset ylabel 'game minutes'\nset xtics 1\nset key top left\n"
             "set yrange [0:*]\n";
    // Levels that were reached but not finished widen the axis too, while only finished ones count
    // as having a time to draw.
    int lastLevel = 1;
    bool anyTime = false;
    for (const GroupSummary& group : groups)
        for (const LevelSummary& level : group.levels)
        {
            lastLevel = std::max(lastLevel, level.level);
            anyTime = anyTime || level.minutes.count > 0;
        }
    // Half a level of margin on both sides leaves room for the shifted groups: with 5 levels the
    // axis runs from 0.5 to 5.5.
    script += fmt::format("set xrange [0.5:{}.5]\n", lastLevel);
    // Gnuplot stops with an error when a plot has no valid point and no fixed range, so this case
    // gets a fixed range and a message instead.
    if (!anyTime)
    {
        script +=
            "set yrange [0:1]\nset label 'no run finished a level' at graph 0.4,0.5\nplot NaN notitle\n";
        return;
    }
    script += "plot ";
    for (size_t g = 0; g < groups.size(); ++g)
        script += fmt::format("{} index {} using 1:2 with points pt 7 ps 0.7 lc {} notitle, "
                              "{} index {} using 1:2:3:4 with yerrorlines lw 2 lc {} title '{}'{}",
                              GnuplotQuoted(pointsFile), g, g + 1, GnuplotQuoted(mediansFile), g, g + 1,
                              GroupLabel(groups[g].group), g + 1 < groups.size() ? ", " : "\n");
}

// Draws every curve of the first economy and, for the others, only those that differ from it or
// that it lacks. `index` advances only for drawn curves, in step with the blocks in the data.
void PricesScript(const std::filesystem::path& folder, std::span<const EconomyPrices> economies,
                  std::string& data, std::string& script)
{
    // Names in order of first appearance over all economies. A name's position picks its colour
    // and shape, so the same upgradable looks alike in each economy.
    std::vector<std::string> names;
    for (const EconomyPrices& economy : economies)
        for (const PriceCurve& curve : economy.curves)
            if (std::find(names.begin(), names.end(), curve.upgradable) == names.end())
                names.push_back(curve.upgradable);
    data.clear();
    std::string plots;
    int index = 0;
    auto sameAsFirst = [&economies](const PriceCurve& curve)
    {
        for (const PriceCurve& first : economies.front().curves)
            if (first.upgradable == curve.upgradable)
                return first.prices == curve.prices;
        return false;
    };
    for (size_t e = 0; e < economies.size(); ++e)
        for (const PriceCurve& curve : economies[e].curves)
        {
            // Another economy draws only the curves it changes.
            if (e > 0 && sameAsFirst(curve))
                continue;
            data += "# " + economies[e].label + " " + curve.upgradable + "\n";
            // The price at index i is paid while holding level i + 1. Prices are raised to at
            // least 1 because zero has no place on a log axis.
            for (size_t i = 0; i < curve.prices.size(); ++i)
                data += fmt::format("{} {}\n", i + 1, std::max<int32_t>(curve.prices[i], 1));
            data += "\n\n";
            const size_t colour =
                static_cast<size_t>(std::find(names.begin(), names.end(), curve.upgradable) - names.begin());
            const std::string title =
                economies.size() > 1 ? economies[e].label + " " + curve.upgradable : curve.upgradable;
            // Eight colours; the point shape tells apart the curves that share one.
            constexpr int kShapes[] = {7, 5, 9, 13};
            // Position 10 in `names` gets the second shape and colour 3; combinations repeat after
            // 32 names. The dash type is the economy's number, so the first is solid and later
            // ones are dashed.
            plots += fmt::format(
                "{}{} index {} using 1:2 with linespoints lw 2 pt {} ps 0.9 lc {} dt {} title '{}'",
                plots.empty() ? "" : ", ", GnuplotQuoted(folder / "data" / "prices.dat"), index,
                kShapes[(colour / 8) % 4], colour % 8 + 1, e + 1, title);
            ++index;
        }
    std::string title = "Price of the next level, by the level held";
    for (size_t e = 1; e < economies.size(); ++e)
        title +=
            fmt::format("; dashed: where {} differs from {}", economies[e].label, economies.front().label);
    script = std::string(kTerminal) + fmt::format("set output {}\n", GnuplotQuoted(folder / "prices.png")) +
             "set title '" + title +
             "'\nset grid\nset logscale y\n"
             "set xlabel 'level held'\nset ylabel 'coins (log scale)'\nset xtics 1\n"
             "set key outside right top\nset colorsequence classic\n";
    // A plot command needs something to draw, so a constant line carries the message when there
    // are no curves.
    script += plots.empty()
                  ? "set label 'no upgradable sells more than one level' at graph 0.3,0.5\nplot 1 notitle\n"
                  : "plot " + plots + "\n";
}

} // namespace

// Levels are counted from 1, so an upgradable with a maximum of 4 yields three prices, for holding
// levels 1, 2 and 3. One with a maximum below 2 has nothing to sell and is left out.
std::vector<PriceCurve> PriceCurves(const tg::UpgradeData& data)
{
    std::vector<PriceCurve> curves;
    for (const tg::UpgradeData::Config& config : data.UpgradeConfigs)
    {
        if (config.MaxUpgradeLevel < 2)
            continue;
        PriceCurve curve{std::string(tg::UpgradableName(config.Upgradable)), {}};
        for (int level = 1; level < config.MaxUpgradeLevel; ++level)
            curve.prices.push_back(
                tg::CostFunctions::ToWholeCoins(tg::UpgradeManager::CostOfNextLevel(config, level)));
        curves.push_back(std::move(curve));
    }
    return curves;
}

// Returns an empty string on success, otherwise the first error met. Plots whose input is empty
// are skipped.
std::string DrawPlots(const std::filesystem::path& folder, std::span<const RunRecord> runs,
                      std::span<const GroupSummary> groups, std::span<const EconomyPrices> economies,
                      double stallMinutes)
{
    const std::filesystem::path dataFolder = folder / "data";
    std::string script;
    std::string error;
    // Keeps the first error and lets the remaining files be written; gnuplot is not started once
    // one has failed.
    auto keep = [&error](std::string e)
    {
        if (error.empty())
            error = std::move(e);
    };
    // A set, so each level is plotted once and in rising order, however many rows mention it.
    std::set<int> levels;
    for (const RunRecord& run : runs)
        if (run.Usable())
            for (size_t row = 0; row < run.series.rows.size(); ++row)
                levels.insert(static_cast<int>(run.series.At(row, "level")));
    for (int level : levels)
    {
        std::string data;
        std::string part;
        if (!CoinsIncomeScript(folder, level, runs, groups, data, part))
            continue;
        keep(WriteTextFile(dataFolder / fmt::format("coins-income-level-{}.dat", level), data));
        script += part;
    }
    if (!groups.empty())
    {
        std::string points;
        std::string medians;
        std::string part;
        TimePerLevelScript(folder, runs, groups, stallMinutes, points, medians, part);
        keep(WriteTextFile(dataFolder / "time-per-level-runs.dat", points));
        keep(WriteTextFile(dataFolder / "time-per-level-median.dat", medians));
        script += part;
    }
    if (!economies.empty())
    {
        std::string data;
        std::string part;
        PricesScript(folder, economies, data, part);
        keep(WriteTextFile(dataFolder / "prices.dat", data));
        script += part;
    }
    const std::filesystem::path scriptFile = dataFolder / "plots.gp";
    keep(WriteTextFile(scriptFile, script));
    if (!error.empty())
        return error;
    // A pool of one worker runs gnuplot, with its output going to a log beside the data. One job
    // gives one result, which front() takes.
    const PoolJob job{{"gnuplot", scriptFile.string()}, dataFolder / "gnuplot.log"};
    const PoolResult result = RunPool(std::span(&job, 1), 1).front();
    // The install hint is added only when the pool itself reports an error; a script that gnuplot
    // rejects is explained by the log.
    if (!result.Ok())
        return "gnuplot failed (" + result.Describe() + "); see " + job.log.string() +
               (result.error.empty() ? "" : " (tools/setup.sh installs gnuplot-nox)");
    return {};
}

} // namespace tl::app
