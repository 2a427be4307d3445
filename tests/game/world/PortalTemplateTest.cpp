/*
 * Walks the player into the shipped portal templates and checks that standing there takes effect.
 * Open loads a ground, a player and the given portal, and runs one frame; WalkNorth then moves the
 * player through touch and joystick into the trigger. Each test asserts first that the player is
 * inside and only then waits out the portal's delay, so a walk that ends short is told apart from
 * a portal that does nothing.
 */
#include "game/customers/IACustomer.h"
#include "game/player/Wood.h"
#include "game/world/SellingPorta.h"
#include "game/world/WoodPortal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "tests/game/GameTest.h"

#include <gtest/gtest.h>
#include <string>

namespace tg::test
{
namespace
{

using namespace tl;

// The shipped portal templates on open ground, the player at the origin facing them: what the
// player walks into is the template's own trigger, routed by the player's trigger to the portal.
class PortalTemplateTest : public GameTest
{
protected:
    // The portal's JSON goes in as the last object of the list, so it must not end in a comma. The
    // log lies at x 10, z -10, behind the player and off the path north.
    void Open(const std::string& portal)
    {
        Launch();
        LoadLevel(1);
        LoadSceneText(R"({"objects": [
            {"id": "navigation", "name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
            {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "BoxCollider", "fields": {"m_Size": [30, 1, 30]}},
                            {"type": "NavMeshBox", "fields": {"m_Size": [30, 1, 30]}}]},
            {"id": "joystick", "name": "Joystick", "components": [{"type": "VirtualJoystick"}]},
            {"id": "player", "template": "Player", "components": [{"type": "MovementHandler", "fields": {"m_Joystick": "@joystick"}}]},
            {"id": "log", "template": "Log", "name": "Sold Log", "transform": {"position": [10, 0.2, -10]}},)" +
                      portal + "]}");
        // The first frame lets the portal start, so its state can be checked before the walk.
        World().Step();
    }
    /// Walks north for `seconds` and stops.
    void WalkNorth(double seconds)
    {
        World().TouchDown({540.0f, 500.0f});
        World().SetJoystick({0.0f, 1.0f});
        World().RunFor(seconds);
        World().SetJoystick({0.0f, 0.0f});
        World().TouchUp({540.0f, 500.0f});
        // Gives the player a moment to come to rest and the trigger time to respond before a test
        // looks at either.
        World().RunFor(0.1);
    }
    float PlayerZ() { return World()->Find("Player")->GetTransform().GetPosition().z; }
};

TEST_F(PortalTemplateTest, WalkingIntoTheOpenWoodPortalCompletesTheLevel)
{
    Open(R"({"id": "portal", "template": "WoodPortal", "transform": {"position": [0, 0, 6]}})");
    ASSERT_TRUE(WoodPortal::Instance && WoodPortal::Instance->IsPortalUnlocked())
        << "no mountain in the scene";
    WalkNorth(0.6);
    ASSERT_TRUE(WoodPortal::Instance->IsPlayerInside()) << "the player stopped at z " << PlayerZ();
    // Longer than the half second that the wood portal waits before it completes the level.
    World().RunFor(0.6);
    EXPECT_EQ(Prefs().GetInt("LevelNumber", 1), 2);
}

TEST_F(PortalTemplateTest, StandingInTheUnlockedSellingPortalUsesIt)
{
    Open(R"({"id": "opener", "name": "Opener", "components": [{"type": "ArenaOpener"}], "children": [
              {"id": "portal", "template": "SellingPortal", "transform": {"position": [0, 0, 6]},
               "components": [{"type": "SellingPorta", "fields": {"m_ArenaOpener": "@opener"}}]}]})");
    SellingPorta& portal = *FindObjectOfType<SellingPorta>();
    Wood& log = *World()->Find("Sold Log")->GetComponent<Wood>();
    // Raises the sale event as often as the portal asks for, with the same log each time: the
    // unlock rests on the number of events, not on different logs.
    for (int i = 0; i < portal.m_CountToSell; ++i)
        IACustomer::OnWoodSoldEvent.Raise(log);
    ASSERT_TRUE(portal.IsUnlocked());
    WalkNorth(0.6);
    ASSERT_TRUE(portal.m_IsInteracting) << "the player stopped at z " << PlayerZ();
    // The delay is read from the portal, so the test holds if the template's value changes; the
    // extra 0.1 s covers the frame in which it runs out.
    World().RunFor(portal.m_InteractionTimeDelay + 0.1);
    EXPECT_TRUE(portal.IsPortalUsed());
}

} // namespace
} // namespace tg::test
