/*
 * Checks that each pulse is counted by type and in total and is named in the log, and that haptics
 * built as unsupported count and log nothing. The log is shared, so both tests clear it before
 * they look for messages.
 */
#include "engine/haptics/DesktopHaptics.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

TEST(DesktopHapticsTest, CountsAndLogsEachPulse)
{
    Log::Clear();
    DesktopHaptics haptics;
    EXPECT_TRUE(haptics.IsSupported());
    haptics.Play(HapticType::LightImpact);
    haptics.Play(HapticType::LightImpact);
    haptics.Play(HapticType::Success);
    EXPECT_EQ(haptics.Count(HapticType::LightImpact), 2);
    EXPECT_EQ(haptics.Count(HapticType::Success), 1);
    EXPECT_EQ(haptics.TotalCount(), 3);
    EXPECT_EQ(Log::Count("haptics: light impact"), 2u);
    EXPECT_EQ(Log::Count("haptics: success"), 1u);
}

TEST(DesktopHapticsTest, AnUnsupportedDeviceStaysStill)
{
    Log::Clear();
    DesktopHaptics haptics(false);
    EXPECT_FALSE(haptics.IsSupported());
    haptics.Play(HapticType::Success);
    EXPECT_EQ(haptics.TotalCount(), 0);
    EXPECT_FALSE(Log::Contains("haptics:"));
}

} // namespace
} // namespace tl::test
