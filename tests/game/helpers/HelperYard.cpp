/*
 * Builds a customers' yard around a stall that makes its own helper, and gives tests the handles
 * to drive it. The scene comes from JSON fragments joined as text and then loaded; one frame must
 * run before the helper can be looked up. Objects are searched for in the world at each call
 * rather than cached. The player is moved through touch and joystick input, so a walk takes game
 * frames and can run out of time.
 */
#include "tests/game/helpers/HelperYard.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/player/PlayerController.h"
#include "game/upgrades/GetUpgrades.h"
#include "game/upgrades/UpgradeManager.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace tg::test
{

void HelperYard::BuildWithHelper(std::string_view stall, std::string_view extra, std::string_view finder)
{
    std::string fields =
        std::string(R"("m_HasHelperAvailable": true, "m_HelperTemplate": "template:WoodHelper", )") +
        R"("m_AttachedWoodFinder": ")" + std::string(finder) + "\"";
    if (!stall.empty())
        fields += ", " + std::string(stall);
    // Made even when `finder` names another object, so Finder() and DropLog() still work on this
    // one while the helper collects from the other.
    std::string objects =
        R"({"id": "finder", "name": "Wood Finder", "components": [{"type": "WoodFinder"}]})";
    if (!extra.empty())
        objects += ", " + std::string(extra);
    Build(fields, objects);
    World().Step(); // the stall starts and makes its helper
}

AIHelper& HelperYard::Helper()
{
    AIHelper* helper = World()->FindObjectOfType<AIHelper>();
    EXPECT_NE(helper, nullptr) << "the stall made no helper";
    return *helper;
}

WoodFinder& HelperYard::Finder()
{
    return *World()->Find("Wood Finder")->GetComponent<WoodFinder>();
}

Wood& HelperYard::DropLog(float x, float z)
{
    Wood& log = NewLog();
    log.GetTransform().SetPosition({x, 0.2f, z});
    Finder().m_AvailableItems.emplace_back(&log);
    return log;
}

void HelperYard::RaiseHelperLevel(Upgradable upgradable, HelperType type, int levels)
{
    UpgradeManager* upgrades = GameSDK::Instance->UpgradeManager();
    // The levels go up first and the helper is updated once afterwards, so three levels give one
    // update. Whatever is not the type's speed upgradable counts as capacity.
    for (int i = 0; i < levels; ++i)
        upgrades->IncrementUpgradableLevel(upgradable);
    if (upgradable == GetUpgrades::SpeedUpgradableOf(type))
        GetUpgrades::Instance->UpdateHelperSpeed(type);
    else
        GetUpgrades::Instance->UpdateHelperCapacity(type);
}

bool SteerPlayer(tl::test::TestWorld& world, const tl::Transform& player, const tl::Vector3& target,
                 const std::function<bool()>& done, double seconds)
{
    world.TouchDown({540.0f, 400.0f});
    // `done` is tested before each step, so a condition that already holds moves nothing.
    for (int frame = 0; frame < static_cast<int>(seconds / world.FrameDt()) && !done(); ++frame)
    {
        tl::Vector3 gap = target - player.GetPosition();
        gap.y = 0.0f;
        // Within 0.1 of the target the stick is centred, so the player rests there while `done` is
        // still awaited. Farther off the push is always full: a gap of (3, 0, 4) gives (0.6, 0.8).
        const tl::Vector3 way = gap.Magnitude() > 0.1f ? gap.Normalized() : tl::Vector3{};
        world.SetJoystick({way.x, way.z});
        world.Step();
    }
    world.SetJoystick({0.0f, 0.0f});
    world.TouchUp({540.0f, 400.0f});
    // One more frame runs with the stick released, and the result is read after it.
    world.Step();
    return done();
}

bool HelperYard::WalkPlayerTo(const tl::Vector3& target, double seconds, float reach)
{
    const tl::Transform& player = PlayerController::Instance->GetTransform();
    return SteerPlayer(
        World(), player, target,
        [&]
        {
            tl::Vector3 gap = target - player.GetPosition();
            gap.y = 0.0f;
            return gap.Magnitude() <= reach;
        },
        seconds);
}

int HelperYard::Balance()
{
    return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
}

} // namespace tg::test
