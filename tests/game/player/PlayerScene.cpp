/*
 * Builds the player's yard for the tests and gives them access to it. The constructor sets up the
 * services, then the content roots, then loads the scene, and leaves the first frame to the test;
 * the other methods find objects by name, raise levels and feed input.
 */
#include "tests/game/player/PlayerScene.h"

#include "engine/world/GameWorld.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/data/ContentLibrary.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tg::test
{

TL_REGISTER(RecordingZone)
{
    type.Base<IZone>();
}

TL_REGISTER(RecordingMapBlock)
{
    type.Base<IMapBlock>();
}

namespace
{

std::filesystem::path FixtureFolder()
{
    return std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "tests/game/player/fixtures";
}

} // namespace

PlayerScene::PlayerScene()
{
    tl::World& world = m_World.Get();
    tl::GameWorldOptions setup;
    // An empty string means the set-up worked.
    const std::string why = tl::InstallGameWorld(world, setup);
    EXPECT_TRUE(why.empty()) << why;
    m_Services = &tl::GameServices::Of(world);
    m_Services->analytics->Initialize(); // as the start-up scene does before any level

    // The fixture folder is the first root, and the shipped content answers for what is not found
    // there.
    auto& content = world.AddSystem<tl::ContentLibrary>(world, FixtureFolder());
    content.AddFallbackRoot(std::filesystem::path(TIMBERLOOP_SOURCE_DIR) / "content");
    tl::SceneLoadResult loaded = content.LoadSceneFile("scenes/PlayerYard.json");
    // Each load error fails the test with its own message, and the constructor still finishes.
    for (const tl::DataError& error : loaded.errors)
        ADD_FAILURE() << error.ToString();
}

tl::GameObject& PlayerScene::Object(std::string_view name)
{
    tl::GameObject* found = m_World->Find(name);
    EXPECT_NE(found, nullptr) << "no object " << name;
    return *found;
}

tl::NavMeshAgent& PlayerScene::Agent()
{
    return Get<tl::NavMeshAgent>("Player");
}

tl::Animator& PlayerScene::Animator()
{
    return Get<tl::Animator>("Player");
}

Wood& PlayerScene::Log(int number)
{
    return Get<Wood>("Log " + std::to_string(number));
}

tl::AudioSource& PlayerScene::RunningSound()
{
    return Get<tl::AudioSource>("Running Sound");
}

void PlayerScene::SetLevel(Upgradable upgradable, int level)
{
    // The level can go up but not down: one already at or above the request ends the loop at once.
    UpgradeManager* upgrades = GameSDK::Instance->UpgradeManager();
    while (upgrades->GetCurrentLevelForUpgradable(upgradable) < level)
        upgrades->IncrementUpgradableLevel(upgradable);
}

void PlayerScene::Steer(tl::Vector2 deflection)
{
    m_World.TouchDown({540.0f, 400.0f});
    m_World.SetJoystick(deflection);
}

void PlayerScene::Release()
{
    // The joystick is an input of its own, so it is centred along with lifting the touch at the
    // point where Steer put it down.
    m_World.SetJoystick({0.0f, 0.0f});
    m_World.TouchUp({540.0f, 400.0f});
}

} // namespace tg::test
