/*
 * Checks a list of callback structs whose entries last as long as the connection handles that
 * Connect returns. The tests raise the `hit` member with an int and compare the handlers that ran,
 * recorded by name or by a counter, with the connections held at that moment.
 */
#include "platform/services/AdMediation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tl::test
{
namespace
{

struct Callbacks
{
    std::function<void(int)> hit{};
};

TEST(AdCallbackListTest, RaisesConnectedHandlersInConnectionOrder)
{
    AdCallbackList<Callbacks> list;
    std::vector<std::string> calls;
    AdConnection a = list.Connect({[&](int v) { calls.push_back("a" + std::to_string(v)); }});
    // A struct with an empty `hit` is passed over by Raise, yet it still counts as connected:
    // three entries, two calls.
    AdConnection empty = list.Connect({});
    AdConnection b = list.Connect({[&](int v) { calls.push_back("b" + std::to_string(v)); }});
    list.Raise(&Callbacks::hit, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(AdCallbackListTest, ConnectionsEndWithTheirOwners)
{
    AdCallbackList<Callbacks> list;
    int calls = 0;
    {
        AdConnection scoped = list.Connect({[&](int) { ++calls; }});
        list.Raise(&Callbacks::hit, 0);
    }
    list.Raise(&Callbacks::hit, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Count(), 0u);

    // Moving hands the handler over rather than ending it, so the raise through `target` brings
    // the count to 2. Assigning an empty connection over `target` then drops the handler.
    AdConnection moved = list.Connect({[&](int) { ++calls; }});
    AdConnection target = std::move(moved);
    EXPECT_FALSE(moved.IsConnected());
    list.Raise(&Callbacks::hit, 0);
    EXPECT_EQ(calls, 2);
    target = AdConnection();
    list.Raise(&Callbacks::hit, 0);
    EXPECT_EQ(calls, 2);
}

TEST(AdCallbackListTest, HandlersMayConnectAndDisconnectWhileRaised)
{
    AdCallbackList<Callbacks> list;
    std::vector<std::string> calls;
    // Both handles are declared ahead of `first` because its handler captures them by reference
    // and changes them in the middle of a raise.
    AdConnection late;
    AdConnection second;
    AdConnection first = list.Connect({[&](int)
                                       {
                                           calls.push_back("first");
                                           second.Disconnect();
                                           late = list.Connect({[&](int) { calls.push_back("late"); }});
                                       }});
    second = list.Connect({[&](int) { calls.push_back("second"); }});
    list.Raise(&Callbacks::hit, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"first"}) << "removed skipped, added waits for the next raise";
    calls.clear();
    first.Disconnect();
    list.Raise(&Callbacks::hit, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

} // namespace
} // namespace tl::test
