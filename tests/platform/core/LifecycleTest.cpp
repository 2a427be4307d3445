/*
 * These tests drive a TestWorld frame by frame and check which lifecycle hooks run, in what order
 * and in which frame. Most attach a Recorder, which appends each hook to one global log, and
 * compare what Take drains from that log with an exact list. An expectation therefore covers only
 * the calls since the previous Take, and a bare Take() discards the setup calls. Hooks expected
 * before a Step run inside the triggering call itself, while the others wait for the frame.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

// Shared by all recorders, so the interleaving between objects shows. It outlives each test's
// world, which is why SetUp empties it.
std::vector<std::string> g_Calls;

/// Records every hook it receives as "name:hook".
class Recorder : public Behaviour
{
public:
    // The default id serves the test that adds a Recorder without arguments; Make passes the
    // object's name instead.
    explicit Recorder(std::string name = "r") : id(std::move(name)) {}
    std::string id;
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Note(const char* hook) { g_Calls.push_back(id + ":" + hook); }
};

/// Claims first place in every batch, as the service registry does.
class Registry : public Behaviour
{
public:
    void OnCreate() override { g_Calls.push_back("registry:create"); }
    void OnEnable() override { g_Calls.push_back("registry:enable"); }
};
TL_REGISTER(Registry)
{
    // The batch test relies on this negative order: its Registry is added second, yet is created
    // and enabled before the recorder added ahead of it.
    type.Base<Behaviour>().ExecutionOrder(-1000);
}

class Quiet : public Behaviour
{
};

class LifecycleTest : public ::testing::Test
{
public:
    void SetUp() override { g_Calls.clear(); }
    Recorder& Make(TestWorld& w, const std::string& id, GameObject* parent = nullptr)
    {
        return w.Create(id, parent).AddComponent<Recorder>(id);
    }
    // Swapping with an empty vector hands over the log and clears it in one step, so no call is
    // reported twice.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(g_Calls);
        return calls;
    }
};

TEST_F(LifecycleTest, OrderFromCreationToDestruction)
{
    TestWorld w;
    Recorder& r = w.Create("r").AddComponent<Recorder>();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:create", "r:enable"}));
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:start", "r:update", "r:late"}));
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:update", "r:late"}));
    r.SetEnabled(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:disable"}));
    w.Step();
    EXPECT_TRUE(Take().empty());
    r.SetEnabled(true);
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:enable", "r:update", "r:late"})) << "start runs only once";
    // Only marks the object: the next Step still gives it update and late, then disable and
    // destroy. After that Step, r must not be used.
    Destroy(r.GetGameObject());
    EXPECT_TRUE(Take().empty()) << "destroy waits for the end of the frame";
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameStartsNextFrameBeforeItsFirstUpdate)
{
    TestWorld w;
    struct Spawner : Behaviour
    {
        LifecycleTest* test;
        TestWorld* world;
        bool spawned = false;
        void OnUpdate() override
        {
            if (!spawned)
            {
                // Set before spawning, so the second Step adds no further recorder and the log
                // holds just the first one's hooks.
                spawned = true;
                test->Make(*world, "late");
            }
        }
    };
    auto& spawner = w.Add<Spawner>("spawner");
    // Both pointers must be set before the first Step, since OnUpdate dereferences them without a
    // check.
    spawner.test = this;
    spawner.world = &w;
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late:create", "late:enable"}));
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late:start", "late:update", "late:late"}));
}

TEST_F(LifecycleTest, DestroyedMidFrameStillFinishesTheFrame)
{
    TestWorld w;
    Recorder& a = Make(w, "a");
    Make(w, "b");
    w.Step();
    Take();
    struct Killer : Behaviour
    {
        Ref<GameObject> victim;
        void OnUpdate() override
        {
            if (victim)
                Destroy(*victim);
        }
    };
    // The killer updates after both recorders: they are older in the update list.
    w.Add<Killer>("killer").victim = &a.GetGameObject();
    w.Step();
    std::vector<std::string> calls = Take();
    // The killer calls Destroy during the update pass, yet a:late still comes, in its usual place
    // before b:late. Disable and destroy follow once the late pass is over.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:update", "b:update", "a:late", "b:late", "a:disable",
                                               "a:destroy"}));
}

TEST_F(LifecycleTest, EnabledLateGetsStartBeforeFirstUpdate)
{
    TestWorld w;
    Recorder& r = Make(w, "r");
    // Disabled before any Step, so start has not run yet. The three frames must not use it up; it
    // comes in the first frame after enabling.
    r.SetEnabled(false);
    w.RunFrames(3);
    Take();
    r.SetEnabled(true);
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation)
{
    TestWorld w;
    GameObject& parent = w.Create("parent");
    parent.SetActive(false);
    Make(w, "child", &parent);
    EXPECT_TRUE(Take().empty());
    w.Step();
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:create", "child:enable"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:disable"}));
    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:enable"})) << "created only once";
}

TEST_F(LifecycleTest, RegistryTypeIsCreatedFirstInABatch)
{
    TestWorld w;
    w->BeginBatch();
    Make(w, "first");
    w.Create("registry").AddComponent<Registry>();
    Make(w, "second");
    EXPECT_TRUE(Take().empty()) << "nothing comes alive inside a batch";
    w->EndBatch();
    // Each component gets create and enable together before the next one's turn, and recorders of
    // equal order keep the order they were added in.
    EXPECT_EQ(Take(), (std::vector<std::string>{"registry:create", "registry:enable", "first:create",
                                                "first:enable", "second:create", "second:enable"}));
}

TEST_F(LifecycleTest, OnlyBehavioursWithAnUpdateAreVisited)
{
    TestWorld w;
    for (int i = 0; i < 10; ++i)
        w.Add<Quiet>("quiet");
    Recorder& r = Make(w, "r");
    // Quiet overrides no hook, so ten of them add nothing and the single entry is the Recorder.
    // Disabling it removes that entry at once, without a Step.
    EXPECT_EQ(w->UpdateListSize(), 1u);
    r.SetEnabled(false);
    EXPECT_EQ(w->UpdateListSize(), 0u);
}

TEST_F(LifecycleTest, DisablingParentDisablesChildrenAndDestroyTakesThemAlong)
{
    TestWorld w;
    Recorder& parent = Make(w, "p");
    Recorder& child = Make(w, "c", &parent.GetGameObject());
    // A Ref turns false once its target is destroyed, so it can be tested after the Step, when the
    // plain reference child would dangle.
    Ref<Recorder> childRef = &child;
    Take();
    parent.GetGameObject().SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"p:disable", "c:disable"}));
    EXPECT_FALSE(child.GetGameObject().ActiveInHierarchy());
    // The child keeps its own active flag; only the state inherited through the parent changed.
    EXPECT_TRUE(child.GetGameObject().ActiveSelf());
    parent.GetGameObject().SetActive(true);
    Take();
    Destroy(parent.GetGameObject());
    w.Step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(w->ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyOfOneComponentKeepsItsObject)
{
    TestWorld w;
    Recorder& r = Make(w, "r");
    GameObject& object = r.GetGameObject();
    Take();
    // Passing the component rather than its object destroys just that component. No Step has run
    // yet, so the pending destroy does not even hold back its first start.
    Destroy(r);
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"r:start", "r:update", "r:late", "r:disable", "r:destroy"}));
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(object.IsAlive());
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsGameTime)
{
    TestWorld w;
    Ref<GameObject> object = &w.Create("x");
    Destroy(*object, 0.5f);
    // 0.45 s falls short of the 0.5 s delay, and 0.1 s more makes 0.55 s, past it. The margins
    // keep the result from hanging on one exact frame.
    w.RunFor(0.45);
    EXPECT_TRUE(object);
    w.RunFor(0.1);
    EXPECT_FALSE(object);
}

TEST_F(LifecycleTest, FindObjectsOfTypeSkipsInactiveUnlessAsked)
{
    TestWorld w;
    Make(w, "a");
    Recorder& b = Make(w, "b");
    b.GetGameObject().SetActive(false);
    Recorder& c = Make(w, "c");
    c.SetEnabled(false);
    // Only a counts: b sits on an inactive object and c is disabled. For Transform, c's object
    // still counts because it is active, giving two, and passing true adds b's for three.
    EXPECT_EQ(w->FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(w->FindObjectsOfType<Recorder>(true).size(), 3u);
    EXPECT_EQ(FindObjectOfType<Recorder>()->id, "a");
    EXPECT_EQ(w->FindObjectsOfType<Transform>().size(), 2u) << "components without an enabled flag";
    EXPECT_EQ(w->FindObjectsOfType<Transform>(true).size(), 3u);
}

TEST_F(LifecycleTest, FocusPauseAndQuitReachActiveBehaviours)
{
    TestWorld w;
    struct App : Behaviour
    {
        // Kept per instance instead of in the global log, so the enabled and the disabled App can
        // be checked separately.
        std::vector<std::string> seen;
        void OnFocusChanged(bool focus) override { seen.push_back(focus ? "focus" : "blur"); }
        void OnPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
        void OnQuit() override { seen.push_back("quit"); }
    };
    App& app = w.Add<App>("app");
    App& off = w.Add<App>("off");
    off.SetEnabled(false);
    w->SetFocus(false);
    w->SetPause(true);
    w->Quit();
    EXPECT_EQ(app.seen, (std::vector<std::string>{"blur", "pause", "quit"}));
    EXPECT_TRUE(off.seen.empty());
    EXPECT_TRUE(w->QuitRequested());
}

} // namespace
} // namespace tl::test
