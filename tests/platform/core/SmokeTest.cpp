/*
 * Records each lifecycle hook of one behaviour and compares the whole order. Destroy takes effect
 * within the next step, after one more update, hence two updates. The log is global because the
 * behaviour is gone when it is read, and is cleared first.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test
{
namespace
{

std::vector<std::string> g_Calls;

class Recorder : public Behaviour
{
public:
    void OnCreate() override { g_Calls.push_back("create"); }
    void OnEnable() override { g_Calls.push_back("enable"); }
    void OnStart() override { g_Calls.push_back("start"); }
    void OnUpdate() override { g_Calls.push_back("update"); }
    void OnDisable() override { g_Calls.push_back("disable"); }
    void OnDestroy() override { g_Calls.push_back("destroy"); }
};

TEST(Smoke, Lifecycle)
{
    g_Calls.clear();
    TestWorld w;
    Recorder& r = w.Add<Recorder>("r");
    w.Step();
    Destroy(r.GetGameObject());
    w.Step();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"create", "enable", "start", "update", "update", "disable", "destroy"}));
}

} // namespace
} // namespace tl::test
