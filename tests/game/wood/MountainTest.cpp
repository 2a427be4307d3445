/*
 * Follows a mountain's wood points from standing to stump, thrown log and regrowth by calling them
 * directly, without riding a machine. Chops, axe hits and the got-off event take effect at once,
 * while sawing, regrowth, rain and the finder's registration need world time, so the tests
 * alternate calls with RunFor. Settings that shape the chop time go in before the first frame,
 * because the mountain computes it as it starts. Its count of chops keeps growing through
 * regrowth, so the wood remaining can fall below zero.
 */
#include "game/player/Wood.h"
#include "game/upgrades/Upgradable.h"
#include "game/wood/WoodPool.h"
#include "platform/core/GameObject.h"
#include "platform/media/MediaSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/wood/WoodScene.h"

#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{
namespace
{

// Blended colours end close to their goal but not exactly on it. The tolerance of 0.001 is below
// one step of an 8-bit channel, about 0.0039.
void ExpectColorNear(const tl::Color& actual, const tl::Color& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-3f);
    EXPECT_NEAR(actual.g, expected.g, 1e-3f);
    EXPECT_NEAR(actual.b, expected.b, 1e-3f);
    EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

/// The chainsaw yard with its first frames run: the mountain's six points stand.
struct Started
{
    // The defaults give a chop time of 0.6 - 0.1 * 1 = 0.5 s at power level 1.
    explicit Started(float maxChopTime = 0.6f, float chopTimeDelta = 0.1f)
    {
        // Must precede the first frame: a later change counts only after a regrowth recomputes the
        // chop time.
        scene.Mountain().m_MaxWoodChopTime = maxChopTime;
        scene.Mountain().m_WoodChopTimeDelta = chopTimeDelta;
        scene.World().RunFor(0.2);
    }
    // Built before the constructor's body runs, so the scene is loaded but has not run a frame
    // when the chop times are set.
    WoodScene scene{"ChainsawYard"};
};

TEST(Mountain, MakesOnePointPerPlaceholderSizedFromItsRangeWithDepthPointThree)
{
    Started yard;
    MountainBase& mountain = yard.scene.Mountain();
    ASSERT_EQ(mountain.m_AllWoodPoints.size(), mountain.m_Placeholders.size());
    for (size_t i = 0; i < mountain.m_AllWoodPoints.size(); ++i)
    {
        WoodPoint& point = *mountain.m_AllWoodPoints[i];
        // The ID equals the index in the list, in the order of the placeholders.
        EXPECT_EQ(point.GetID(), static_cast<int>(i));
        EXPECT_TRUE(point.IsActive() && point.IsWoodAvailable);
        EXPECT_EQ(point.m_Health, 2);
        // The range is stored as a vector, with x as its lower end and y as its upper end.
        EXPECT_GE(point.GetScaleFactor(), mountain.m_ScaleRandomiser.x);
        EXPECT_LE(point.GetScaleFactor(), mountain.m_ScaleRandomiser.y);
        const tl::Vector3 scale = point.m_SingleModel->GetTransform().GetLocalScale();
        EXPECT_FLOAT_EQ(scale.x, point.GetScaleFactor());
        EXPECT_FLOAT_EQ(scale.y, point.GetScaleFactor());
        // Depth ignores the random factor; only width and height follow it.
        EXPECT_FLOAT_EQ(scale.z, 0.3f);
        EXPECT_EQ(point.GetTransform().GetPosition(), mountain.m_Placeholders[i]->GetPosition());
    }
    EXPECT_EQ(mountain.WoodRemaining(), 6);
}

TEST(Mountain, AChopTimeThatWouldFallToZeroOrBelowIsOneHundredthOfASecond)
{
    // With 2.0 - 0.5 * level, level 1 gives 1.5 and level 3 gives 0.5. Level 4 gives exactly 0 and
    // level 6 gives -1, and both become 0.01.
    const struct
    {
        int level;
        float chopTime;
    } cases[] = {{1, 1.5f}, {3, 0.5f}, {4, 0.01f}, {6, 0.01f}};
    for (const auto& c : cases)
    {
        // A new scene for each case, since SetLevel can only raise a level and the chop time is
        // computed at the start.
        WoodScene scene("ChainsawYard");
        scene.Mountain().m_MaxWoodChopTime = 2.0f;
        scene.Mountain().m_WoodChopTimeDelta = 0.5f;
        scene.SetLevel(Upgradable::MACHINE_POWER, c.level);
        scene.World().RunFor(0.1);
        EXPECT_FLOAT_EQ(scene.Mountain().GetMaxWoodChopTime(), c.chopTime) << "level " << c.level;
    }
}

TEST(Mountain, ASawThatLeavesAPointKeepsItsSawingTimeAndFinishesItSoonerOnReturn)
{
    Started yard(2.0f, 0.5f); // 1.5 s at power level 1
    WoodPoint& point = yard.scene.Point(0);
    point.StartChopping();
    yard.scene.World().RunFor(1.0);
    point.StopChopping();
    // If the pause counted as sawing, the total would be 3.0 s and the point would be gone.
    yard.scene.World().RunFor(2.0);
    EXPECT_TRUE(point.IsActive());

    // Sawing resumes at 1.0 s: 0.4 more makes 1.4, short of the 1.5 needed, and another 0.2 makes
    // 1.6. Had the timer restarted, the point would still stand after these 0.6 s.
    point.StartChopping();
    yard.scene.World().RunFor(0.4);
    EXPECT_TRUE(point.IsActive());
    yard.scene.World().RunFor(0.2);
    EXPECT_FALSE(point.IsActive());
    EXPECT_FALSE(point.m_IsChopping);
    // The timer is cleared by the cut, so no sawing time is left over for the point's next growth.
    EXPECT_FLOAT_EQ(point.m_ChopTimer, 0.0f);
}

TEST(Mountain, TwoAxeHitsCutAPointAndASawFinishesOneThatTookASingleHit)
{
    Started yard;
    WoodPoint& hitTwice = yard.scene.Point(0);
    hitTwice.TakeHitFromAxe();
    EXPECT_TRUE(hitTwice.IsActive());
    EXPECT_EQ(hitTwice.m_Health, 1);
    hitTwice.TakeHitFromAxe();
    EXPECT_FALSE(hitTwice.IsActive());
    // Health goes 2, 1, 0 and stays there. The final count of 2 also shows that this extra hit is
    // not counted as another chop.
    hitTwice.TakeHitFromAxe();
    EXPECT_EQ(hitTwice.m_Health, 0) << "a cut point takes no more hits";

    WoodPoint& hitOnce = yard.scene.Point(1);
    hitOnce.TakeHitFromAxe();
    hitOnce.StartChopping();
    // Longer than the 0.5 s chop time, which the saw works through whatever health the axe has
    // left.
    yard.scene.World().RunFor(0.6);
    EXPECT_FALSE(hitOnce.IsActive());
    EXPECT_EQ(yard.scene.Mountain().m_WoodChoppedCount, 2);
}

TEST(Mountain, ACutPointTurnsIntoAStumpAndThrowsAPickableLogBackwardsThatTheFinderRegistersLater)
{
    Started yard;
    int chops = 0;
    yard.scene.Mountain().OnWoodChoppedEvent.Add(&chops, [&chops] { ++chops; });
    WoodPoint& point = yard.scene.Point(2);
    // Read before the chop, to compare with where the log appears.
    const tl::Vector3 throwFrom = point.m_ChoppedDynamicModelPlaceholder->GetPosition();
    point.OnWoodChopped();

    // No frame has run since the chop, so all of these changes happen inside the call itself.
    EXPECT_FALSE(point.IsWoodAvailable);
    EXPECT_FALSE(point.m_BoxCollider->IsEnabled());
    EXPECT_FALSE(point.m_SingleModel->ActiveSelf());
    EXPECT_TRUE(point.m_ChoppedStaticModel->ActiveSelf());
    EXPECT_EQ(chops, 1);
    EXPECT_EQ(yard.scene.Mountain().m_WoodChoppedCount, 1);

    std::vector<Wood*> thrown;
    // An active pool item is one in use, so the active logs are exactly those thrown.
    for (const tl::Ref<Wood>& log : yard.scene.Mountain().GetWoodPool()->m_WoodPool.Items())
        if (log->GetGameObject().ActiveSelf())
            thrown.push_back(log.Get());
    ASSERT_EQ(thrown.size(), 1u);
    Wood& log = *thrown[0];
    EXPECT_TRUE(log.AvailableForPickup());
    EXPECT_FALSE(log.GetRB()->IsKinematic())
        << "the shipped log starts kinematic, so the throw hands it to physics";
    EXPECT_TRUE(log.GetRB()->IsInterpolated());
    // Physics has not stepped yet, so the log is still where the throw placed it.
    EXPECT_LT(tl::Vector3::Distance(log.GetTransform().GetPosition(), throwFrom), 0.01f);
    EXPECT_FALSE(yard.scene.Finder().IsWoodAvailable());

    // Long enough for the finder's delay to pass; before that, the log can be picked up but is not
    // listed.
    yard.scene.World().RunFor(0.7);
    EXPECT_LT(log.GetTransform().GetPosition().z, throwFrom.z) << "thrown along (0, 0, -1)";
    ASSERT_TRUE(yard.scene.Finder().IsWoodAvailable());
    EXPECT_EQ(yard.scene.Finder().m_AvailableItems[0].Get(), &log);
}

TEST(Mountain, RegrowthBringsThePointsBackOneEveryFiftiethOfASecondAndThenRecomputesTheChopTime)
{
    Started yard;
    MountainBase& mountain = yard.scene.Mountain();
    for (const tl::Ref<WoodPoint>& point : mountain.m_AllWoodPoints)
        point->OnWoodChopped();
    // Has no effect yet: the chop time stays at 0.5 until the regrowth ends, then becomes 1.0 -
    // 0.1 = 0.9. Crossing 0.8 therefore marks the moment it is recomputed.
    mountain.m_MaxWoodChopTime = 1.0f;

    const double start = yard.scene.World()->GetClock().GameTime();
    mountain.UnlockAndAnimateAllWoods();
    std::vector<double> grownAt(6, -1.0);
    double recomputedAt = -1.0;
    for (int frame = 0; frame < 60; ++frame)
    {
        // Sampled before each step, so a point that returns inside the call itself is recorded at
        // time 0.
        const double now = yard.scene.World()->GetClock().GameTime() - start;
        for (int i = 0; i < 6; ++i)
            if (grownAt[i] < 0.0 && yard.scene.Point(i).IsActive())
                grownAt[i] = now;
        if (recomputedAt < 0.0 && mountain.GetMaxWoodChopTime() > 0.8f)
            recomputedAt = now;
        yard.scene.World().Step();
    }
    const double frame = yard.scene.World().FrameDt();
    EXPECT_EQ(grownAt[0], 0.0) << "the first at once";
    // Six points have five gaps of 0.05 s, 0.25 s in all. Waits end on frame boundaries, hence the
    // tolerance of two frames.
    EXPECT_NEAR(grownAt[5] - grownAt[0], 5 * 0.05, 2 * frame);
    // The recomputation comes one more gap after the last point.
    EXPECT_NEAR(recomputedAt - grownAt[5], 0.05, 2 * frame);
    EXPECT_EQ(mountain.m_WoodChoppedCount, 6) << "regrowth does not lower the count";

    // Two more chops bring the count to 8, and 6 - 8 = -2.
    for (int i = 0; i < 2; ++i)
        yard.scene.Point(i).OnWoodChopped();
    EXPECT_EQ(mountain.WoodRemaining(), -2);
}

// The count of chops only grows, so the event comes with the chop that takes the last wood, once,
// however often the mountain regrows and is cut again afterwards.
TEST(Mountain, IsClearedOnceAtTheChopThatTakesItsWoodRemainingToZero)
{
    Started yard;
    MountainBase& mountain = yard.scene.Mountain();
    // Stores the wood remaining at each event, so its size is the number of events. The value 99
    // would mean that another mountain was passed.
    std::vector<int> remainingAtEvent;
    const auto id = mountain.OnMountainClearedEvent.Add(
        &remainingAtEvent, [&](MountainBase& cleared)
        { remainingAtEvent.push_back(&cleared == &mountain ? cleared.WoodRemaining() : 99); });
    for (int i = 0; i < 5; ++i)
        yard.scene.Point(i).OnWoodChopped();
    EXPECT_TRUE(remainingAtEvent.empty()) << "one point still stands";
    yard.scene.Point(5).OnWoodChopped();
    // The count is already updated when the event is raised, so a listener reads 0 and not 1.
    EXPECT_EQ(remainingAtEvent, std::vector<int>{0});

    mountain.UnlockAndAnimateAllWoods();
    // Covers the six points' regrowth at 0.05 s apart.
    yard.scene.World().RunFor(0.5);
    for (int i = 0; i < 6; ++i)
        yard.scene.Point(i).OnWoodChopped();
    // Twelve chops in all, so 6 - 12 = -6. The remaining wood passes zero only once, and so does
    // the event.
    EXPECT_EQ(mountain.WoodRemaining(), -6);
    EXPECT_EQ(remainingAtEvent, std::vector<int>{0}) << "a cleared mountain is not cleared again";
    // The handler refers to locals that are destroyed before the yard, so it is taken off while
    // they still exist.
    mountain.OnMountainClearedEvent.Remove(id);
}

TEST(Mountain, ARegrowthAskedForBeforeTheMountainStartedMakesItsPointsFirstAndOnlyOnce)
{
    WoodScene scene("ChainsawYard");
    // No frame has run, so the call has to make the points itself. The start that follows must
    // find them there, or there would be twelve.
    scene.Mountain().UnlockAndAnimateAllWoods();
    EXPECT_EQ(scene.Mountain().m_AllWoodPoints.size(), 6u);
    scene.World().RunFor(0.2);
    EXPECT_EQ(scene.Mountain().m_AllWoodPoints.size(), 6u);
}

TEST(Mountain, GettingOffRainsOnlyWhereWoodWasCutAndASecondRainWhileOneRunsIsIgnored)
{
    Started yard;
    MountainSystem& weather = yard.scene.Weather();
    ChopMachineController::GotOffMachineEvent.Raise();
    EXPECT_FALSE(weather.IsRaining()) << "nothing was cut since the last rain";

    yard.scene.Point(0).OnWoodChopped();
    ChopMachineController::GotOffMachineEvent.Raise();
    EXPECT_TRUE(weather.IsRaining());
    EXPECT_TRUE(weather.m_Rain->ActiveSelf());
    yard.scene.World().RunFor(1.0);
    EXPECT_TRUE(yard.scene.Point(0).IsActive());

    yard.scene.Point(1).OnWoodChopped();
    ChopMachineController::GotOffMachineEvent.Raise();
    // With the 1.0 s above this makes 4.7 s, just past the first rain's end. If the second request
    // had restarted the rain, it would last until 5.5 s and still be falling here.
    yard.scene.World().RunFor(3.7);
    EXPECT_FALSE(weather.IsRaining()) << "the first rain ends 4.5 s after it began";
    EXPECT_FALSE(weather.m_Rain->ActiveSelf());
    EXPECT_FALSE(yard.scene.Point(1).IsActive()) << "the ignored rain regrew nothing";
    ExpectColorNear(weather.m_CurrentColor, weather.m_NormalWeatherColor);

    // No new cut is needed: point 1 is still down, and the ignored request did not use up its
    // claim to rain.
    ChopMachineController::GotOffMachineEvent.Raise();
    EXPECT_TRUE(weather.IsRaining()) << "the cut the ignored rain missed rains at the next getting off";
    yard.scene.World().RunFor(1.0);
    EXPECT_TRUE(yard.scene.Point(1).IsActive());
}

TEST(Mountain, TheSkyTintMovesToTheRainyColourDuringTheRainAndBack)
{
    Started yard;
    MountainSystem& weather = yard.scene.Weather();
    // Read from the sky's material itself, so the test covers what is drawn and not just the
    // system's own fields.
    const tl::Color fair = tl::Sky::GetMaterial().GetColor(MountainSystem::kTintProperty);
    EXPECT_EQ(fair, weather.m_NormalWeatherColor);
    yard.scene.Point(0).OnWoodChopped();
    ChopMachineController::GotOffMachineEvent.Raise();
    yard.scene.World().RunFor(2.0);
    ExpectColorNear(tl::Sky::GetMaterial().GetColor(MountainSystem::kTintProperty),
                    weather.m_RainyWeatherColor);
    // Now 5.0 s after getting off, past the rain's 4.5 s, so the tint has had time to return.
    yard.scene.World().RunFor(3.0);
    EXPECT_FALSE(weather.m_ChangeColor);
    ExpectColorNear(tl::Sky::GetMaterial().GetColor(MountainSystem::kTintProperty), fair);
}

} // namespace
} // namespace tg::test
