/*
 * Plays the shipped first level through debug key, touch and joystick, and checks that a lane
 * bought on foot shows its mountains fully built. The fixture launches the real content, and Walk
 * steers the player towards a point while stepping frames. The test gathers coins, walks round to
 * the ground button, waits for the purchase and then inspects the wood points of each revealed
 * mountain.
 */
#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/wood/MountainBase.h"
#include "game/wood/MountainUpgradeButton.h"
#include "game/wood/MountainUpgradeGroundButton.h"
#include "game/wood/WoodPoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "tests/game/monetisation/AdsTest.h"

namespace tg::test
{
namespace
{

using namespace tl;

// The shipped first level, through the input only: the debug key for coins, the joystick to walk
// onto the lane's ground button.
class LaneWalkTest : public AdsTest
{
protected:
    void SetUp() override
    {
        WriteSettings();
        Launch({true, ShippedContentFolder()});
        LoadLevel(0);
        World().RunFor(0.5);
        // A failed assertion here makes the test framework skip the test body, which looks up
        // objects of this level by name.
        ASSERT_EQ(ActiveSceneName(), "Level1");
    }
    int Coins() { return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS); }
    /// Steers the joystick at `to` each frame until the player is within 0.3 of it or `done` holds.
    template <class Done>
    void Walk(Vector3 to, Done done)
    {
        Transform& player = Named("Player").GetTransform();
        for (int frame = 0; frame < 900 && !done(); ++frame)
        {
            const Vector3 at = player.GetPosition();
            // The joystick's y axis drives the player along world z, and height is ignored. The
            // vector is measured anew each frame, so the player is steered back after being pushed
            // aside.
            const Vector2 toGo{to.x - at.x, to.z - at.z};
            if (toGo.Magnitude() < 0.3f)
                break;
            // The stick keeps its last direction when Walk returns, so a caller that wants the
            // player to stand still must centre it. Walk also returns quietly after 900 frames,
            // which is why the caller checks the outcome.
            World().SetJoystick(toGo.Normalized());
            World().Step();
        }
    }
    GameObject& Named(const char* name)
    {
        GameObject* object = World()->Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
};

TEST_F(LaneWalkTest, WalkingOntoALanesGroundButtonRevealsItsMountainsCompleteAndGrown)
{
    MountainUpgradeButton& lane = *Named("Lane 1").GetComponent<MountainUpgradeButton>();
    MountainUpgradeGroundButton& ground =
        *Named("Lane 1 Ground Button").GetComponent<MountainUpgradeGroundButton>();
    ASSERT_FALSE(lane.m_AttachedUnlockableObjects.empty());
    // ActiveInHierarchy also counts a mountain as hidden when a parent object is what is switched
    // off.
    for (const Ref<MountainBase>& mountain : lane.m_AttachedUnlockableObjects)
        EXPECT_FALSE(mountain->GetGameObject().ActiveInHierarchy()) << "hidden until bought";

    // Adds coins until the price is covered. The balance may end above it, so the later check
    // compares with `before` and not with zero.
    while (Coins() < lane.GetCost())
        World().PressKey("C");
    const int before = Coins();

    // Down past the shop zone, then along to the button, steering at it every frame.
    World().TouchDown({540, 1400});
    Walk({0, 0, -5}, [] { return false; });
    Walk(ground.GetTransform().GetPosition(), [&] { return ground.IsPaying(); });
    ASSERT_TRUE(ground.IsPaying()) << "the player never reached the ground button";
    // Centres the stick so that the player stays on the button while the coins are taken.
    World().SetJoystick({0, 0});
    World().TouchUp({540, 1400});
    for (int frame = 0; frame < 200 && !lane.IsBought(); ++frame)
        World().Step();
    ASSERT_TRUE(lane.IsBought());
    EXPECT_EQ(Coins(), before - lane.GetCost());
    EXPECT_FALSE(ground.GetGameObject().ActiveSelf());

    World().RunFor(1.0); // the grow tweens end
    for (const Ref<MountainBase>& mountain : lane.m_AttachedUnlockableObjects)
    {
        SCOPED_TRACE(mountain->GetGameObject().GetName());
        EXPECT_TRUE(mountain->GetGameObject().ActiveInHierarchy());
        // A count below the number of placeholders would mean that the reveal left some wood
        // points unmade.
        ASSERT_EQ(mountain->m_AllWoodPoints.size(), mountain->m_Placeholders.size()) << "every point made";
        for (const Ref<WoodPoint>& point : mountain->m_AllWoodPoints)
        {
            ASSERT_TRUE(point);
            EXPECT_TRUE(point->IsActive());
            EXPECT_TRUE(point->IsWoodAvailable);
            // The model reaches its own scale factor in x while z stays at 0.3, so the two axes
            // are checked against different values.
            const Vector3 scale = point->m_SingleModel->GetTransform().GetLocalScale();
            EXPECT_FLOAT_EQ(scale.x, point->GetScaleFactor()) << "grown";
            EXPECT_FLOAT_EQ(scale.z, 0.3f);
        }
    }
}

} // namespace
} // namespace tg::test
