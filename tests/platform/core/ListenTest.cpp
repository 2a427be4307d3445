#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/event/Event.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

// Each listener writes its name into a shared log, so the order of calls shows.
class Hearer : public Behaviour
{
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void()> onHeard;
    void Heard(int value)
    {
        log->push_back(name + std::to_string(value));
        if (onHeard)
            onHeard();
    }
};

Hearer& MakeHearer(TestWorld& w, Event<int>& event, const char* name, std::vector<std::string>& log)
{
    Hearer& h = w.Add<Hearer>(name);
    h.name = name;
    h.log = &log;
    h.Listen(event, &Hearer::Heard);
    return h;
}

// Two listeners, `a` then `b`, alive and enabled.
class Listen : public ::testing::Test
{
protected:
    Listen() : a(MakeHearer(w, event, "a", log)), b(MakeHearer(w, event, "b", log)) { w.Step(); }

    TestWorld w;
    Event<int> event;
    std::vector<std::string> log;
    Hearer& a;
    Hearer& b;
};

TEST_F(Listen, HeardOnlyWhileActiveAndEnabledInTheFirstPlace)
{
    event.Raise(1);
    a.SetEnabled(false);
    event.Raise(2);
    a.SetEnabled(true);
    event.Raise(3);
    a.GetGameObject().SetActive(false);
    event.Raise(4);
    a.GetGameObject().SetActive(true);
    event.Raise(5);

    // Re-enabled, `a` is heard before `b` again: it keeps the place of its one subscription.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2", "a3", "b3", "b4", "a5", "b5"}));
    EXPECT_EQ(event.Count(), 2u) << "a muted listener is still subscribed";
}

TEST_F(Listen, DestroyedOwnerLeavesTheEventWithoutARaise)
{
    Destroy(a.GetGameObject());
    w.Step();
    EXPECT_EQ(event.Count(), 1u);
    event.Raise(1); // would touch freed memory (ASan) if `a` were called
    EXPECT_EQ(log, (std::vector<std::string>{"b1"}));
}

TEST_F(Listen, HandlersComingAndGoingDuringARaise)
{
    MakeHearer(w, event, "c", log);
    Hearer& late = w.Add<Hearer>("late");
    late.name = "late";
    late.log = &log;
    w.Step();

    // `a` destroys its own object, disables `b` and subscribes `late`, all while the event is raised.
    a.onHeard = [&]
    {
        Destroy(a.GetGameObject());
        b.SetEnabled(false);
        late.Listen(event, &Hearer::Heard);
    };
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1"})) << "disabled b is skipped, late waits";

    a.onHeard = nullptr;
    w.Step(); // `a` is really destroyed now
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1", "c2", "late2"}));
    EXPECT_EQ(event.Count(), 3u); // b (muted), c, late
}

TEST(ListenLifetime, EventGoneBeforeItsListenerAndEarlyRemoval)
{
    TestWorld w;
    std::vector<std::string> log;
    Hearer* h = nullptr;
    {
        auto event = std::make_unique<Event<int>>();
        h = &MakeHearer(w, *event, "h", log);
        w.Step();
        const auto id = h->Listen(*event, [&log](int v) { log.push_back("lambda" + std::to_string(v)); });
        event->Raise(1);
        event->Remove(id);
        event->Raise(2);
    }
    Destroy(h->GetGameObject()); // the listener holds nothing of the event that is gone
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"h1", "lambda1", "h2"}));
}

} // namespace
} // namespace tl::test
