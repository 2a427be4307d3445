#include "tests/engine/nav/NavScene.h"

#include <gtest/gtest.h>
#include <vector>

namespace tl::test
{
namespace
{

struct PathScene
{
    PathScene()
    {
        // A field with a wall across its middle, open at the east end, and an island of its own.
        s.Ground("field", -10, 10, -10, 10);
        s.Wall("wall", -10, 6, -0.5f, 0.5f);
        s.Ground("island", 20, 24, -2, 2);
        s.Surface();
    }

    std::vector<Vector3> Path(Vector3 from, Vector3 to, bool& found)
    {
        std::vector<Vector3> corners;
        found = s.w->GetSystem<NavigationBackend>()->CalculatePath(from, to, 3.0f, corners);
        return corners;
    }

    NavScene s;
};

TEST(NavPath, AWalkAroundAWallTurnsAtItsOpenEndAndEndsAtTheTarget)
{
    PathScene scene;
    bool found = false;
    const std::vector<Vector3> corners = scene.Path({-5, 0, -5}, {-5, 0, 5}, found);
    ASSERT_TRUE(found);
    ASSERT_GE(corners.size(), 3u) << "not straight through the wall";
    EXPECT_LT(NavScene::FlatDistance(corners.front(), {-5, 0, -5}), 0.1f);
    EXPECT_LT(NavScene::FlatDistance(corners.back(), {-5, 0, 5}), 0.1f);
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        EXPECT_GT(corners[i].x, 5.5f) << "corner " << i << " rounds the wall's east end";
}

TEST(NavPath, AnOpenWalkIsStraightAndAnUnreachableTargetGivesTheNearestReachablePoint)
{
    PathScene scene;
    bool found = false;
    std::vector<Vector3> corners = scene.Path({-5, 0, -5}, {5, 0, -5}, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(corners.size(), 2u);

    // The island is its own piece of surface: the walk ends at the field's edge nearest to it.
    corners = scene.Path({-5, 0, -5}, {22, 0, 0}, found);
    ASSERT_TRUE(found);
    EXPECT_GT(corners.back().x, 9.0f);
    EXPECT_LT(corners.back().x, 10.1f);

    corners = scene.Path({-5, 0, -5}, {60, 0, 60}, found);
    EXPECT_FALSE(found) << "no surface near the target";
    EXPECT_TRUE(corners.empty());
}

} // namespace
} // namespace tl::test
