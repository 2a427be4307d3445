/*
 * Checks delayed calls that a behaviour makes to its own operations by name. The names come from
 * the TL_REGISTER blocks, and a lookup goes on into the registered base class. Invoke queues a
 * call in game time, and the call leaves the queue when it has run, is cancelled or its object is
 * destroyed.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

class Loader : public Behaviour
{
public:
    int loads = 0;
    int ticks = 0;
    void LateLoad() { ++loads; }
    void Tick() { ++ticks; }
};
TL_REGISTER(Loader)
{
    type.Base<Behaviour>().Operation("LateLoad", &Loader::LateLoad).Operation("Tick", &Loader::Tick);
}

// Registers no operations of its own, so "Tick" can be found only through the link to Loader.
class DerivedLoader : public Loader
{
};
TL_REGISTER(DerivedLoader)
{
    type.Base<Loader>();
}

TEST(Invoke, RunsAfterItsDelayOfGameTime)
{
    TestWorld w;
    Loader& l = w.Add<Loader>();
    ASSERT_TRUE(l.Invoke("LateLoad", 0.25f));
    EXPECT_TRUE(l.IsInvoking("LateLoad"));
    w.RunFor(0.2);
    EXPECT_EQ(l.loads, 0);
    // Brings the total to 0.26 s, just past the delay of 0.25.
    w.RunFor(0.06);
    EXPECT_EQ(l.loads, 1);
    EXPECT_FALSE(l.IsInvoking("LateLoad"));
}

TEST(Invoke, CancelledBeforeItRunsNeverRuns)
{
    TestWorld w;
    Loader& l = w.Add<Loader>();
    l.Invoke("LateLoad", 0.1f);
    l.Invoke("Tick", 0.1f);
    w.Step();
    l.CancelInvoke("LateLoad");
    EXPECT_FALSE(l.IsInvoking("LateLoad"));
    EXPECT_TRUE(l.IsInvoking("Tick"));
    w.RunFor(0.5);
    EXPECT_EQ(l.loads, 0);
    EXPECT_EQ(l.ticks, 1);
}

TEST(Invoke, UnknownOperationIsAnErrorNamingClassAndOperation)
{
    TestWorld w;
    Loader& l = w.Add<Loader>();
    EXPECT_FALSE(l.Invoke("NoSuchThing", 0.1f));
    EXPECT_TRUE(w.LogContains("Loader has no operation \"NoSuchThing\"", LogLevel::Error));
    EXPECT_FALSE(l.IsInvoking());
}

TEST(Invoke, OperationsOfTheBaseAreFoundAndRepeatingCallsRepeat)
{
    TestWorld w;
    DerivedLoader& l = w.Add<DerivedLoader>();
    ASSERT_TRUE(l.InvokeRepeating("Tick", 0.1f, 0.2f));
    w.RunFor(0.55);
    // The next call would be due at 0.7, after the cancel.
    EXPECT_EQ(l.ticks, 3); // 0.1, 0.3, 0.5
    l.CancelInvoke();
    w.RunFor(1.0);
    EXPECT_EQ(l.ticks, 3);
}

TEST(Invoke, PendingCallsEndWithTheirBehaviour)
{
    TestWorld w;
    Loader& l = w.Add<Loader>();
    l.Invoke("LateLoad", 0.5f);
    Destroy(l.GetGameObject());
    w.RunFor(1.0);
    // The queue itself must be empty: a call that was merely skipped would still be counted.
    EXPECT_EQ(w->Calls().Count(), 0u);
}

} // namespace
} // namespace tl::test
