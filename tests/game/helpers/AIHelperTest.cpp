/*
 * Runs a stall's helper through its round and checks the states it passes and how many frames they
 * last. From idle it walks to a loose log, picks it up and idles again; once full or out of logs
 * it waits, walks to the stall's front customer and hands over what that customer needs. Further
 * tests break the round off, with a log, a customer or the walkable surface gone midway.
 * Parameterised tests cover which stalls make a helper and how upgrades change its capacity and
 * speed.
 */
#include "game/upgrades/GetUpgrades.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "tests/game/helpers/HelperYard.h"

#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using AIHelperTest = HelperYard;

bool Animated(AIHelper& helper, const char* parameter)
{
    return helper.GetAnimator()->GetBool(parameter);
}

// Frames from now until `done` holds; -1 when it does not within `seconds`.
int FramesUntil(tl::test::TestWorld& world, const std::function<bool()>& done, double seconds = 5.0)
{
    // The condition is tested before the first step, so one that already holds gives 0. At 60
    // frames a second, a wait of half a second gives 30.
    const int limit = static_cast<int>(seconds / world.FrameDt());
    for (int frame = 0; frame <= limit; ++frame)
    {
        if (done())
            return frame;
        world.Step();
    }
    return -1;
}

TEST_F(AIHelperTest, TheStallMakesItsHelperAtItsSpawnPointBoundToItAndItsFinder)
{
    BuildWithHelper(R"("m_HelperType": "Helper_3")");
    AIHelper& helper = Helper();
    EXPECT_EQ(helper.GetCustomerStall(), &Stall());
    EXPECT_EQ(helper.m_WoodFinder.Get(), &Finder());
    EXPECT_EQ(helper.m_HelperType, HelperType::Helper_3);
    const tl::Vector3 at = helper.GetTransform().GetPosition();
    const tl::Vector3 spawn = Stall().m_HelperSpawnPoint->GetPosition();
    EXPECT_NEAR(at.x, spawn.x, 0.01f);
    EXPECT_NEAR(at.z, spawn.z, 0.01f);
    // Exactly one helper, so the stall has not made a second one beside it.
    EXPECT_EQ(World()->FindObjectsOfType<AIHelper>().size(), 1u);
}

// One stall set-up: the name labels the test, the fields go into the stall's JSON text, and
// makesHelper is the expected outcome.
struct StallHelperCase
{
    const char* name;
    const char* fields;
    bool makesHelper;
};

class StallHelperCreationTest : public HelperYard, public ::testing::WithParamInterface<StallHelperCase>
{
};

TEST_P(StallHelperCreationTest, OnlyAStallWithAHelperThatIsNoConvertorStallMakesAWoodHelper)
{
    Build(GetParam().fields);
    // Some time passes before the look, or a stall that makes its helper a little later would slip
    // through the two cases that expect none.
    World().RunFor(0.2);
    EXPECT_EQ(World()->FindObjectOfType<AIHelper>() != nullptr, GetParam().makesHelper);
}

// All three cases name a helper template, so the template alone is not enough: the helper flag
// must be on and the stall must not be a convertor stall.
INSTANTIATE_TEST_SUITE_P(
    Stalls, StallHelperCreationTest,
    ::testing::Values(
        StallHelperCase{"NoHelper", R"("m_HelperTemplate": "template:WoodHelper")", false},
        StallHelperCase{"Helper",
                        R"("m_HasHelperAvailable": true, "m_HelperTemplate": "template:WoodHelper")", true},
        StallHelperCase{
            "ConvertorStall",
            R"("m_HasHelperAvailable": true, "m_IsConvertorMachineStall": true, "m_HelperTemplate": "template:WoodHelper")",
            false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AIHelperTest, ANewHelperSetsOffForTheClosestLogHalfASecondAfterTheStart)
{
    BuildWithHelper();
    // The farther log is dropped first, so a helper that went by the order of dropping instead of
    // by distance would choose the wrong one.
    DropLog(-11.0f, 0.0f);
    Wood& nearest = DropLog(-6.0f, 2.0f);
    // Still idle at 0.4 s and on its way at 0.55 s, which brackets the half second.
    World().RunFor(0.4);
    EXPECT_EQ(State(), HelperState::IDLE);
    EXPECT_FALSE(Animated(Helper(), "Run"));
    World().RunFor(0.15);
    EXPECT_EQ(State(), HelperState::MOVE_TO_WOOD);
    EXPECT_EQ(Helper().GetTargetWood(), &nearest);
    EXPECT_TRUE(Animated(Helper(), "Run"));
    const tl::Vector3 destination = Helper().m_AIAgent->GetDestination();
    EXPECT_NEAR(destination.x, -6.0f, 0.3f);
    EXPECT_NEAR(destination.z, 2.0f, 0.3f);
}

// Each pick-up is followed by half a second of standing idle; the pick that fills the helper is
// followed by the same, then waiting, and 0.2 s later the walk to the waiting customer.
TEST_F(AIHelperTest, EveryPickUpIsFollowedByHalfASecondIdleAndAFullHelperLooksForACustomer02sAfterWaiting)
{
    BuildWithHelper();
    DropLog(-4.0f, 3.0f);
    DropLog(-6.0f, 3.0f);
    DropLog(-8.0f, 3.0f);
    // A customer already waits before the helper is full, so the last delay measured below is the
    // helper's own and not the customer's walk.
    WaitingFront();
    for (int picked = 1; picked <= 3; ++picked)
    {
        // FramesUntil gives -1 when the time runs out, so demanding at least 0 stops the test if a
        // pick-up does not happen.
        ASSERT_GE(FramesUntil(
                      World(), [&] { return Helper().CarriedCount() == picked; }, 15.0),
                  0);
        EXPECT_EQ(State(), HelperState::IDLE) << "right after pick " << picked;
        // The capacity is 3: after picks 1 and 2 the helper goes for another log, after pick 3 it
        // is full and waits for a customer.
        const HelperState next = picked < 3 ? HelperState::MOVE_TO_WOOD : HelperState::WAITING_FOR_STALL;
        // Counted from the frame of the pick-up: 0.5 s × 60 = 30 frames, with one either way for
        // rounding.
        const int idle = FramesUntil(World(), [&] { return State() != HelperState::IDLE; });
        EXPECT_NEAR(idle, 30, 1) << "idle frames after pick " << picked;
        EXPECT_EQ(State(), next) << "after pick " << picked;
    }
    // 0.2 s × 60 = 12 frames.
    const int waiting = FramesUntil(World(), [&] { return State() != HelperState::WAITING_FOR_STALL; });
    EXPECT_NEAR(waiting, 12, 1);
    EXPECT_EQ(State(), HelperState::MOVE_TO_STALL);
    EXPECT_EQ(Helper().GetAssignedCustomer(), Stall().GetFirstCustomer());
}

TEST_F(AIHelperTest, CarriedLogsSitOnTheHeadSlotsAtSevenTenthsScaleOutOfReachOfThePlayer)
{
    BuildWithHelper();
    Wood& first = DropLog(-4.0f, 3.0f);
    Wood& second = DropLog(-6.0f, 3.0f);
    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 2; }, 15.0));
    // Long enough for the second log to settle on its slot, yet short of the half second after
    // which the helper would move on.
    World().RunFor(0.35);
    AIHelper& helper = Helper();
    const Wood* logs[] = {&first, &second};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const tl::Transform& log = logs[i]->GetTransform();
        EXPECT_EQ(log.GetParent(), helper.m_Parent.Get());
        EXPECT_NEAR(log.GetLocalScale().x, AIHelper::kCarriedScale, 1e-4f);
        // Log and slot are compared in local space, so it does not matter where the helper stands
        // or which way it faces.
        const tl::Vector3 slot = helper.m_Arrangements[i]->GetLocalPosition();
        EXPECT_NEAR(tl::Vector3::Distance(log.GetLocalPosition(), slot), 0.0f, 1e-3f);
        EXPECT_FALSE(logs[i]->AvailableForPickup());
    }
    // Carried logs have to leave the finder's list, or they could be chosen as targets again.
    EXPECT_TRUE(Finder().m_AvailableItems.empty());
    EXPECT_TRUE(Animated(helper, "Carry"));
    EXPECT_FLOAT_EQ(helper.GetAnimator()->GetLayerWeight(1), 1.0f);
}

// The first customer of a new game asks for 2: from a pile of 3 it gets the two picked last, and
// the helper keeps the first and waits again. The next customer takes that one; with nothing left
// the helper drops its carrying pose and idles.
TEST_F(AIHelperTest, ACustomerNeedingTwoGetsTheTwoPickedLastAndTheHelperKeepsTheFirst)
{
    BuildWithHelper();
    DropLog(-4.0f, 3.0f);
    DropLog(-6.0f, 3.0f);
    DropLog(-8.0f, 3.0f);
    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 3; }, 20.0));
    // A copy of the pile in the order of picking, taken before the serving because the helper's
    // own list shrinks as it hands logs over.
    const std::vector<tl::Ref<IStackableItem>> pile = Helper().m_StackWood;
    ASSERT_TRUE(RunUntil([&] { return State() == HelperState::MOVE_TO_STALL; }, 20.0));
    IACustomer* customer = Helper().GetAssignedCustomer();
    ASSERT_NE(customer, nullptr);
    ASSERT_EQ(customer->m_WoodRequired, 2);
    tl::Ref<IACustomer> first = customer;
    // Customers are pooled, so the next one may be the same object. The visit number tells its two
    // visits apart.
    const uint32_t firstVisit = customer->Visit();

    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 1; }, 20.0));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->m_WoodStackList.size(), 2u);
    // Logs leave from the end of the pile: of 0, 1 and 2 the customer receives 2 and then 1, and
    // the helper keeps 0.
    EXPECT_EQ(first->m_WoodStackList[0].Get(), pile[2].Get());
    EXPECT_EQ(first->m_WoodStackList[1].Get(), pile[1].Get());
    EXPECT_EQ(Helper().m_StackWood.front().Get(), pile[0].Get());
    EXPECT_EQ(State(), HelperState::WAITING_FOR_STALL);
    EXPECT_EQ(Helper().m_ArrangementCounter, 1);
    EXPECT_TRUE(Animated(Helper(), "Carry"));

    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 0; }, 30.0));
    IACustomer* second = Stall().GetFirstCustomer();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second != first.Get() || second->Visit() != firstVisit) << "another customer's visit";
    // The helper had one log left, so the second customer has 1 however many it asked for.
    EXPECT_EQ(second->m_WoodTaken, 1);
    EXPECT_EQ(State(), HelperState::IDLE);
    EXPECT_FALSE(Animated(Helper(), "Carry"));
    EXPECT_FLOAT_EQ(Helper().GetAnimator()->GetLayerWeight(1), 0.0f);
}

TEST_F(AIHelperTest, WithNoLooseWoodTheBubbleAsksAndHidesWhenTheHelperNextSetsOff)
{
    BuildWithHelper();
    // Passes the first choice at 0.5 s, which finds no log. The state stays idle, so the bubble
    // and the asking pose are what show that the helper has looked.
    World().RunFor(0.6);
    EXPECT_EQ(State(), HelperState::IDLE);
    EXPECT_TRUE(Helper().IsBubbleShown());
    EXPECT_TRUE(Animated(Helper(), "Ask"));

    DropLog(-6.0f, 2.0f);
    // Nothing prompts the helper here; it has to notice the new log by itself.
    ASSERT_TRUE(RunUntil([&] { return State() == HelperState::MOVE_TO_WOOD; }, 1.0));
    EXPECT_FALSE(Helper().IsBubbleShown());
    EXPECT_FALSE(Animated(Helper(), "Ask"));
}

TEST_F(AIHelperTest, ALogTakenByThePlayerOnTheWaySendsTheHelperIdleAndItChoosesAgainHalfASecondLater)
{
    BuildWithHelper();
    Wood& near = DropLog(-5.0f, 2.0f);
    Wood& far = DropLog(-11.0f, 2.0f);
    ASSERT_TRUE(RunUntil([&] { return State() == HelperState::MOVE_TO_WOOD; }, 1.0));
    ASSERT_EQ(Helper().GetTargetWood(), &near);
    // At 3.75 units a second this covers little more than 1 unit, so the helper is on its way but
    // has not reached the log.
    World().RunFor(0.3);

    // What the player's pick-up does to a log.
    near.CanBePicked = false;
    Finder().RemoveItemFromStash(near);
    World().Step();
    EXPECT_EQ(State(), HelperState::IDLE);
    EXPECT_EQ(Helper().GetTargetWood(), nullptr);
    // The agent has to stop, or the helper would slide on towards the missing log while idle. The
    // next walk has to release it again, as the last check shows.
    EXPECT_TRUE(Helper().m_AIAgent->IsStopped());
    EXPECT_EQ(Helper().CarriedCount(), 0);

    const int idle = FramesUntil(World(), [&] { return State() != HelperState::IDLE; });
    EXPECT_NEAR(idle, 30, 1);
    EXPECT_EQ(State(), HelperState::MOVE_TO_WOOD);
    EXPECT_EQ(Helper().GetTargetWood(), &far);
    EXPECT_FALSE(Helper().m_AIAgent->IsStopped());
}

// A customer that is gone (destroyed), already served (by the player) or back in its stall's pool
// (inactive, its request still set) when the helper arrives takes nothing: the helper keeps its
// logs, waits, and serves the next customer.
enum class Gone
{
    Destroyed,
    ServedByThePlayer,
    BackInThePool,
};

class CustomerGoneTest : public HelperYard, public ::testing::WithParamInterface<Gone>
{
};

TEST_P(CustomerGoneTest, TheHelperKeepsItsLogsAndServesTheNextCustomer)
{
    const Gone how = GetParam();
    BuildWithHelper();
    // Three logs, at x = -4, -6 and -8, fill the helper, so it stops collecting and sets off for
    // the customer.
    for (int i = 0; i < 3; ++i)
        DropLog(-4.0f - 2.0f * static_cast<float>(i), 3.0f);
    ASSERT_TRUE(RunUntil([&] { return State() == HelperState::MOVE_TO_STALL; }, 30.0));
    tl::Ref<IACustomer> first = Helper().GetAssignedCustomer();
    ASSERT_TRUE(first);
    const uint32_t firstVisit = first->Visit();
    // The three cases look different to the arriving helper. A destroyed customer leaves an empty
    // Ref, a pooled one still exists and still wants items but is inactive, and a served one wants
    // nothing more.
    if (how == Gone::Destroyed)
        tl::Destroy(first->GetGameObject());
    else if (how == Gone::BackInThePool)
        first->GetGameObject().SetActive(false);
    else
        while (first->RequiresMoreWood())
            first->TakeWoodFromPlayer(NewLog(), true);
    World().Step();

    ASSERT_TRUE(RunUntil([&] { return State() != HelperState::MOVE_TO_STALL; }, 10.0));
    // The count is still 3 when the helper gives up the walk, so no log was handed to the customer
    // that is gone.
    EXPECT_EQ(Helper().CarriedCount(), 3);
    EXPECT_EQ(State(), HelperState::WAITING_FOR_STALL);

    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() < 3; }, 30.0));
    IACustomer* next = Helper().GetAssignedCustomer();
    ASSERT_NE(next, nullptr);
    // The pool may give the same object again, so either another object or another visit number
    // counts as a new customer.
    EXPECT_TRUE(next != first.Get() || next->Visit() != firstVisit) << "another customer's visit";
    EXPECT_GT(next->m_WoodTaken, 0);
}

// The name function turns each case into part of the test's name; the last case leaves the switch
// and gets its name from the final return.
INSTANTIATE_TEST_SUITE_P(Customers, CustomerGoneTest,
                         ::testing::Values(Gone::Destroyed, Gone::ServedByThePlayer, Gone::BackInThePool),
                         [](const auto& test)
                         {
                             switch (test.param)
                             {
                             case Gone::Destroyed:
                                 return "Destroyed";
                             case Gone::ServedByThePlayer:
                                 return "ServedByThePlayer";
                             case Gone::BackInThePool:
                                 break;
                             }
                             return "BackInThePool";
                         });

// The surface goes while the helper walks (its path dropped), or before it sets off (its walk
// refused): neither is an arrival, and once the surface is back the helper walks on and picks the log
// up where it lies.
class NavigationRebuildTest : public HelperYard, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NavigationRebuildTest, ASurfaceGoneWhileTheHelperWalksIsNoArrival)
{
    const bool beforeSettingOff = GetParam();
    BuildWithHelper();
    tl::NavMeshSurface& surface = *World()->FindObjectOfType<tl::NavMeshSurface>();
    Wood* log = nullptr;
    if (beforeSettingOff)
    {
        // Removed before the log is dropped, so the very first walk is refused. The helper still
        // changes to MOVE_TO_WOOD, and the walk has to be tried again later.
        surface.RemoveData();
        log = &DropLog(-12.0f, -2.0f);
        ASSERT_TRUE(RunUntil([&] { return State() == HelperState::MOVE_TO_WOOD; }, 1.0));
    }
    else
    {
        log = &DropLog(-12.0f, -2.0f);
        ASSERT_TRUE(RunUntil([&] { return State() == HelperState::MOVE_TO_WOOD; }, 1.0));
        // Lets the walk get under way, so the removal drops a path already in use.
        World().RunFor(0.5);
        surface.RemoveData();
    }
    // Without a path there is no distance left to walk, which must not be taken for having
    // arrived: the helper keeps its state and picks up nothing.
    World().RunFor(0.5);
    EXPECT_EQ(State(), HelperState::MOVE_TO_WOOD);
    EXPECT_EQ(Helper().CarriedCount(), 0);

    surface.BuildNavMesh();
    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 1; }, 15.0));
    // The gap is measured on the ground from the place where the log was dropped, so a helper that
    // took the log without walking there would be found out.
    tl::Vector3 gap = Helper().GetTransform().GetPosition() - tl::Vector3{-12.0f, 0.0f, -2.0f};
    gap.y = 0.0f;
    EXPECT_LT(gap.Magnitude(), 1.0f) << "picked up from afar";
    EXPECT_EQ(Helper().m_StackWood.front().Get(), log);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, NavigationRebuildTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "BeforeSettingOff" : "WhileWalking"; });

// Carrying more than a capacity that fell, the helper goes to serve what it carries rather than
// standing idle with wood on the ground.
TEST_F(AIHelperTest, AHelperOverItsCapacityServesWhatItCarries)
{
    BuildWithHelper();
    // Four logs, so that two still lie on the ground when the helper carries two and it has
    // something to pick up if it wrongly goes on collecting.
    for (int i = 0; i < 4; ++i)
        DropLog(-4.0f - 2.0f * static_cast<float>(i), 3.0f);
    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 2; }, 20.0));
    // The capacity falls to 1 while 2 logs are carried. A helper counts as full above its capacity
    // as well as exactly at it, or 2 against 1 would leave it neither collecting nor serving.
    Helper().m_StartingCapacity = 0;
    Helper().UpdateMaxCapacity(HelperType::Helper_1);
    ASSERT_EQ(Helper().GetMaxCapacity(), 1);
    ASSERT_TRUE(Finder().IsWoodAvailable());
    // Just past the half second of idling that follows a pick-up.
    World().RunFor(0.55);
    EXPECT_EQ(State(), HelperState::WAITING_FOR_STALL);
    ASSERT_TRUE(RunUntil([&] { return Helper().CarriedCount() == 0; }, 30.0));
}

TEST_F(AIHelperTest, AHelperNotAssignedToItsStallNeverServesIt)
{
    BuildWithHelper();
    // A single log does not fill the helper, but with no more on the ground it goes to wait with
    // what it has.
    DropLog(-4.0f, 3.0f);
    World().Step();
    Helper().m_IsAssignedToStallHelper = false;
    IACustomer& customer = WaitingFront();
    ASSERT_TRUE(RunUntil([&] { return State() == HelperState::WAITING_FOR_STALL; }, 15.0));
    // An assigned helper would set off after 0.2 s; 10 s with a customer waiting in front of the
    // stall rule out a mere delay.
    World().RunFor(10.0);
    EXPECT_EQ(State(), HelperState::WAITING_FOR_STALL);
    EXPECT_EQ(Helper().CarriedCount(), 1);
    EXPECT_EQ(customer.m_WoodTaken, 0);
}

// Capacity is the starting capacity plus the slot's capacity level, never more than the head's
// slots; speed is the starting speed plus 0.75 per speed level. Another slot's upgrades change
// nothing.
struct UpgradeCase
{
    const char* name;
    HelperType stallType;
    Upgradable upgradable;
    HelperType eventType;
    int levels;
    int capacity;
    float speed;
};

class HelperUpgradeTest : public HelperYard, public ::testing::WithParamInterface<UpgradeCase>
{
};

TEST_P(HelperUpgradeTest, CapacityAndSpeedFollowTheHelpersOwnSlot)
{
    const UpgradeCase& row = GetParam();
    // The type is written as its enum name in quotes, the form in which the scene text takes it,
    // such as "Helper_2".
    BuildWithHelper(std::string(R"("m_HelperType": ")") + std::string(tl::EnumName(row.stallType)) + "\"");
    // The starting values are checked before any upgrade, so a row that expects 3 and 3.75
    // afterwards really shows that nothing changed.
    ASSERT_EQ(Helper().GetMaxCapacity(), 3);
    ASSERT_FLOAT_EQ(Helper().m_AIAgent->GetSpeed(), 3.75f);
    if (row.levels > 0)
        RaiseHelperLevel(row.upgradable, row.eventType, row.levels);
    EXPECT_EQ(Helper().GetMaxCapacity(), row.capacity);
    EXPECT_FLOAT_EQ(Helper().m_AIAgent->GetSpeed(), row.speed);
    // The warning about the slots has to appear in the row that reaches the limit of 10 and in no
    // other.
    EXPECT_EQ(World().LogContains("only 10 m_Arrangements", tl::LogLevel::Warning), row.capacity == 10);
}

// Two capacity levels give 3 + 2 = 5 and two speed levels 3.75 + 2 × 0.75 = 5.25. Twenty capacity
// levels would give 23, which the head's 10 slots cut down to 10.
INSTANTIATE_TEST_SUITE_P(
    Slots, HelperUpgradeTest,
    ::testing::Values(UpgradeCase{"Start", HelperType::Helper_1, Upgradable::HELPER_CAPACITY,
                                  HelperType::Helper_1, 0, 3, 3.75f},
                      UpgradeCase{"Capacity", HelperType::Helper_1, Upgradable::HELPER_CAPACITY,
                                  HelperType::Helper_1, 1, 4, 3.75f},
                      UpgradeCase{"Speed", HelperType::Helper_1, Upgradable::HELPER_SPEED,
                                  HelperType::Helper_1, 1, 3, 4.5f},
                      UpgradeCase{"SecondSlotCapacity", HelperType::Helper_2, Upgradable::HELPER_2_CAPACITY,
                                  HelperType::Helper_2, 2, 5, 3.75f},
                      UpgradeCase{"SecondSlotSpeed", HelperType::Helper_2, Upgradable::HELPER_2_SPEED,
                                  HelperType::Helper_2, 2, 3, 5.25f},
                      UpgradeCase{"OtherSlotCapacity", HelperType::Helper_1, Upgradable::HELPER_2_CAPACITY,
                                  HelperType::Helper_2, 1, 3, 3.75f},
                      UpgradeCase{"OtherSlotSpeed", HelperType::Helper_1, Upgradable::HELPER_4_SPEED,
                                  HelperType::Helper_4, 1, 3, 3.75f},
                      UpgradeCase{"BeyondTheSlots", HelperType::Helper_1, Upgradable::HELPER_CAPACITY,
                                  HelperType::Helper_1, 20, 10, 3.75f}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace tg::test
