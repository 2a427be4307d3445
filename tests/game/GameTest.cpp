#include "tests/game/GameTest.h"

#include "engine/bullet/BulletPhysics.h"
#include "engine/detour/DetourNavigation.h"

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
    m_World.reset();
    m_World = std::make_unique<tl::test::TestWorld>();
    // The level scenes hold bodies, colliders and agents, as the app's world has them.
    InstallBulletPhysics(m_World->Get());
    InstallDetourNavigation(m_World->Get());
    ServiceOptions serviceOptions;
    serviceOptions.durableWrites = false;
    serviceOptions.environment = [](const char*) { return std::optional<std::string>(); };
    serviceOptions.debugKeys = options.debugKeys;
    m_Services = &InstallServices(m_World->Get(), CreateServices(m_Data.Path(), serviceOptions));
    DataErrors errors;
    ContentLibrary::Install(m_World->Get(), options.content, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
}

void GameTest::Restart(const LaunchOptions& options)
{
    Launch(options);
}

void GameTest::LoadLevel(int buildIndex)
{
    m_World->Get().LoadScene(buildIndex);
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
