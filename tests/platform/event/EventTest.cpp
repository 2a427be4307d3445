/*
 * Checks what an event does when its list of handlers changes at awkward moments: during a raise,
 * after an owner has died, or with the same handler added more than once. Handlers are stored with
 * an owner pointer, which is how they are removed again and, for components, how a destroyed owner
 * is recognised. The listeners record their calls, so each test can compare exactly who ran, how
 * often and in which order.
 */
#include "platform/event/Event.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{
namespace
{

// A plain receiver that isn't a Behaviour, so its handlers leave the event only by an explicit
// removal.
struct Listener
{
    std::vector<int> got;
    // Needed only by OnValueOnce and must be set before that handler is raised; the other
    // listeners leave it null.
    Event<int>* event = nullptr;
    void OnValue(int v) { got.push_back(v); }
    void OnValueOnce(int v)
    {
        got.push_back(v);
        // Removes the handler that is running at this moment. Owner and method must be the same
        // pair that was given to Add.
        event->Remove(this, &Listener::OnValueOnce);
    }
};

TEST(Event, HandlerRemovingItselfWhileRaisedRunsOnce)
{
    Event<int> event;
    Listener once, always;
    once.event = &event;
    event.Add(&once, &Listener::OnValueOnce);
    // Stands behind the handler that removes itself, so it would be skipped if the removal shifted
    // the list under the raise.
    event.Add(&always, &Listener::OnValue);
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(once.got, (std::vector<int>{1}));
    EXPECT_EQ(always.got, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.Count(), 1u);
}

TEST(Event, RemovedDuringARaiseIsNotCalledAddedIsCalledNextTime)
{
    Event<int> event;
    Listener later, added;
    std::vector<std::string> order;
    // A lambda has no method to name in Remove, so the address of order serves as its owner and
    // RemoveAll takes it out later.
    event.Add(&order,
              [&](int)
              {
                  order.push_back("first");
                  // The later listener is next in the list and hasn't run yet, so this removal
                  // must already count for the current raise.
                  event.Remove(&later, &Listener::OnValue);
                  event.Add(&added, &Listener::OnValue);
              });
    event.Add(&later, &Listener::OnValue);
    event.Raise(5);
    EXPECT_TRUE(later.got.empty());
    EXPECT_TRUE(added.got.empty());
    // Without this the second raise would run the lambda again and add the same listener once
    // more.
    event.RemoveAll(&order);
    event.Raise(6);
    EXPECT_EQ(added.got, (std::vector<int>{6}));
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

// Adding doesn't merge duplicates, and Remove takes out one entry per call. The three raises
// therefore reach the listener twice, once and not at all, which gives 1, 1, 2.
TEST(Event, SameMethodAddedTwiceIsRemovedOneAtATime)
{
    Event<int> event;
    Listener l;
    event.Add(&l, &Listener::OnValue);
    event.Add(&l, &Listener::OnValue);
    event.Raise(1);
    event.Remove(&l, &Listener::OnValue);
    event.Raise(2);
    event.Remove(&l, &Listener::OnValue);
    event.Raise(3);
    EXPECT_EQ(l.got, (std::vector<int>{1, 1, 2}));
}

class Subscriber : public Behaviour
{
public:
    // Static, so it outlives the TestWorld of a test, and a handler left in it would still be
    // there after its owner is gone.
    static inline Event<> s_Ping;
    int pings = 0;
    void OnPing() { ++pings; }
};

TEST(Event, DestroyedOwnerIsNeverCalled)
{
    TestWorld w;
    Subscriber& s = w.Add<Subscriber>();
    Subscriber::s_Ping.Add(&s, &Subscriber::OnPing);
    Subscriber::s_Ping.Raise();
    EXPECT_EQ(s.pings, 1);
    // There is no Remove before this: the event has to notice by itself that the owner is gone.
    // The step lets the destruction finish.
    Destroy(s.GetGameObject());
    w.Step();
    Subscriber::s_Ping.Raise(); // would touch freed memory (ASan) if called
    EXPECT_EQ(Subscriber::s_Ping.Count(), 0u);
}

// Dropping a handler used to compact the list under the loop that was walking it: a second dead or
// removed handler in the same walk was read from freed memory (ASan) and the list corrupted.
TEST(Event, SeveralHandlersLeaveInOneWalk)
{
    TestWorld w;
    Event<> event;
    std::vector<Subscriber*> gone;
    for (int i = 0; i < 4; ++i)
    {
        Subscriber& s = w.Add<Subscriber>();
        event.Add(&s, &Subscriber::OnPing);
        gone.push_back(&s);
    }
    std::vector<std::string> calls;
    // Only the addresses of kept and added are used, as owners; their values are never read.
    int kept = 0;
    int added = 0;
    event.Add(&kept, [&] { calls.push_back("kept"); });
    for (Subscriber* s : gone)
        Destroy(s->GetGameObject());
    w.Step();
    event.Add(&added, [&] { calls.push_back("added"); }); // drops the four dead owners' handlers
    // Six handlers were added in all. The four whose owners died are gone before any raise, and
    // the two owned by plain ints stay.
    EXPECT_EQ(event.Count(), 2u);
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "added"}));

    int twice = 0;
    event.Add(&twice, [&] { calls.push_back("twice"); });
    event.Add(&twice, [&] { calls.push_back("twice"); });
    // Unlike Remove, this drops all entries of the owner in one call, so "twice" never shows up in
    // the calls.
    event.RemoveAll(&twice);
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "added", "kept", "added"}));
    event.Clear();
    event.Raise();
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_EQ(calls.size(), 4u);
}

} // namespace
} // namespace tl::test
