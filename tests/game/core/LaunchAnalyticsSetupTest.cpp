/*
 * Checks that the launch analytics SDK starts when the first level loads, not at Launch, and only
 * if the settings file holds a key, which must never show up in the log.
 */
#include "game/core/LaunchAnalyticsSetup.h"

#include "tests/game/GameTest.h"

#include <string>

namespace tg::test
{
namespace
{

using namespace tl;

class LaunchAnalyticsSetupTest : public GameTest
{
};

TEST_F(LaunchAnalyticsSetupTest, TheStartUpSceneStartsTheSdkWithTheKeyOfTheSettings)
{
    // Made at run time: no key-shaped text sits in the source.
    const std::string key = std::string("K7Q2W9E4R1") + "T6Y3U8I5O0";
    // Has to be written before Launch, which reads the settings: the key is already set right
    // after it.
    tl::test::WriteFileBytes(m_Data / DataFiles::Settings,
                             R"({"analytics": {"launchKey": ")" + key + R"("}})");
    Launch();
    ASSERT_TRUE(Services().settings.analytics.launchKey.IsSet());
    EXPECT_FALSE(Services().launchAnalytics->IsStarted());
    LoadLevel(0);
    EXPECT_TRUE(Services().launchAnalytics->IsStarted());
    EXPECT_TRUE(World().LogContains("launch analytics: started"));
    for (const LogEntry& entry : Log::Entries())
        EXPECT_EQ(entry.message.find(key), std::string::npos) << entry.message;
}

TEST_F(LaunchAnalyticsSetupTest, WithoutAKeyInTheSettingsTheSdkIsNotStarted)
{
    Launch();
    LoadLevel(0);
    EXPECT_FALSE(Services().launchAnalytics->IsStarted());
    // A missing key is logged as information, not as an error, since the game runs on without it.
    EXPECT_TRUE(World().LogContains("the settings hold no launch analytics key", LogLevel::Info));
}

} // namespace
} // namespace tg::test
