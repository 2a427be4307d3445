/*
 * Tests how a world swaps scenes from a build list, directly or through an asynchronous load that
 * reports progress. A load is only requested by the call and takes effect during a later Step, so
 * each test steps before it looks for the new objects. Objects are found by name, and a static
 * counter in Marker tells how many marked ones were destroyed.
 */
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

class Marker : public Behaviour
{
public:
    static inline int s_Destroyed = 0;
    void OnDestroy() override { ++s_Destroyed; }
};

// Each entry pairs a scene name with a callback that fills the scene when it is loaded. The
// callback keeps only a pointer to the object name, which is fine for string literals but not for
// a temporary string.
std::vector<SceneEntry> TwoScenes()
{
    auto fill = [](const char* name)
    { return [name](World& world, Scene&) { world.CreateGameObject(name).AddComponent<Marker>(); }; };
    return {{"boot", fill("boot-object")}, {"level", fill("level-object")}};
}

TEST(Scene, ChangeDestroysAllButSurvivors)
{
    TestWorld w;
    w->SetBuildList(TwoScenes());
    w->LoadScene(0);
    w.Step();
    EXPECT_EQ(w->GetActiveScene().BuildIndex(), 0);
    ASSERT_NE(w->Find("boot-object"), nullptr);
    GameObject& survivor = w.Create("survivor");
    w.Create("survivor-child", &survivor);
    w->DontDestroyOnLoad(survivor);
    // The counter is static and outlives each world, so it is reset just before the change under
    // test.
    Marker::s_Destroyed = 0;

    w->LoadScene(1);
    EXPECT_NE(w->Find("boot-object"), nullptr) << "the swap happens at the end of the frame";
    w.Step();
    EXPECT_EQ(w->GetActiveScene().BuildIndex(), 1);
    EXPECT_EQ(w->GetActiveScene().Name(), "level");
    EXPECT_EQ(w->Find("boot-object"), nullptr);
    EXPECT_NE(w->Find("level-object"), nullptr);
    EXPECT_NE(w->Find("survivor"), nullptr);
    EXPECT_NE(w->Find("survivor-child"), nullptr);
    // Only the boot object carries a Marker, so one call means it was destroyed exactly once.
    EXPECT_EQ(Marker::s_Destroyed, 1);
    // The survivor is still found by the world but is not among the new scene's roots.
    EXPECT_EQ(w->GetActiveScene().GetRootGameObjects().size(), 1u);
}

TEST(Scene, AsyncLoadReportsProgressFrameByFrame)
{
    TestWorld w;
    w->SetBuildList(TwoScenes());
    w->SetAsyncLoadFrames(4);
    auto load = w->LoadSceneAsync(1);
    std::vector<float> progress;
    // The cap of 10 keeps a load that never finishes from hanging the test.
    while (!load->IsDone() && progress.size() < 10)
    {
        w.Step();
        progress.push_back(load->Progress());
    }
    ASSERT_TRUE(load->IsDone());
    using ::testing::FloatEq;
    // Loading fills the first 0.9 evenly: over 4 frames that is 0.225 a frame. The fourth frame
    // reaches 0.9 and activates the scene at once, so it reports 1.
    EXPECT_THAT(progress,
                ::testing::ElementsAre(FloatEq(0.225f), FloatEq(0.45f), FloatEq(0.675f), FloatEq(1.0f)));
    EXPECT_EQ(w->GetActiveScene().BuildIndex(), 1);
}

TEST(Scene, AsyncLoadWaitsAtNinetyPercentUntilAllowed)
{
    TestWorld w;
    w->SetBuildList(TwoScenes());
    w->SetAsyncLoadFrames(2);
    auto load = w->LoadSceneAsync(1);
    load->allowSceneActivation = false;
    w.RunFrames(5);
    EXPECT_FALSE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_EQ(w->Find("level-object"), nullptr);
    load->allowSceneActivation = true;
    w.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_NE(w->Find("level-object"), nullptr);
}

// Indices past the end and below zero are both refused with an error. The asynchronous call still
// returns an operation, already done, so code that waits on it does not wait forever.
TEST(Scene, UnknownIndexIsRefused)
{
    TestWorld w;
    w->SetBuildList(TwoScenes());
    w->LoadScene(7);
    auto load = w->LoadSceneAsync(-1);
    EXPECT_TRUE(load->IsDone());
    w.Step();
    EXPECT_EQ(w.LogCount("no scene at build index", LogLevel::Error), 2u);
}

} // namespace
} // namespace tl::test
