/*
 * Checks the arithmetic that turns a run's sampled series into a timeline, group summaries and
 * report text, along with the errors of the series reader. Short series are written by hand in
 * minutes and go either straight to Analyse or, wrapped in run records, to Summarise, whose groups
 * feed SummaryMarkdown and SummaryText. No game runs and no file is read, so each expected number
 * can be worked out from the rows in the test.
 */
#include "app/balance/BalanceSummary.h"

#include <gtest/gtest.h>

namespace tl::app
{
namespace
{

// One input list, in any order, with the spread expected from it.
struct SpreadOfCase
{
    std::vector<double> values;
    double median, p25, p75, min, max;
};

TEST(BalanceSummaryTest, TheSpreadIsTheMedianQuartilesAndRange)
{
    // Quartiles interpolate between sorted values at position p x (n - 1). For 1, 2, 3, 4 the
    // lower quartile sits at 0.75, giving 1.75, and the upper at 2.25, giving 3.25. With five
    // values the positions are 1 and 3, which hit 20 and 40 exactly.
    const SpreadOfCase cases[] = {
        {{7.0}, 7.0, 7.0, 7.0, 7.0, 7.0},
        {{4.0, 1.0, 3.0, 2.0}, 2.5, 1.75, 3.25, 1.0, 4.0},
        {{10.0, 50.0, 20.0, 40.0, 30.0}, 30.0, 20.0, 40.0, 10.0, 50.0},
    };
    for (const SpreadOfCase& c : cases)
    {
        const Spread s = SpreadOf(c.values);
        EXPECT_EQ(s.count, static_cast<int>(c.values.size()));
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.p25, c.p25);
        EXPECT_DOUBLE_EQ(s.p75, c.p75);
        EXPECT_DOUBLE_EQ(s.min, c.min);
        EXPECT_DOUBLE_EQ(s.max, c.max);
    }
    // An empty list is allowed and reports a count of 0; the other fields are not checked.
    EXPECT_EQ(SpreadOf({}).count, 0);
}

/// A hand-made series: one row per entry of minutes, level, coins, earned, blocks, PLAYER_SPEED.
Series HandMadeSeries(const std::vector<std::array<double, 6>>& rows)
{
    Series s;
    // The names must stay in the order in which the values are pushed below, because a value is
    // found through the position of its column name.
    s.columns = {"time_s", "level", "coins", "earned", "blocks_bought", "PLAYER_SPEED"};
    // Rows are written in minutes for reading, but time_s is in seconds, hence the factor of 60 on
    // the first entry.
    for (const auto& r : rows)
        s.rows.push_back({r[0] * 60.0, r[1], r[2], r[3], r[4], r[5]});
    return s;
}

// Level 1 takes 4 minutes (a purchase at 2), level 2 takes 6 (its upgrade reset to 1 on arrival is
// no purchase), level 3 earns nothing for its last 12 minutes.
Series ThreeLevelSeries()
{
    // A purchase is a rise in blocks_bought or in an upgrade column. The money adds up as well: at
    // minute 2, 100 earned with 10 left means 90 spent, and at minute 7, 80 in hand plus 80 earned
    // less 155 spent leaves 5.
    return HandMadeSeries({
        {0, 1, 0, 0, 0, 1},
        {1, 1, 50, 50, 0, 1},
        {2, 1, 10, 100, 0, 2}, // bought PLAYER_SPEED
        {4, 2, 80, 170, 0, 1}, // level 1 done; the level-bound upgrade reset
        {7, 2, 5, 250, 1, 1},  // bought a block
        {10, 3, 90, 335, 1, 1},
        {16, 3, 90, 335, 1, 1},
        {22, 3, 90, 335, 1, 1},
    });
}

TEST(BalanceSummaryTest, ARunsTimelineHasItsLevelsStretchesAndStall)
{
    const RunTimeline t = Analyse(ThreeLevelSeries(), "run-001", 10.0);
    // Level 3 is still open when the series ends, so it appears as lastLevel and not among the
    // completed ones.
    ASSERT_EQ(t.completed.size(), 2u);
    EXPECT_EQ(t.completed[0].level, 1);
    EXPECT_DOUBLE_EQ(t.completed[0].minutes, 4.0);
    // The coins left are those of the row in which the level number rises, 80 at minute 4.
    EXPECT_DOUBLE_EQ(t.completed[0].coinsLeft, 80.0);
    EXPECT_EQ(t.completed[1].level, 2);
    EXPECT_DOUBLE_EQ(t.completed[1].minutes, 6.0);
    EXPECT_EQ(t.lastLevel, 3);

    // Spans end at each purchase and each level end: 0-2, 2-4, 4-7, 7-10, 10-22.
    ASSERT_EQ(t.stretches.size(), 5u);
    const double bounds[][2] = {{0, 2}, {2, 4}, {4, 7}, {7, 10}, {10, 22}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ(t.stretches[i].from, bounds[i][0] * 60.0) << i;
        EXPECT_DOUBLE_EQ(t.stretches[i].to, bounds[i][1] * 60.0) << i;
    }
    // Income stops at 335 in minute 10 and the series ends at 22, a stall of 12 minutes. That
    // passes the limit of 10 used here but not the 12.5 tried below.
    ASSERT_TRUE(t.stall.has_value());
    EXPECT_EQ(t.stall->level, 3);
    EXPECT_DOUBLE_EQ(t.stall->Minutes(), 12.0);
    EXPECT_DOUBLE_EQ(t.stall->earned, 0.0);

    EXPECT_FALSE(Analyse(ThreeLevelSeries(), "run-001", 12.5).stall.has_value())
        << "shorter than the stall length";
}

RunRecord HandMadeRun(std::string name, std::string group, Series series, std::string problem = {})
{
    RunRecord run;
    run.name = std::move(name);
    run.group = std::move(group);
    run.series = std::move(series);
    // Must come before the move on the next line, since `problem` can no longer be relied on once
    // it has been moved from.
    run.exitCode = problem.empty() ? 0 : 2;
    run.problem = std::move(problem);
    return run;
}

TEST(BalanceSummaryTest, GroupsSummariseTheirLevelsAndReportFailedRuns)
{
    // Runs of "greedy" take 4, 6 and 8 minutes for level 1; one "saver" run takes 10.
    auto levelIn = [](double minutes) {
        // Level 1 ends at `minutes`. The extra row a minute later ends the run inside level 2,
        // which is therefore reached but not completed.
        return HandMadeSeries(
            {{0, 1, 0, 0, 0, 1}, {minutes, 2, 30, 30, 0, 1}, {minutes + 1, 2, 40, 40, 0, 1}});
    };
    // A "saver" run sits among the "greedy" ones, so grouping only neighbouring runs would give
    // three groups and not two. The last run failed and has no rows at all.
    const std::vector<RunRecord> runs{
        HandMadeRun("run-001", "greedy", levelIn(4)),
        HandMadeRun("run-002", "greedy", levelIn(8)),
        HandMadeRun("run-003", "saver", levelIn(10)),
        HandMadeRun("run-004", "greedy", levelIn(6)),
        HandMadeRun("run-005", "greedy", {}, "exit code 2: unknown strategy"),
    };
    const std::vector<GroupSummary> groups = Summarise(runs, 10.0);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].group, "greedy");
    // The run count includes the failed run, while the level figures below come from the three
    // usable ones.
    EXPECT_EQ(groups[0].runs, 4);
    ASSERT_EQ(groups[0].failures.size(), 1u);
    EXPECT_EQ(groups[0].failures[0], "run-005: exit code 2: unknown strategy");
    ASSERT_EQ(groups[0].levels.size(), 2u);
    const LevelSummary& first = groups[0].levels[0];
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.reached, 3);
    EXPECT_EQ(first.completed, 3);
    EXPECT_DOUBLE_EQ(first.minutes.median, 6.0);
    EXPECT_DOUBLE_EQ(first.minutes.min, 4.0);
    EXPECT_DOUBLE_EQ(first.minutes.max, 8.0);
    EXPECT_EQ(groups[0].levels[1].completed, 0) << "level 2 was reached, never finished";
    ASSERT_FALSE(groups[0].slowest.empty());
    EXPECT_EQ(groups[0].slowest.front().run, "run-002") << "the longest span first";

    const std::string markdown = SummaryMarkdown(groups, 10.0);
    EXPECT_NE(markdown.find("## Time per level, side by side"), std::string::npos) << markdown;
    // Level times of 4, 6 and 8 give a median of 6 with quartiles 5 and 7. The single saver run is
    // its own median and quartiles, and (10 - 6) / 6 is a rise of 67%.
    EXPECT_NE(markdown.find("| 1 | 6.0 (5.0-7.0) | 10.0 (10.0-10.0) | +67% |"), std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("Failed: run-005: exit code 2: unknown strategy"), std::string::npos) << markdown;
    const std::string text = SummaryText(groups, 10.0);
    EXPECT_NE(text.find("greedy: 4 runs, 3 usable"), std::string::npos) << text;
}

TEST(BalanceSummaryTest, AStalledRunIsCountedInTheLevelItStalledIn)
{
    const std::vector<RunRecord> runs{HandMadeRun("run-001", "", ThreeLevelSeries())};
    const std::vector<GroupSummary> groups = Summarise(runs, 10.0);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].stalls.size(), 1u);
    // Level 3 has an entry although it was not completed. Without it the stall would have no level
    // to be counted in.
    ASSERT_EQ(groups[0].levels.size(), 3u);
    EXPECT_EQ(groups[0].levels[2].level, 3);
    EXPECT_EQ(groups[0].levels[2].stalled, 1);
    EXPECT_EQ(groups[0].levels[0].stalled, 0);
    EXPECT_NE(SummaryMarkdown(groups, 10.0).find("no income"), std::string::npos);
}

// A series text and a fragment its error message must contain.
struct BadSeries
{
    const char* text;
    const char* says;
};

TEST(BalanceSummaryTest, ASeriesThatDoesNotReadBackSaysWhere)
{
    const BadSeries cases[] = {
        {"", "no header"},
        {"coins,time_s\n1,2\n", "starts with time_s"},
        {"time_s,coins\n1\n", "s.csv:2: expected 2 values, found 1"},
        {"time_s,coins\n1,x\n", "s.csv:2: \"x\" is not a number"},
        {"time_s,coins\n5,1\n4,1\n", "s.csv:3: time goes back"},
    };
    for (const BadSeries& c : cases)
    {
        const SeriesRead read = ParseSeries(c.text, "s.csv");
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.text << " -> " << read.error;
    }
    // Carriage returns before the line ends must be dropped: left in place, the last column would
    // be named "coins" plus a return and the lookup below would miss it.
    const SeriesRead good = ParseSeries("time_s,coins\r\n0,1\r\n60,2.5\r\n", "s.csv");
    ASSERT_TRUE(good.Ok()) << good.error;
    EXPECT_DOUBLE_EQ(good.series.At(1, "coins"), 2.5);
}

} // namespace
} // namespace tl::app
