/*
 * Checks that the launch analytics refuse a default-made secret with a warning, start on a
 * 20-character key, ignore a later key and keep the key out of the log. One object goes through
 * all the calls, so their order matters.
 */
#include "engine/analytics/DesktopLaunchAnalytics.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace tl
{
namespace
{

TEST(DesktopLaunchAnalyticsTest, StartsOnceWithAKeyAndRefusesNone)
{
    Log::Clear();
    DesktopLaunchAnalytics sdk;
    sdk.Start(Secret());
    EXPECT_FALSE(sdk.IsStarted());
    EXPECT_TRUE(Log::Contains("launch analytics: no API key; not started", LogLevel::Warning));

    // Made at run time: no key-shaped text sits in the source.
    const std::string key = std::string("ABCDEFGHIJ") + "0123456789";
    sdk.Start(Secret(key));
    EXPECT_TRUE(sdk.IsStarted());
    EXPECT_EQ(sdk.KeyLength(), 20u);
    sdk.Start(Secret("ZZZ"));
    EXPECT_EQ(sdk.KeyLength(), 20u) << "a second start does nothing";
    EXPECT_EQ(Log::Count("launch analytics: started"), 1u);
    EXPECT_FALSE(Log::Contains(key));
}

} // namespace
} // namespace tl
