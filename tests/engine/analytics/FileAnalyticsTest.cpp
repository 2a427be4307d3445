/*
 * Writes analytics events through the file service and reads them back, as raw text or as parsed
 * entries, to pin down the line format, appending between runs, recovery from a half-written line
 * and the handling of events that cannot be stored. The fixture gives the tests a scratch folder
 * and a clock that moves by a fixed step, so that whole lines can be compared exactly. Log checks
 * count messages, so the shared log is cleared before each test.
 */
#include "engine/analytics/FileAnalytics.h"

#include "platform/core/Log.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tl::test
{
namespace
{

using namespace std::chrono;

class FileAnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }

    std::filesystem::path File() const { return m_Folder / "analytics.jsonl"; }

    // A clock that starts at 2024-05-01T12:00:00.250Z and moves on 1.5 s per reading.
    FileAnalytics::Clock SteppingClock()
    {
        // The clock holds a pointer to the fixture and counts on m_Readings, so clocks made in one
        // test continue each other instead of starting again.
        return [this]
        {
            const system_clock::time_point start =
                sys_days{year{2024} / May / 1} + hours{12} + milliseconds{250};
            // The count goes up after use: the first reading gives 12:00:00.250, the second
            // 12:00:01.750, the third 12:00:03.250.
            return start + milliseconds{1500} * m_Readings++;
        };
    }

    ScratchFolder m_Folder;
    int m_Readings = 0;
};

// A newline at the very end of the text adds no empty last line, so three finished lines give a
// count of three.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(FileAnalyticsTest, EventsAreAppendedAsTimestampedJsonLines)
{
    {
        // The inner scope ends the first service before the file is compared as a whole and opened
        // for a second run.
        FileAnalytics analytics(File(), {}, SteppingClock());
        analytics.Initialize();
        analytics.ProgressionEvent(ProgressionStatus::Start, "Level_1");
        analytics.DesignEvent("upgrade_PLAYER_SPEED002");
        analytics.ProgressionEvent(ProgressionStatus::Complete, "Zone_ 12");
        // Written through at once: readable while the service is still open.
        EXPECT_EQ(Lines(ReadFileBytes(File())).size(), 3u);
    }
    EXPECT_EQ(
        Lines(ReadFileBytes(File())),
        (std::vector<std::string>{
            R"({"event":"progression","name":"Level_1","status":"Start","time":"2024-05-01T12:00:00.250Z"})",
            R"({"event":"design","name":"upgrade_PLAYER_SPEED002","time":"2024-05-01T12:00:01.750Z"})",
            R"({"event":"progression","name":"Zone_ 12","status":"Complete","time":"2024-05-01T12:00:03.250Z"})",
        }));

    // A second run appends.
    FileAnalytics again(File(), {}, SteppingClock());
    again.Initialize();
    again.ProgressionEvent(ProgressionStatus::Start, "Level_2");
    const std::vector<AnalyticsLogEntry> entries = ReadAnalyticsFile(File());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].event,
              (AnalyticsEvent{AnalyticsEventKind::Progression, ProgressionStatus::Start, "Level_1"}));
    EXPECT_EQ(entries[1].event.kind, AnalyticsEventKind::Design);
    EXPECT_EQ(entries[2].event.status, ProgressionStatus::Complete);
    EXPECT_EQ(entries[3].event.name, "Level_2");
    // This is the clock's fourth reading, 0.250 + 3 × 1.5 = 4.750 s: one reading per event, with
    // none spent on Initialize.
    EXPECT_EQ(entries[3].time, "2024-05-01T12:00:04.750Z");
}

TEST_F(FileAnalyticsTest, EventsBeforeInitialiseAreDroppedWithOneWarning)
{
    FileAnalytics analytics(File(), {}, SteppingClock());
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level_1");
    analytics.DesignEvent("early");
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(Log::Count("before the service was initialised", LogLevel::Warning), 1u);
    analytics.Initialize();
    analytics.Initialize();
    analytics.DesignEvent("late");
    const std::vector<AnalyticsLogEntry> entries = ReadAnalyticsFile(File());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].event.name, "late");
}

TEST_F(FileAnalyticsTest, ATornLastLineIsSkippedAndClosedOffByTheNextRun)
{
    // The torn text has no newline. The next run must end that line first, or "after" would be
    // glued to it and be lost with it.
    WriteFileBytes(File(), "{\"event\":\"design\",\"name\":\"whole\",\"time\":\"x\"}\n{\"event\":\"desi");
    FileAnalytics analytics(File(), {}, SteppingClock());
    analytics.Initialize();
    analytics.DesignEvent("after");
    const std::vector<AnalyticsLogEntry> entries = ReadAnalyticsFile(File());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].event.name, "whole");
    EXPECT_EQ(entries[1].event.name, "after");
}

TEST_F(FileAnalyticsTest, NamesAreEscapedAndTimesFormattedInUtc)
{
    FileAnalytics analytics(File(), {}, SteppingClock());
    analytics.Initialize();
    analytics.DesignEvent("quote \" and\nnewline");
    ASSERT_EQ(ReadAnalyticsFile(File()).at(0).event.name, "quote \" and\nnewline");

    EXPECT_EQ(FormatAnalyticsTime(system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
    // One millisecond before the epoch must round down to the previous second and day; rounding
    // towards zero would give 1970 with a negative remainder.
    EXPECT_EQ(FormatAnalyticsTime(system_clock::time_point{} - milliseconds{1}), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(FormatAnalyticsTime(sys_days{year{2000} / February / 29} + hours{23} + minutes{59} +
                                  seconds{58} + milliseconds{7}),
              "2000-02-29T23:59:58.007Z");
}

TEST_F(FileAnalyticsTest, AFileThatCannotBeOpenedIsReportedAndEventsDropped)
{
    FileAnalytics analytics(m_Folder / "missing-folder" / "analytics.jsonl", {}, SteppingClock());
    analytics.Initialize();
    analytics.DesignEvent("lost");
    EXPECT_TRUE(Log::Contains("cannot be opened", LogLevel::Error));
}

} // namespace
} // namespace tl::test
