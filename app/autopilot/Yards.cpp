/*
 * Takes snapshots of what customers want and what the machines hold, for goals to weigh against
 * the player's stack. Market::Read folds the stalls into one offer for each pair of item type and
 * paint, while FindYards joins each drop zone to a pickup zone of the same machine and counts the
 * items at both ends. OutputWanted brings the two together: a yard's product is wanted while
 * customers are owed more of it than the stack carries. The counts are those of the moment of
 * reading and do not follow the world afterwards.
 */
#include "app/autopilot/Yards.h"

#include "game/conversion/ConvertorCustomerStall.h"
#include "game/conversion/ConvertorDropZone.h"
#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/ConvertorPickupZone.h"
#include "game/conversion/PaintDropZone.h"
#include "game/conversion/PaintPickZone.h"
#include "game/conversion/PaintPoolMachine.h"
#include "game/customers/CustomerRequestHandler.h"
#include "game/customers/CustomerStall.h"
#include "game/customers/IACustomer.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/ShapesWood.h"
#include "platform/core/World.h"

#include <algorithm>
#include <array>

namespace tl::autopilot
{
namespace
{

using tg::IStackableItemType;

/// Coins per item `stall` pays, its multiplier included; 0 without a request table.
float PricePerItem(const tg::CustomerQueueStall& stall)
{
    const tg::CustomerRequestHandler* requests = stall.m_CustomerRequestHandler.Get();
    return requests != nullptr
               ? static_cast<float>(requests->GetMoneyValueForRequest(stall.m_RequestType) * stall.GetMoneyMultiplier())
               : 0.0f;
}

// Each customer's debt is cut off at 0, so one who took too many does not cancel another's.
// Wanting 3 with 1 taken and wanting 2 with 3 taken gives 2, not 1. Inactive customers are left
// out.
int StillWanted(const tg::CustomerQueueStall& stall)
{
    int owed = 0;
    for (const Ref<tg::IACustomer>& customer : stall.m_CustomersInQueue)
        if (customer && customer->GetGameObject().ActiveInHierarchy())
            owed += std::max(0, customer->m_WoodRequired - customer->m_WoodTaken);
    return owed;
}

// Empty references may sit in these lists, so the size alone would count too many.
int Live(const std::vector<Ref<tg::IStackableItem>>& items)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto& item) { return bool(item); }));
}

/// Items on the drop grid and the one in the machine's work.
template <class Machine>
int InWork(const Machine& machine)
{
    return Live(machine.m_WaitingForRefillList) + (machine.GetActiveBottle() != nullptr ? 1 : 0);
}

// One template serves both machine types because they share these member names. The zones, the
// item types and any inputs the machine has already taken are left to the caller.
template <class Machine>
void Fill(Yard& yard, const Machine& machine)
{
    yard.dropped = InWork(machine);
    yard.ready = Live(machine.m_WaitingForPickupList);
    yard.dropRoom = machine.HasSpaceInDropZone();
}

} // namespace

Market Market::Read(World& world)
{
    Market market;
    for (const tg::CustomerStall* stall : world.FindObjectsOfType<tg::CustomerStall>())
    {
        const tg::CustomerRequestHandler* requests = stall->m_CustomerRequestHandler.Get();
        // A request with no config is skipped before its item type is asked for, so it adds no
        // offer.
        if (requests == nullptr || requests->FindConfig(stall->m_RequestType) == nullptr)
            continue;
        Offer& offer = market.OfferFor(requests->GetItemTypeRequested(stall->m_RequestType),
                                       tg::CustomerRequestHandler::IsPaintedRequest(stall->m_RequestType));
        // The best price is kept but the demand is summed: stalls paying 4 and 6 for the same
        // item, owed 3 and 2, become one offer at 6 with 5 owed.
        offer.price = std::max(offer.price, PricePerItem(*stall));
        offer.owed += StillWanted(*stall);
    }
    return market;
}

Market::Offer& Market::OfferFor(IStackableItemType type, bool painted)
{
    for (Offer& offer : m_Offers)
        if (offer.type == type && offer.painted == painted)
            return offer;
    // A new pair starts at price 0 and 0 owed, so Read can apply its maximum and its sum without a
    // special first case.
    return m_Offers.emplace_back(Offer{type, painted, 0.0f, 0});
}

float Market::Price(IStackableItemType type, bool painted) const
{
    for (const Offer& offer : m_Offers)
        if (offer.type == type && offer.painted == painted)
            return offer.price;
    // An item no stall asks for is worth 0, the same answer as for a stall that pays nothing.
    return 0.0f;
}

int Market::Owed(IStackableItemType type, bool painted) const
{
    for (const Offer& offer : m_Offers)
        if (offer.type == type && offer.painted == painted)
            return offer.owed;
    return 0;
}

bool Unpainted(const tg::IStackableItem& item)
{
    const auto* shape = dynamic_cast<const tg::ShapesWood*>(&item);
    // False for anything that is not a shape, so a log is not "unpainted" here; callers must not
    // read false as painted.
    return shape != nullptr && !shape->HasBeenPaintedRed;
}

bool Satisfies(const tg::IStackableItem& item, IStackableItemType type, bool painted)
{
    // Paint matters one way only: a request without paint also accepts a painted shape of its
    // type.
    if (item.ItemType() != type)
        return false;
    // A painted request skips shapes with no paint; anything else of its type will do.
    return !painted || dynamic_cast<const tg::ShapesWood*>(&item) == nullptr || !Unpainted(item);
}

int Carried(const tg::PlayerStackManager* stack, IStackableItemType type, bool painted)
{
    if (stack == nullptr)
        return 0;
    int count = 0;
    // With `painted` false this counts every item of the type, painted shapes included.
    for (const Ref<tg::IStackableItem>& item : stack->m_ActiveStackList)
        count += item && Satisfies(*item, type, painted) ? 1 : 0;
    return count;
}

bool Yard::Takes(const tg::IStackableItem& item) const
{
    // A paint pool accepts everything but raw logs, while a convertor accepts just the one type it
    // works on.
    return paints ? item.ItemType() != IStackableItemType::WOOD_LOG : item.ItemType() == input;
}

IStackableItemType Yard::OutputOf(const tg::IStackableItem& item) const
{
    // Painting keeps the shape, so a pool gives back the type it was fed and its `output` field is
    // not consulted.
    return paints ? item.ItemType() : output;
}

std::vector<Yard> FindYards(World& world)
{
    std::vector<Yard> yards;
    // Inactive zones are not found: a yard on land not bought yet is left out.
    for (tg::ConvertorDropZone* drop : world.FindObjectsOfType<tg::ConvertorDropZone>())
    {
        const tg::ConvertorMachine* machine = drop->m_ConvertorMachine.Get();
        if (machine == nullptr)
            continue;
        // The shared machine is what ties the two zones together. A drop zone without a matching
        // pickup zone gives no yard, and the break keeps it to one yard when several match.
        for (tg::ConvertorPickupZone* pickup : world.FindObjectsOfType<tg::ConvertorPickupZone>())
        {
            if (pickup->m_RefillStationManager.Get() != machine)
                continue;
            Yard& yard = yards.emplace_back();
            yard.drop = drop;
            yard.pickup = pickup;
            yard.input = machine->GetItemRequired();
            yard.output = machine->GetItemProduced();
            // At least 1, so a machine set to 0 still counts as using an input for each item.
            yard.inputsPerOutput = std::max(1, machine->m_WoodRequiredToMake);
            Fill(yard, *machine);
            // Inputs the machine has already taken in count as dropped too: 4 on the grid, 1 in
            // work and 2 taken make 7.
            yard.dropped += machine->m_WoodTaken;
            break;
        }
    }
    for (tg::PaintDropZone* drop : world.FindObjectsOfType<tg::PaintDropZone>())
    {
        const tg::PaintPoolMachine* machine = drop->m_PaintPoolMachine.Get();
        if (machine == nullptr)
            continue;
        for (tg::PaintPickZone* pickup : world.FindObjectsOfType<tg::PaintPickZone>())
        {
            if (pickup->m_PaintPoolMachine.Get() != machine)
                continue;
            Yard& yard = yards.emplace_back();
            yard.drop = drop;
            yard.pickup = pickup;
            // `input` and `output` are left unset because a pool has no fixed types; Takes and
            // OutputOf look at `paints` first.
            yard.paints = true;
            Fill(yard, *machine);
            break;
        }
    }
    return yards;
}

void CountWatch::Reset(int count, double time)
{
    m_Count = count;
    m_Since = time;
}

bool CountWatch::Settled(int count, double time, double seconds)
{
    // Any change, up or down, restarts the wait. A count that holds at 4 from time 10 with
    // `seconds` at 2 is not settled at 12 exactly, only after it.
    if (count != m_Count)
        Reset(count, time);
    return time - m_Since > seconds;
}

const char* YardName(const Yard& yard)
{
    return yard.paints ? "paint pool" : "convertor";
}

bool AnyPaintPool(const std::vector<Yard>& yards)
{
    return std::any_of(yards.begin(), yards.end(), [](const Yard& yard) { return yard.paints; });
}

bool OutputWanted(const Market& market, const Yard& yard, const tg::PlayerStackManager* stack, bool paintPool)
{
    // With a pool about, painted orders count as demand for the plain shape, since it can be
    // painted next. With 2 plain and 3 painted owed and 4 carried, the answer is yes with a pool
    // (5 > 4) and no without one (2 > 4).
    if (!yard.paints)
        return market.Owed(yard.output, false) + (paintPool ? market.Owed(yard.output, true) : 0) >
               Carried(stack, yard.output, false);
    constexpr std::array kShapes{IStackableItemType::SHAPE_STAR, IStackableItemType::SHAPE_TREE,
                                 IStackableItemType::SHAPE_SWORD, IStackableItemType::SHAPE_BASEBAT,
                                 IStackableItemType::SHAPE_BOTTLE};
    // One shape with painted demand beyond the painted ones carried is enough. Shapes are compared
    // one by one, so a surplus of stars does not cover missing trees.
    return std::any_of(kShapes.begin(), kShapes.end(), [&](IStackableItemType shape)
                       { return market.Owed(shape, true) > Carried(stack, shape, true); });
}

float WorkshopPricePerLog(const tg::ConvertorCustomerStall& workshop)
{
    const tg::CustomerRequestHandler* requests = workshop.m_CustomerRequestHandler.Get();
    // A price of 0 keeps a stall without a usable request from beating the raw log price in
    // WorkshopGoal::Choose.
    if (requests == nullptr || requests->FindConfig(workshop.m_RequestType) == nullptr)
        return 0.0f;
    // An item paying 30 and made of 5 logs is worth 6 per log; the lower limit of 1 avoids
    // dividing by zero.
    return PricePerItem(workshop) / static_cast<float>(std::max(1, workshop.m_ConversionWoodRequired));
}

} // namespace tl::autopilot
