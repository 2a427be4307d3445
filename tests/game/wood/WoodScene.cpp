/*
 * Loads a yard or level into a simulated world and moves the player and machine through it with
 * touch and joystick input. The timed helpers rest on RunUntil, which steps frames until a
 * condition holds or the time is up and reports which. Walking and driving centre the stick and
 * step once more before returning, so input does not leak into the next call. Objects are looked
 * up anew on each call, so the scene keeps no pointers to them.
 */
#include "tests/game/wood/WoodScene.h"

#include "engine/world/GameWorld.h"
#include "game/core/GameSDK.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/GameObject.h"
#include "platform/data/ContentLibrary.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tg::test
{

WoodScene::WoodScene(std::string_view yard)
{
    tl::World& world = m_World.Get();
    // Systems and services have to exist before the scene file is loaded. The returned text is the
    // reason for a failure and is empty on success.
    const std::string why = tl::InstallGameWorld(world, tl::GameWorldOptions{});
    EXPECT_TRUE(why.empty()) << why;
    m_Services = &tl::GameServices::Of(world);
    m_Services->analytics->Initialize(); // as the start-up scene does before any level

    const std::filesystem::path source(TIMBERLOOP_SOURCE_DIR);
    auto& content = world.AddSystem<tl::ContentLibrary>(world, source / "tests/game/wood/fixtures");
    // Lets a fixture yard use shipped content that the fixtures folder does not have.
    content.AddFallbackRoot(source / "content");
    const std::filesystem::path file = std::filesystem::path("scenes") / (std::string(yard) + ".json");
    // A fixture wins over a shipped scene of the same name. A name without a fixture is loaded by
    // its full path in the content folder.
    const bool isYard = std::filesystem::exists(source / "tests/game/wood/fixtures" / file);
    tl::SceneLoadResult loaded = content.LoadSceneFile(isYard ? file : source / "content" / file);
    // Each load error is reported as a failure without stopping, so one run shows them all.
    for (const tl::DataError& error : loaded.errors)
        ADD_FAILURE() << error.ToString();
}

tl::GameObject& WoodScene::Object(std::string_view name)
{
    tl::GameObject* found = m_World->Find(name);
    EXPECT_NE(found, nullptr) << "no object " << name;
    return *found;
}

ChopMachineController& WoodScene::Controller()
{
    return *m_World->FindObjectOfType<ChopMachineController>();
}

ChopMachineZone& WoodScene::Zone()
{
    return *Controller().m_ChopMachineZone->GetComponent<ChopMachineZone>();
}

MountainBase& WoodScene::Mountain()
{
    // Returns whichever mountain the search finds; in a scene with several, fetch a particular one
    // by name through Object.
    return *m_World->FindObjectOfType<MountainBase>();
}

MountainSystem& WoodScene::Weather()
{
    return *m_World->FindObjectOfType<MountainSystem>();
}

int WoodScene::ChoppedPoints()
{
    int chopped = 0;
    for (const tl::Ref<WoodPoint>& point : Mountain().m_AllWoodPoints)
        chopped += point && !point->IsActive() ? 1 : 0;
    return chopped;
}

void WoodScene::SetLevel(Upgradable upgradable, int level)
{
    UpgradeManager* upgrades = GameSDK::Instance->UpgradeManager();
    // Levels only go up: an upgrade already at or above the wanted level is left alone.
    while (upgrades->GetCurrentLevelForUpgradable(upgradable) < level)
        upgrades->IncrementUpgradableLevel(upgradable);
}

bool WoodScene::RunUntil(const std::function<bool()>& done, double seconds)
{
    // The division rounds down and one frame is added, so a short time still steps at least once.
    // With frames of 0.25 s, 1.0 s gives 4 + 1 = 5 steps.
    const int frames = static_cast<int>(seconds / m_World.FrameDt()) + 1;
    for (int i = 0; i < frames; ++i)
    {
        // Tested before stepping, so a condition that already holds costs no frame. The test after
        // the loop covers the last step.
        if (done())
            return true;
        m_World.Step();
    }
    return done();
}

bool WoodScene::WalkTo(const tl::Vector3& target, double seconds, float reach)
{
    return WalkUntil(target, seconds,
                     [&]
                     {
                         tl::Vector3 gap = target - Player().GetTransform().GetPosition();
                         // Distance is measured on the ground, so a target at another height can
                         // still be reached.
                         gap.y = 0.0f;
                         return gap.Magnitude() <= reach;
                     });
}

bool WoodScene::WalkUntil(const tl::Vector3& target, double seconds, const std::function<bool()>& done)
{
    // The finger stays down for the whole walk, and the joystick gives the direction.
    m_World.TouchDown({540.0f, 400.0f});
    const bool arrived = RunUntil(
        [&]
        {
            if (done())
                return true;
            tl::Vector3 gap = target - Player().GetTransform().GetPosition();
            gap.y = 0.0f;
            // Worked out again each frame, so the walk corrects itself as the player turns. World
            // x and z become the stick's x and y, at full deflection.
            const tl::Vector3 way = gap.Normalized();
            m_World.SetJoystick({way.x, way.z});
            return false;
        },
        seconds);
    m_World.SetJoystick({0.0f, 0.0f});
    m_World.TouchUp({540.0f, 400.0f});
    // One frame with the stick centred and the finger up, so the next helper starts from rest.
    m_World.Step();
    return arrived;
}

bool WoodScene::Board()
{
    // Ends when the zone reports chopping rather than at a distance, since boarding can begin
    // before the player reaches the centre.
    if (!WalkUntil(Zone().GetTransform().GetPosition(), 6.0, [&] { return Zone().m_IsChopping; }))
        return false;
    // Risen: the zone object hides when the rise completes.
    return RunUntil([&] { return !Controller().m_ChopMachineZone->ActiveSelf(); }, 1.0);
}

bool WoodScene::Drive(tl::Vector2 deflection, const std::function<bool()>& done, double seconds)
{
    m_World.SetJoystick(deflection);
    const bool held = RunUntil(done, seconds);
    m_World.SetJoystick({0.0f, 0.0f});
    m_World.Step();
    return held;
}

bool WoodScene::GetOff(tl::Vector2 deflection, double seconds)
{
    // The drive's own result is not used. The wait below decides: the player must be able to move
    // again and the zone must be showing.
    Drive(
        deflection, [&] { return !Riding(); }, seconds);
    return RunUntil([&] { return Player().CanMove && Controller().m_ChopMachineZone->ActiveSelf(); }, 2.0);
}

int WoodScene::PickUpLooseWood(double seconds)
{
    // The result is the gain over this count, so wood already carried is not included.
    const int before = Stack().CurrentStackCounter();
    // Set before the wait for the fall, so that wait uses up part of the allowed time.
    const double end = m_World->GetClock().GameTime() + seconds;
    // Give the last throws their fall before they are registered.
    m_World.RunFor(WoodFinder::kFallDelay + 0.1);
    while (Finder().IsWoodAvailable() && m_World->GetClock().GameTime() < end)
    {
        IStackableItem* closest = Finder().GetClosestItemFromStash(Player().GetTransform());
        if (closest == nullptr)
            break;
        // The walk turns at a limited rate, so it cannot stop on a point: it walks through the log.
        const tl::Vector3 log = closest->GetTransform().GetPosition();
        tl::Vector3 way = log - Player().GetTransform().GetPosition();
        way.y = 0.0f;
        // Held as a reference that can be tested after the walk, when the log may have been
        // collected.
        const tl::Ref<IStackableItem> item = closest;
        // Aims one unit past the log and stops within 0.5. From x = 0 with a log at x = 5, the
        // goal is 6 and the walk ends near 5.5, having crossed the log.
        WalkTo(log + way.Normalized() * 1.0f, end - m_World->GetClock().GameTime(), 0.5f);
        // If the pass missed, one short walk straight at the log follows. If that misses too, the
        // loop tries again while time remains.
        if (item && item->AvailableForPickup())
            WalkTo(log, 1.0, 0.2f);
    }
    return Stack().CurrentStackCounter() - before;
}

} // namespace tg::test
