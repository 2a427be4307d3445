/*
 * Checks an area that a rewarded ad unlocks: when standing in its zone asks for the ad, which
 * viewings open it, what a restart keeps and where the player can walk. Some tests enter and leave
 * the zone by direct calls, others steer the player there with real movement. Results are read
 * from the zone's holders, the saved preferences and the analytics events, so the visible state,
 * the stored state and the reports are held to agree.
 */
#include "game/monetisation/AdUnlockZone.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "tests/game/monetisation/OfferScene.h"

#include <algorithm>

namespace tg::test
{
namespace
{

using namespace tl;

class AdUnlockZoneTest : public OfferScene
{
protected:
    void SetUp() override
    {
        LoadFirstLevel(false);
        FindZone();
    }
    // Has to run again after a restart, because the pointer then still refers to the zone of the
    // previous launch.
    void FindZone()
    {
        zone = &Find<AdUnlockZone>("South Grove");
        ASSERT_FALSE(zone->m_BlockID.empty());
    }
    size_t Requests() { return AnalyticsEvents("rv_clicked_VIPZone").size(); }
    size_t UnlockEvents() { return AnalyticsEvents("Zone_ " + zone->m_BlockID).size(); }
    // Not the opposite of AreaHidden(): with only some of the three holders switched, both are
    // false, so a half-opened area fails either check.
    bool AreaShown()
    {
        return zone->m_DisplayHolder->ActiveSelf() && zone->m_SurfaceColliders->ActiveSelf() &&
               !zone->m_UnlockHolder->ActiveSelf();
    }
    bool AreaHidden()
    {
        return !zone->m_DisplayHolder->ActiveSelf() && !zone->m_SurfaceColliders->ActiveSelf() &&
               zone->m_UnlockHolder->ActiveSelf();
    }
    /// Stands in the zone for `seconds`, then leaves.
    void Stand(double seconds)
    {
        zone->BeginZoneInteraction();
        World().RunFor(seconds);
        zone->EndZoneInteraction();
        World().Step();
    }
    AdUnlockZone* zone = nullptr;
};

TEST_F(AdUnlockZoneTest, TheAdIsAskedForOnlyAfterHalfASecondInTheZoneAndOncePerEntry)
{
    RunUntilRewardedReady();
    // A viewer who closes early leaves the zone locked, which is what lets the second entry ask
    // again.
    Viewers(ViewerAction::CloseEarly);
    Stand(0.4);
    EXPECT_EQ(Requests(), 0u);
    Stand(2.0);
    EXPECT_EQ(Requests(), 1u) << "standing on asks nothing more";
    World().RunFor(6.0);
    Stand(0.6);
    EXPECT_EQ(Requests(), 2u) << "leaving and entering again asks again";
}

TEST_F(AdUnlockZoneTest, OnlyAnAdWatchedToTheEndOpensTheArea)
{
    // The same zone goes through the cases without a reset. Once a rewarded case has opened it, it
    // stays open, so cases that expect a closed area have to come before that one.
    for (const ViewerCase& c : kViewerCases)
    {
        SCOPED_TRACE(c.name);
        Viewers(c.viewer);
        RunUntilRewardedReady();
        Stand(0.6);
        World().RunFor(6.0);
        EXPECT_EQ(zone->IsUnlocked(), c.rewarded);
        EXPECT_EQ(OnDisk().preferences->GetInt(zone->m_BlockID, 0), c.rewarded ? 1 : 0);
        EXPECT_TRUE(c.rewarded ? AreaShown() : AreaHidden());
        EXPECT_EQ(UnlockEvents(), c.rewarded ? 1u : 0u);
    }
    for (const Ref<Transform>& display : zone->m_TweenDisplays)
        EXPECT_NEAR(display->GetLocalScale().x, 1.0f, 1e-4f) << "popped in";
}

TEST_F(AdUnlockZoneTest, AnOpenAreaAsksForNoMoreAdsAndStaysOpenAfterARestart)
{
    zone->UnlockZone();
    zone->UnlockZone();
    EXPECT_EQ(UnlockEvents(), 1u) << "a second reward opens nothing more";
    Stand(1.0);
    EXPECT_EQ(Requests(), 0u);

    RestartFirstLevel();
    FindZone();
    EXPECT_TRUE(AreaShown()) << "restored before the first frame";
    for (const Ref<Transform>& display : zone->m_TweenDisplays)
        EXPECT_NEAR(display->GetLocalScale().x, 1.0f, 1e-4f) << "no pop-in at a restore";
    // The events of both launches are counted together, so 1 is the unlock made before the restart
    // and a report at the restore would make it 2.
    EXPECT_EQ(UnlockEvents(), 1u) << "nothing is reported at a restore";
    Stand(1.0);
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(AdUnlockZoneTest, APlayerWhoStandsInTheZoneAndWatchesTheAdWalksIntoTheArea)
{
    RunUntilRewardedReady();
    Transform& player = Named("Player").GetTransform();
    const Vector3 zoneAt = zone->m_ZoneUI->GetPosition();
    const Vector3 inArea{zoneAt.x, 0, -20};
    Walk({zoneAt.x, 0, zoneAt.z}, [&] { return zone->IsCounting(); });
    ASSERT_TRUE(zone->IsCounting()) << "the player never reached the zone";
    // Just over the half second the zone counts before it asks. The six seconds further down then
    // let the ad play to its end.
    World().RunFor(0.6);
    EXPECT_EQ(Requests(), 1u);
    World().RunFor(6.0);
    ASSERT_TRUE(zone->IsUnlocked());
    // The condition never holds, so the walk uses up its whole time and the position afterwards
    // shows how far the ground allowed.
    Walk(inArea, [] { return false; });
    EXPECT_LT(player.GetPosition().z, -15.0f) << "the new area is walkable";
}

TEST_F(AdUnlockZoneTest, ALockedAreaKeepsThePlayerOnTheMainGround)
{
    // The path to z = -20 runs along the zone's own x, so an ad may be asked for on the way;
    // closing it early keeps the area locked. The edge is expected between -13.5 and -15.5, while
    // the walk into an opened area passes -15.
    Viewers(ViewerAction::CloseEarly);
    const Vector3 zoneAt = zone->m_ZoneUI->GetPosition();
    Walk({zoneAt.x, 0, -20}, [] { return false; });
    const float z = Named("Player").GetTransform().GetPosition().z;
    EXPECT_LT(z, -13.5f) << "the player walked up to the edge";
    EXPECT_GT(z, -15.5f) << "and no further";
    EXPECT_FALSE(zone->IsUnlocked());
}

} // namespace
} // namespace tg::test
