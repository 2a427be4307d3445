/*
 * Checks that the analytics recorder keeps events in order once initialized, and that one sent
 * earlier is counted as dropped instead of stored.
 */
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

TEST(AnalyticsRecorderTest, KeepsEventsInOrderAndCountsEarlyOnes)
{
    AnalyticsRecorder recorder;
    recorder.DesignEvent("early");
    recorder.Initialize();
    recorder.ProgressionEvent(ProgressionStatus::Start, "Level_1");
    recorder.DesignEvent("d");
    EXPECT_EQ(recorder.DroppedCount(), 1);
    // The design event must carry Start as its status to compare equal, although it reports no
    // progression.
    EXPECT_EQ(recorder.Events(), (std::vector<AnalyticsEvent>{
                                     {AnalyticsEventKind::Progression, ProgressionStatus::Start, "Level_1"},
                                     {AnalyticsEventKind::Design, ProgressionStatus::Start, "d"},
                                 }));
    recorder.Clear();
    EXPECT_TRUE(recorder.Events().empty());
}

} // namespace
} // namespace tl::test
