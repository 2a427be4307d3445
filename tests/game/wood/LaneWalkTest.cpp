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
        ASSERT_EQ(ActiveSceneName(), "Level1");
    }
    int Coins() { return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS); }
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
    MountainUpgradeGroundButton& ground = *Named("Lane 1 Ground Button").GetComponent<MountainUpgradeGroundButton>();
    ASSERT_FALSE(lane.m_AttachedUnlockableObjects.empty());
    for (const Ref<MountainBase>& mountain : lane.m_AttachedUnlockableObjects)
        EXPECT_FALSE(mountain->GetGameObject().IsActiveInHierarchy()) << "hidden until bought";

    while (Coins() < lane.GetCost())
        World().PressKey("C");
    const int before = Coins();

    const Vector3 from = Named("Player").GetTransform().GetPosition();
    const Vector3 to = ground.GetTransform().GetPosition();
    const Vector2 heading = Vector2{to.x - from.x, to.z - from.z}.Normalized();
    World().TouchDown({540, 1400});
    World().SetJoystick(heading);
    for (int frame = 0; frame < 600 && !ground.IsPaying(); ++frame)
        World().Step();
    ASSERT_TRUE(ground.IsPaying()) << "the player never reached the ground button";
    World().SetJoystick({0, 0});
    World().TouchUp({540, 1400});
    for (int frame = 0; frame < 200 && !lane.IsBought(); ++frame)
        World().Step();
    ASSERT_TRUE(lane.IsBought());
    EXPECT_EQ(Coins(), before - lane.GetCost());
    EXPECT_FALSE(ground.GetGameObject().IsActiveSelf());

    World().RunFor(1.0); // the grow tweens end
    for (const Ref<MountainBase>& mountain : lane.m_AttachedUnlockableObjects)
    {
        SCOPED_TRACE(mountain->GetGameObject().GetName());
        EXPECT_TRUE(mountain->GetGameObject().IsActiveInHierarchy());
        ASSERT_EQ(mountain->m_AllWoodPoints.size(), mountain->m_Placeholders.size()) << "every point made";
        for (const Ref<WoodPoint>& point : mountain->m_AllWoodPoints)
        {
            ASSERT_TRUE(point);
            EXPECT_TRUE(point->IsActive());
            EXPECT_TRUE(point->IsWoodAvailable);
            const Vector3 scale = point->m_SingleModel->GetTransform().GetLocalScale();
            EXPECT_FLOAT_EQ(scale.x, point->GetScaleFactor()) << "grown";
            EXPECT_FLOAT_EQ(scale.z, 0.3f);
        }
    }
}

} // namespace
} // namespace tg::test
