#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/ShapesPool.h"
#include "game/customers/IACustomer.h"
#include "game/helpers/AIHelperConvertor.h"
#include "game/helpers/ConvertorHelperState.h"
#include "game/player/IStackableItem.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "game/wood/WoodFinder.h"
#include "game/wood/WoodPoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/services/Preferences.h"
#include "platform/data/Reflection.h"
#include "tests/game/customers/CustomerYard.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tg::test
{
namespace
{

using CS = HelperStatesConvertor;

/// The customers' yard with a star stall that makes its convertor helper from the shipped template,
/// a convertor ("Convertor") at (−9, 0, −9) for it to work and a wood finder for its logs.
class ConvertorHelperYard : public CustomerYard
{
protected:
    void BuildYard()
    {
        const std::string stall =
            R"("m_RequestType": "STAR", "m_HasHelperAvailable": true, "m_IsConvertorMachineStall": true, )"
            R"("m_AIHelperConvertor": "template:ConvertorHelper", "m_ConvertorMachine": "@convertor", )"
            R"("m_AttachedWoodFinder": "@finder", "m_HelperType": "Helper_2")";
        const std::string convertor = R"({"id": "convertor", "template": "ConvertorMachine", "name": "Convertor", )"
                                      R"("transform": {"position": [-9, 0, -9]}})";
        Build(stall, R"({"id": "finder", "name": "Wood Finder", "components": [{"type": "WoodFinder"}]}, )"
                     R"({"id": "shapes", "template": "ShapesPool", "transform": {"position": [0, -20, 0]}}, )" +
                         convertor);
        World().Step(); // the stall starts and makes its helper
    }

    AIHelperConvertor& Helper()
    {
        AIHelperConvertor* helper = World()->FindObjectOfType<AIHelperConvertor>();
        EXPECT_NE(helper, nullptr) << "the stall made no convertor helper";
        return *helper;
    }
    CS State() { return Helper().m_StateManager->GetCurrentHelperState(); }
    ConvertorMachine& Convertor() { return *World()->Find("Convertor")->GetComponent<ConvertorMachine>(); }
    void DropLogs(int count, float x, float z)
    {
        WoodFinder& finder = *World()->Find("Wood Finder")->GetComponent<WoodFinder>();
        for (int i = 0; i < count; ++i)
        {
            Wood& log = NewLog();
            log.GetTransform().SetPosition({x + 0.4f * static_cast<float>(i), 0.2f, z});
            finder.m_AvailableItems.emplace_back(&log);
        }
    }
    int CarriedOf(IStackableItemType type)
    {
        return static_cast<int>(std::count_if(Helper().m_StackWood.begin(), Helper().m_StackWood.end(),
                                              [type](const tl::Ref<IStackableItem>& item)
                                              { return item && item->ItemType() == type; }));
    }
    /// Runs until the helper is in `state`, recording every state it is seen in once a frame.
    bool RunUntilState(CS state, double seconds, std::vector<CS>* seen = nullptr)
    {
        return RunUntil(
            [&]
            {
                if (seen != nullptr && (seen->empty() || seen->back() != State()))
                    seen->push_back(State());
                return State() == state;
            },
            seconds);
    }
};

// The stall makes its helper at its spawn point, bound to the stall, its finder and its machine,
// with the helper slot's levels: capacity 2 + 1 and speed 3 + 0.75 at level 1.
TEST_F(ConvertorHelperYard, TheStallMakesItsConvertorHelperBoundToItsFinderAndMachine)
{
    BuildYard();
    AIHelperConvertor& helper = Helper();
    EXPECT_EQ(World()->FindObjectsOfType<AIHelperConvertor>().size(), 1u);
    EXPECT_EQ(helper.GetCustomerStall(), &Stall());
    EXPECT_EQ(helper.m_WoodFinder.Get(), World()->Find("Wood Finder")->GetComponent<WoodFinder>());
    EXPECT_EQ(helper.GetAssignedConvertorMachine(), &Convertor());
    EXPECT_EQ(helper.m_HelperType, HelperType::Helper_2);
    EXPECT_EQ(helper.GetMaxCapacity(), 3);
    const tl::Vector3 spawn = Stall().m_HelperSpawnPoint->GetPosition();
    EXPECT_NEAR((helper.GetTransform().GetPosition() - spawn).Magnitude(), 0.0f, 0.2f);
}

// The whole round trip: the helper gathers logs, drops them into the convertor, takes the stars it
// makes and hands them to the star customer, who is served by the helper alone.
TEST_F(ConvertorHelperYard, LogsGoIntoTheMachineAndItsStarsToTheCustomer)
{
    BuildYard();
    std::vector<IStackableItemType> handed;
    const auto sold = IACustomer::OnWoodSoldEvent.Add(this, [&](IStackableItem& item)
                                                      { handed.push_back(item.ItemType()); });
    std::vector<IACustomer*> served;
    const auto paid = IACustomer::OnCustomerServedEvent.Add(this, [&](IACustomer& customer)
                                                            { served.push_back(&customer); });
    DropLogs(15, 4.0f, 8.0f);

    std::vector<CS> seen;
    ASSERT_TRUE(RunUntilState(CS::MOVE_TO_DROP, 30.0, &seen));
    EXPECT_EQ(CarriedOf(IStackableItemType::WOOD_LOG), 3);
    EXPECT_NE(std::find(seen.begin(), seen.end(), CS::MOVE_TO_WOOD), seen.end());

    const std::vector<tl::Ref<IStackableItem>> pile(Helper().m_StackWood.begin(), Helper().m_StackWood.end());
    ASSERT_TRUE(RunUntilState(CS::MOVE_TO_PICKUP, 30.0, &seen));
    EXPECT_EQ(Helper().CarriedCount(), 0);
    const auto& grid = Convertor().m_WaitingForRefillList;
    for (const tl::Ref<IStackableItem>& log : pile)
        EXPECT_TRUE(std::find(grid.begin(), grid.end(), log) != grid.end() || log.Get() == Convertor().GetActiveBottle() ||
                    !log->GetGameObject().ActiveSelf())
            << "a log the helper carried is neither on the drop grid nor in the works";

    const bool servedByHelper = RunUntil(
        [&]
        {
            if (seen.back() != State())
                seen.push_back(State());
            return !served.empty();
        },
        240.0);
    IACustomer::OnWoodSoldEvent.Remove(sold);
    IACustomer::OnCustomerServedEvent.Remove(paid);
    ASSERT_TRUE(servedByHelper) << "no customer was served by the helper";
    ASSERT_FALSE(handed.empty());
    EXPECT_TRUE(std::all_of(handed.begin(), handed.end(),
                            [](IStackableItemType type) { return type == IStackableItemType::SHAPE_STAR; }))
        << "the helper handed over something other than the machine's stars";
    for (CS walk : {CS::MOVE_TO_WOOD, CS::MOVE_TO_DROP, CS::MOVE_TO_PICKUP, CS::MOVE_TO_STALL})
        EXPECT_NE(std::find(seen.begin(), seen.end(), walk), seen.end()) << tl::EnumName(walk);
    EXPECT_TRUE(World().LogContains("gAVE WOOD TO CUSTOMER", tl::LogLevel::Debug));
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

// Finished stars waiting at the machine come first: an empty helper walks to the pickup position
// instead of to the logs, and takes the stars up to its capacity.
TEST_F(ConvertorHelperYard, WaitingStarsComeBeforeLogs)
{
    BuildYard();
    DropLogs(3, 4.0f, 8.0f);
    for (int i = 0; i < 5; ++i)
    {
        IStackableItem* star = World()->FindObjectOfType<ShapesPool>()->GetItemFromPool(IStackableItemType::SHAPE_STAR);
        ASSERT_NE(star, nullptr);
        Convertor().m_WaitingForPickupList.emplace_back(star);
    }
    std::vector<CS> seen;
    ASSERT_TRUE(RunUntilState(CS::WAITING_FOR_STALL, 30.0, &seen));
    EXPECT_EQ(std::find(seen.begin(), seen.end(), CS::MOVE_TO_WOOD), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), CS::MOVE_TO_PICKUP), seen.end());
    EXPECT_EQ(CarriedOf(IStackableItemType::SHAPE_STAR), 3);
    EXPECT_EQ(Convertor().m_WaitingForPickupList.size(), 2u);
}

/// A helper carrying 4 logs at a convertor whose drop grid holds 3.
class DropRoomTest : public ConvertorHelperYard
{
protected:
    /// `alreadyIn` logs lie on the drop grid, held back from work; `pickupRoom` 0 stops the machine.
    void Arrive(int alreadyIn, int pickupRoom)
    {
        BuildYard();
        // The machine sets its grids' capacities as it starts.
        Convertor().m_MaxDropCapacity = 3;
        Convertor().m_MaxPickupCapacity = pickupRoom;
        AIHelperConvertor& helper = Helper();
        helper.m_StartingCapacity = 3; // + level 1: carries 4
        helper.UpdateMaxCapacity(helper.m_HelperType);
        ASSERT_EQ(helper.GetMaxCapacity(), 4);
        for (int i = 0; i < alreadyIn; ++i)
            Convertor().m_WaitingForRefillList.emplace_back(&NewLog());
        Convertor().m_StartFilling = alreadyIn > 0;
        DropLogs(4, 4.0f, 8.0f);
        ASSERT_TRUE(RunUntilState(CS::MOVE_TO_DROP, 30.0));
        pile.assign(helper.m_StackWood.begin(), helper.m_StackWood.end());
        ASSERT_EQ(pile.size(), 4u);
    }
    int Discarded()
    {
        return static_cast<int>(std::count_if(pile.begin(), pile.end(), [](const tl::Ref<IStackableItem>& log)
                                              { return log && !log->GetGameObject().ActiveSelf(); }));
    }
    bool AtDropPosition()
    {
        tl::Vector3 gap = Convertor().GetHelperDropPoint() - Helper().GetTransform().GetPosition();
        gap.y = 0.0f;
        return gap.Magnitude() < 1.0f;
    }

    std::vector<tl::Ref<IStackableItem>> pile;
};

// Room for 3 of the 4: three go in, the fourth is discarded and the helper walks to the pickup.
TEST_F(DropRoomTest, WhatDoesNotFitIsDiscardedAndTheHelperWalksToThePickup)
{
    Arrive(0, 0);
    ASSERT_TRUE(RunUntilState(CS::MOVE_TO_PICKUP, 30.0));
    EXPECT_EQ(Convertor().m_WaitingForRefillList.size(), 3u);
    EXPECT_EQ(Helper().CarriedCount(), 0);
    EXPECT_EQ(Discarded(), 1);
    EXPECT_EQ(Helper().m_ArrangementCounter, 0);

    // Nothing waits at the pickup (the machine has no room to work): idle, waiting, idle 0.2 s later.
    ASSERT_TRUE(RunUntilState(CS::WAITING_FOR_STALL, 30.0));
    EXPECT_EQ(Helper().CarriedCount(), 0);
    int frames = 0;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            ++frames;
            return State() == CS::IDLE;
        },
        1.0));
    EXPECT_NEAR(static_cast<double>(frames - 1) * World().FrameDt(), 0.2, World().FrameDt() * 1.5);
}

// A full drop grid and room in the output: the whole pile is discarded.
TEST_F(DropRoomTest, AFullDropGridWithRoomInTheOutputDiscardsThePile)
{
    Arrive(3, 20);
    ASSERT_TRUE(RunUntilState(CS::MOVE_TO_PICKUP, 30.0));
    EXPECT_EQ(Convertor().m_WaitingForRefillList.size(), 3u);
    EXPECT_EQ(Helper().CarriedCount(), 0);
    EXPECT_EQ(Discarded(), 4);
}

// Both grids full: the helper keeps its logs and keeps coming back to the drop position.
TEST_F(DropRoomTest, BothGridsFullKeepsThePile)
{
    Arrive(3, 0);
    ASSERT_TRUE(RunUntil([&] { return AtDropPosition() && State() != CS::MOVE_TO_DROP; }, 30.0));
    bool wentOn = false;
    RunUntil(
        [&]
        {
            wentOn = wentOn || State() == CS::MOVE_TO_PICKUP;
            return false;
        },
        3.0);
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(Helper().CarriedCount(), 4);
    EXPECT_EQ(Discarded(), 0);
    EXPECT_EQ(Convertor().m_WaitingForRefillList.size(), 3u);
}

// The shipped first level: the plank block's star stall makes the convertor helper of the star
// convertor beside it, fetching the chainsaw mountain's loose wood.
class ShippedConvertorHelperTest : public GameTest
{
};

TEST_F(ShippedConvertorHelperTest, ThePlankBlocksStarStallWorksTheStarConvertor)
{
    Launch({false, ShippedContentFolder()});
    for (const char* block : {"FarmMap", "ConvertorMachine_PlankMap"})
        Prefs().SetInt(block, 1);
    LoadLevel(1);
    World().Step();

    const tl::Ref<AIHelperConvertor> helper = World()->FindObjectOfType<AIHelperConvertor>();
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetCustomerStall(), World()->Find("Star Stall")->GetComponent<CustomerStall>());
    EXPECT_EQ(helper->GetAssignedConvertorMachine(), World()->Find("Star Convertor")->GetComponent<ConvertorMachine>());
    EXPECT_EQ(helper->m_WoodFinder.Get(), World()->FindObjectOfType<ChopMachineController>()->GetAssignedWoodFinder());
    EXPECT_TRUE(helper->m_AIAgent->IsOnNavMesh());

    World()->Find("Mountain")->GetComponent<MountainBase>()->m_AllWoodPoints.front()->OnWoodChopped();
    bool picked = false;
    for (int frame = 0; frame < 60 * 30 && !picked && helper; ++frame)
    {
        World().Step();
        picked = helper->CarriedCount() > 0;
    }
    EXPECT_TRUE(picked) << "the convertor helper never reached the mountain's log";
    EXPECT_FALSE(World().LogContains("", tl::LogLevel::Error));
}

} // namespace
} // namespace tg::test
