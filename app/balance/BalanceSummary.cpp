/*
 * Turns the series of many runs into statistics per group and level, and prints them as Markdown
 * or aligned text. Analyse cuts one run's rows into completed levels and stretches without a
 * purchase. Summarise gathers these over the runs of each group and reduces them to spreads and
 * ranked lists. Render lays the report out once for both formats and takes the table writer as a
 * parameter.
 */
#include "app/balance/BalanceSummary.h"

#include "game/upgrades/Upgradable.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>

namespace tl::app
{
namespace
{

// Interpolates linearly between the two nearest ranks. `sorted` must be ascending and not empty,
// as size() - 1 would wrap around. For {10, 20, 30, 40} and q = 0.25 the position is 0.75, which
// gives 10 + 10 * 0.75 = 17.5.
double SortedQuantile(const std::vector<double>& sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(at));
    // At q = 1, or with a single value, `below` is already the last index; the clamp keeps `above`
    // inside the vector.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

// Goes through the upgradables by name, so a column counts as a purchase only when its header
// equals one of those names or is blocks_bought.
bool IsPurchaseColumn(std::string_view name)
{
    if (name == "blocks_bought")
        return true;
    for (int i = 0; i < tg::UpgradableCount; ++i)
        if (tg::UpgradableName(static_cast<tg::Upgradable>(i)) == name)
            return true;
    return false;
}

/// Whether anything was bought between two rows: an upgrade level rose or a block was bought.
bool Bought(const Series& series, size_t before, size_t after)
{
    for (size_t c = 0; c < series.columns.size(); ++c)
        if (IsPurchaseColumn(series.columns[c]) && series.rows[after][c] > series.rows[before][c])
            return true;
    return false;
}

// Both rows must exist in the series, with `from` before `to`; the differences between them
// describe the span.
Stretch MakeStretch(const Series& series, const std::string& run, size_t from, size_t to)
{
    Stretch s;
    s.run = run;
    // The level comes from the first row, because a stretch closed by a level end has the next
    // level in its last row.
    s.level = static_cast<int>(series.At(from, "level"));
    s.from = series.At(from, "time_s");
    s.to = series.At(to, "time_s");
    s.coinsFrom = series.At(from, "coins");
    s.coinsTo = series.At(to, "coins");
    s.earned = series.At(to, "earned") - series.At(from, "earned");
    return s;
}

std::string SpreadCell(const Spread& spread)
{
    if (spread.count == 0)
        return "-";
    return fmt::format("{:.1f} ({:.1f}-{:.1f})", spread.median, spread.p25, spread.p75);
}

std::string SpreadRange(const Spread& spread)
{
    return spread.count == 0 ? "-" : fmt::format("{:.1f}-{:.1f}", spread.min, spread.max);
}

std::string StretchWhy(const Stretch& s)
{
    if (s.earned <= 0.0)
        return "no income";
    // The lower bound keeps a stretch of zero length from dividing by zero. With 300 earned in 2
    // minutes and coins going from 50 to 350, this gives "earning 150/min, coins 50 -> 350".
    return fmt::format("earning {:.0f}/min, coins {:.0f} -> {:.0f}", s.earned / std::max(s.Minutes(), 1e-9),
                       s.coinsFrom, s.coinsTo);
}

/// A table: a header and rows of cells, as Markdown or padded text.
struct TextTable
{
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    std::string Markdown() const
    {
        std::string text = "|";
        for (const std::string& h : header)
            text += " " + h + " |";
        text += "\n|";
        for (size_t i = 0; i < header.size(); ++i)
            text += " --- |";
        text += "\n";
        for (const auto& row : rows)
        {
            text += "|";
            for (const std::string& cell : row)
                text += " " + cell + " |";
            text += "\n";
        }
        return text;
    }

    // Measures all cells first and pads them afterwards, since a late row can widen a column. Rows
    // must not have more cells than the header, because line() looks up a width for each cell.
    std::string Text() const
    {
        std::vector<size_t> widths(header.size(), 0);
        for (size_t i = 0; i < header.size(); ++i)
            widths[i] = header[i].size();
        for (const auto& row : rows)
            for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        auto line = [&](const std::vector<std::string>& cells)
        {
            std::string text;
            for (size_t i = 0; i < cells.size(); ++i)
                text += fmt::format("{:<{}}  ", cells[i], widths[i]);
            // Padding after the last cell would only leave trailing spaces.
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            return text + "\n";
        };
        std::string text = line(header);
        size_t total = 0;
        for (size_t w : widths)
            total += w + 2;
        // Each column counts its width plus a gap of 2, but the last gap is trimmed from the
        // lines: widths 5 and 4 total 13 and give 11 dashes. The condition keeps the unsigned
        // subtraction from wrapping when there are no columns.
        text += std::string(total > 2 ? total - 2 : 0, '-') + "\n";
        for (const auto& row : rows)
            text += line(row);
        return text;
    }
};

TextTable LevelTable(const GroupSummary& group)
{
    TextTable table{
        {"level", "runs", "completed", "minutes: median (IQR)", "min-max", "coins left: median", "stalled"},
        {}};
    // A level that was reached but never finished has empty spreads, so its minutes and coins
    // cells show dashes while its counts are still printed.
    for (const LevelSummary& level : group.levels)
        table.rows.push_back(
            {std::to_string(level.level), std::to_string(level.reached), std::to_string(level.completed),
             SpreadCell(level.minutes), SpreadRange(level.minutes),
             level.coinsLeft.count == 0 ? "-" : fmt::format("{:.0f}", level.coinsLeft.median),
             std::to_string(level.stalled)});
    return table;
}

TextTable StretchTable(std::span<const Stretch> stretches)
{
    TextTable table{{"run", "level", "from (min)", "to (min)", "minutes", "meanwhile"}, {}};
    // Stretches hold game seconds; the table shows minutes.
    for (const Stretch& s : stretches)
        table.rows.push_back({s.run, std::to_string(s.level), fmt::format("{:.1f}", s.from / 60.0),
                              fmt::format("{:.1f}", s.to / 60.0), fmt::format("{:.1f}", s.Minutes()),
                              StretchWhy(s)});
    return table;
}

/// Median minutes per level, one column per group; the change against the first group when two.
TextTable SideBySide(std::span<const GroupSummary> groups)
{
    TextTable table{{"level"}, {}};
    for (const GroupSummary& group : groups)
        table.header.push_back(group.group + ": median min (IQR)");
    if (groups.size() == 2)
        table.header.push_back("change");
    // Merges the levels of all groups in ascending order. Each row has one slot per group,
    // pointing into `groups`, and a null slot means that the group has no such level.
    std::map<int, std::vector<const LevelSummary*>> byLevel;
    for (size_t g = 0; g < groups.size(); ++g)
        for (const LevelSummary& level : groups[g].levels)
        {
            auto& row = byLevel[level.level];
            // Only the first group to bring a level changes the size; for later groups this leaves
            // the slots already filled as they are.
            row.resize(groups.size(), nullptr);
            row[g] = &level;
        }
    for (const auto& [level, cells] : byLevel)
    {
        std::vector<std::string> row{std::to_string(level)};
        for (const LevelSummary* cell : cells)
            row.push_back(cell == nullptr ? "-" : SpreadCell(cell->minutes));
        if (groups.size() == 2)
        {
            // A change needs finished runs on both sides and a first median above zero, as it is
            // the divisor. Medians of 10 and 12.5 minutes give +25%.
            const bool both = cells[0] != nullptr && cells[1] != nullptr && cells[0]->minutes.count > 0 &&
                              cells[1]->minutes.count > 0 && cells[0]->minutes.median > 0.0;
            row.push_back(
                both ? fmt::format("{:+.0f}%",
                                   (cells[1]->minutes.median / cells[0]->minutes.median - 1.0) * 100.0)
                     : "-");
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// `emit` turns a TextTable into text. The two heading strings are prefixes put before the titles,
// so they carry the markup, or nothing for plain text.
template <class Emit>
std::string Render(std::span<const GroupSummary> groups, double stallMinutes, Emit emit, const char* heading,
                   const char* subheading)
{
    std::string text;
    if (groups.size() > 1)
    {
        text += fmt::format("{}Time per level, side by side\n\n", heading);
        text += emit(SideBySide(groups)) + "\n";
    }
    for (const GroupSummary& group : groups)
    {
        // Summarise adds exactly one failure per unusable run, so the runs minus the failures are
        // the usable ones.
        const size_t failed = group.failures.size();
        text +=
            fmt::format("{}{}: {} runs, {} usable\n\n", heading, group.group.empty() ? "runs" : group.group,
                        group.runs, group.runs - static_cast<int>(failed));
        std::string sets;
        for (const std::string& set : group.overrides)
            sets += " --set " + set;
        text += "Designer values:" + (sets.empty() ? std::string(" as shipped") : sets) + "\n\n";
        text += emit(LevelTable(group)) + "\n";
        if (!group.slowest.empty())
            text += fmt::format("{}Slowest stretches (nothing bought, no level finished)\n\n", subheading) +
                    emit(StretchTable(group.slowest)) + "\n";
        if (group.stalls.empty())
            text +=
                fmt::format("No run stalled (bought nothing for its last {:g} minutes).\n\n", stallMinutes);
        else
            text += fmt::format("{}Stalled runs (bought nothing for their last {:g} minutes or more)\n\n",
                                subheading, stallMinutes) +
                    emit(StretchTable(group.stalls)) + "\n";
        for (const std::string& failure : group.failures)
            text += "Failed: " + failure + "\n";
        if (failed > 0)
            text += "\n";
    }
    return text;
}

} // namespace

// Takes its argument by value because it sorts it. An empty set returns zeros with count 0, so
// check the count before using the numbers. {4, 1, 3} gives median 3, quartiles 2 and 3.5, min 1
// and max 4.
Spread SpreadOf(std::vector<double> values)
{
    Spread spread;
    spread.count = static_cast<int>(values.size());
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    spread.median = SortedQuantile(values, 0.5);
    spread.p25 = SortedQuantile(values, 0.25);
    spread.p75 = SortedQuantile(values, 0.75);
    spread.min = values.front();
    spread.max = values.back();
    return spread;
}

// Compares each row with the one before and keeps two marks: where the current level began and
// where the current stretch began. With rows at 0, 60, 120 and 180 s and a purchase first seen at
// 120, the stretches are 0 to 120 and 120 to 180. Times are therefore only as fine as the spacing
// of the rows.
RunTimeline Analyse(const Series& series, const std::string& run, double stallMinutes)
{
    RunTimeline timeline;
    if (series.rows.empty())
        return timeline;
    size_t levelStart = 0;
    size_t stretchStart = 0;
    for (size_t row = 1; row < series.rows.size(); ++row)
    {
        const bool levelEnded = series.At(row, "level") > series.At(row - 1, "level");
        if (levelEnded)
        {
            // The current row already belongs to the next level, so the number comes from the row
            // before, while the time and coins of the current row close the level. A level from 60
            // s to 360 s takes 5 minutes.
            timeline.completed.push_back({static_cast<int>(series.At(row - 1, "level")),
                                          (series.At(row, "time_s") - series.At(levelStart, "time_s")) / 60.0,
                                          series.At(row, "coins")});
            levelStart = row;
        }
        // A level end resets some upgrades: only a rise within the level is a purchase.
        if (levelEnded || Bought(series, row - 1, row))
        {
            // The row that closes one stretch opens the next, so the stretches join without gaps.
            timeline.stretches.push_back(MakeStretch(series, run, stretchStart, row));
            stretchStart = row;
        }
    }
    const size_t last = series.rows.size() - 1;
    timeline.lastLevel = static_cast<int>(series.At(last, "level"));
    // If the last row itself closed a stretch, nothing is left over and the run cannot count as
    // stalled.
    if (stretchStart < last)
    {
        timeline.stretches.push_back(MakeStretch(series, run, stretchStart, last));
        // Reaching the limit exactly counts. The stall stays in `stretches` too, so it can show up
        // among both the slowest stretches and the stalls.
        if (timeline.stretches.back().Minutes() >= stallMinutes)
            timeline.stall = timeline.stretches.back();
    }
    return timeline;
}

// Works in two passes: the first collects counts and raw samples run by run, the second computes
// the spreads, which need all samples of a group at once.
std::vector<GroupSummary> Summarise(std::span<const RunRecord> runs, double stallMinutes, size_t slowestCount)
{
    std::vector<GroupSummary> groups;
    // Finds or appends a group, keeping the order of first appearance. The reference lasts only
    // until another group is appended, so each run fetches its own.
    auto groupOf = [&groups](const std::string& name) -> GroupSummary&
    {
        for (GroupSummary& group : groups)
            if (group.group == name)
                return group;
        groups.push_back({});
        groups.back().group = name;
        return groups.back();
    };
    // Samples by group name, then level number: minutes first, coins left second.
    std::map<std::string, std::map<int, std::pair<std::vector<double>, std::vector<double>>>> samples;
    std::map<std::string, std::map<int, LevelSummary>> levels;
    for (const RunRecord& run : runs)
    {
        GroupSummary& group = groupOf(run.group);
        // Must come before the increment, as a count of 0 marks the group's first run. That run
        // sets the overrides even if it turns out unusable.
        if (group.runs == 0)
            group.overrides = run.overrides;
        ++group.runs;
        if (!run.Usable())
        {
            group.failures.push_back(run.name + ": " + run.problem);
            continue;
        }
        const RunTimeline timeline = Analyse(run.series, run.name, stallMinutes);
        auto& byLevel = levels[run.group];
        for (const RunTimeline::Level& level : timeline.completed)
        {
            LevelSummary& summary = byLevel[level.level];
            ++summary.reached;
            ++summary.completed;
            samples[run.group][level.level].first.push_back(level.minutes);
            samples[run.group][level.level].second.push_back(level.coinsLeft);
        }
        // The level the run ended in was reached but not completed. A run that finished levels 1
        // and 2 and stopped in 3 adds to both counts for 1 and 2, but only to `reached` for 3.
        LevelSummary& current = byLevel[timeline.lastLevel];
        ++current.reached;
        if (timeline.stall)
        {
            ++current.stalled;
            group.stalls.push_back(*timeline.stall);
        }
        group.slowest.insert(group.slowest.end(), timeline.stretches.begin(), timeline.stretches.end());
    }
    for (GroupSummary& group : groups)
    {
        // The map yields levels in ascending order. Indexing creates empty entries where there is
        // no data, so a group without usable runs gets no levels, and a level nobody finished gets
        // spreads with count 0.
        for (auto& [number, level] : levels[group.group])
        {
            level.level = number;
            level.minutes = SpreadOf(samples[group.group][number].first);
            level.coinsLeft = SpreadOf(samples[group.group][number].second);
            group.levels.push_back(level);
        }
        auto longer = [](const Stretch& a, const Stretch& b) { return a.Minutes() > b.Minutes(); };
        // Sorting has to come before the cut, or the longest stretches could be lost. Stable
        // sorting keeps equal lengths in run order.
        std::stable_sort(group.slowest.begin(), group.slowest.end(), longer);
        // Without the check, resize would pad a short list with blank stretches.
        if (group.slowest.size() > slowestCount)
            group.slowest.resize(slowestCount);
        std::stable_sort(group.stalls.begin(), group.stalls.end(), longer);
    }
    return groups;
}

std::string SummaryMarkdown(std::span<const GroupSummary> groups, double stallMinutes)
{
    return "# Balance summary\n\nMinutes are game minutes; IQR is the middle half of the runs.\n\n" +
           Render(
               groups, stallMinutes, [](const TextTable& t) { return t.Markdown(); }, "## ", "### ");
}

std::string SummaryText(std::span<const GroupSummary> groups, double stallMinutes)
{
    // Plain text has no heading marks, so both prefixes are empty.
    return Render(
        groups, stallMinutes, [](const TextTable& t) { return t.Text(); }, "", "");
}

} // namespace tl::app
