/*
 * Runs the game's world for tests on a scratch data folder that outlives each world. Launch() must
 * come first, since it builds the world and fetches the services that the other helpers use.
 * OnDisk() bypasses that world and builds separate services on the same folder.
 */
#include "tests/game/GameTest.h"

#include "engine/world/GameWorld.h"

namespace tg::test
{

using namespace tl;

std::filesystem::path TestContentFolder()
{
    return std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "tests/game/fixtures/content";
}

std::filesystem::path ShippedContentFolder()
{
    return std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content";
}

void GameTest::Launch(const LaunchOptions& options)
{
    // Assignment alone would build the new world before destroying the old one, and both would be
    // alive on the same data folder.
    m_World.reset();
    m_World = std::make_unique<tl::test::TestWorld>();
    GameWorldOptions setup;
    setup.dataFolder = m_Data.Path();
    setup.contentFolder = options.content;
    setup.contentFallbacks = {ShippedContentFolder()};
    setup.durableWrites = false;
    // Every variable reads as unset, so the machine's own environment can't change a result.
    setup.environment = [](const char*) { return std::optional<std::string>(); };
    setup.debugKeys = options.debugKeys;
    setup.loadStartScene = false;
    const std::string error = InstallGameWorld(m_World->Get(), setup);
    ASSERT_TRUE(error.empty()) << error;
    // The pointer belongs to the current world, so each launch has to fetch it again.
    m_Services = &GameServices::Of(m_World->Get());
}

void GameTest::Restart(const LaunchOptions& options)
{
    Launch(options);
}

void GameTest::LoadLevel(int buildIndex)
{
    m_World->Get().LoadScene(buildIndex);
    // The requested scene is swapped in during this step.
    m_World->Step();
}

SceneLoadResult GameTest::LoadSceneText(std::string_view text)
{
    ContentLibrary* content = m_World->Get().GetSystem<ContentLibrary>();
    SceneLoadResult result = content->LoadSceneText(text, "test.json");
    for (const DataError& error : result.errors)
        ADD_FAILURE() << error.ToString();
    return result;
}

Services GameTest::OnDisk() const
{
    ServiceOptions options;
    options.durableWrites = false;
    options.environment = [](const char*) { return std::optional<std::string>(); };
    return CreateServices(m_Data.Path(), options);
}

std::string GameTest::ActiveSceneName()
{
    return m_World->Get().GetActiveScene().Name();
}

} // namespace tg::test
