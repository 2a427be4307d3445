/*
 * Runs a helper between loose logs, a convertor machine and its stall. Decide picks the next
 * errand from IDLE, OnUpdate watches for the arrival, and the state entered then calls back,
 * through ConvertorHelperState, into a method such as DropInConvertor or PickupFromConvertor.
 * Those methods change the state again themselves, so one change can nest inside another. The pile
 * and its slot counter are inherited from HelperWorker, and the pile has to hold one kind of item
 * because CarriesLogs looks at its front alone.
 */
#include "game/helpers/AIHelperConvertor.h"

#include "game/conversion/ConvertorMachine.h"
#include "game/helpers/ConvertorHelperState.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace tg
{

using CS = HelperStatesConvertor;

void AIHelperConvertor::AssignConvertorMachine(ConvertorMachine& convertorMachine)
{
    m_ConvertorMachine = &convertorMachine;
}

HelperStatesConvertor AIHelperConvertor::CurrentState() const
{
    return m_StateManager ? m_StateManager->GetCurrentHelperState() : CS::IDLE;
}

void AIHelperConvertor::ChangeState(HelperStatesConvertor state)
{
    if (m_StateManager)
        m_StateManager->ChangeState(state);
}

void AIHelperConvertor::OnStart()
{
    HelperWorker::OnStart();
    if (!m_StateManager)
        tl::Log::Error("AIHelperConvertor on ", GetGameObject().GetName(),
                       ": m_StateManager is not set; it stands still");
}

void AIHelperConvertor::OnUpdate()
{
    switch (CurrentState())
    {
    case CS::IDLE:
        if (TimerReached(kIdleSeconds))
            Decide();
        break;
    case CS::MOVE_TO_WOOD:
        if (Arrived())
            ChangeState(CS::PICKUP_WOOD);
        // Also right after every pick-up: the log just taken is no longer available.
        if (!m_TargetWood || !m_TargetWood->AvailableForPickup())
        {
            // A log that someone else took during the walk also ends here: the helper stops and
            // decides afresh after the idle time.
            m_TargetWood = nullptr;
            StopAIAgent();
            ChangeState(CS::IDLE);
        }
        break;
    case CS::WAITING_FOR_STALL:
        if (TimerReached(kWaitingSeconds))
            LookForCustomer();
        break;
    case CS::MOVE_TO_STALL:
        if (Arrived())
            ChangeState(CS::GIVE_TO_CUSTOMER);
        break;
    case CS::MOVE_TO_DROP:
        if (Arrived())
            ChangeState(CS::DROP_IN_CONVERTOR);
        break;
    case CS::MOVE_TO_PICKUP:
        if (Arrived())
            ChangeState(CS::PICKUP_FROM_CONVERTOR);
        break;
    case CS::MOVE_TO_IDLE:
        if (Arrived())
            ChangeState(CS::IDLE);
        break;
    case CS::PICKUP_WOOD:
    case CS::GIVE_TO_CUSTOMER:
    case CS::DROP_IN_CONVERTOR:
    case CS::PICKUP_FROM_CONVERTOR:
        break;
    }
}

// An empty pile, or a front item that is gone, counts as no logs; Decide therefore purges the pile
// before it asks.
bool AIHelperConvertor::CarriesLogs() const
{
    return !m_StackWood.empty() && m_StackWood.front() &&
           m_StackWood.front()->ItemType() == IStackableItemType::WOOD_LOG;
}

HelperStatesConvertor AIHelperConvertor::DeliverCarried() const
{
    return CarriesLogs() ? CS::MOVE_TO_DROP : CS::WAITING_FOR_STALL;
}

void AIHelperConvertor::Decide()
{
    DropGoneLogs();
    const int carried = CarriedCount();
    if (m_ConvertorMachine && m_ConvertorMachine->HasBottleAvailableForPickup())
    {
        // Products are fetched with an empty pile. With 2 logs the helper first goes to drop them,
        // with 2 products it waits for a customer, and with nothing it walks to the pickup point.
        ChangeState(carried > 0 ? DeliverCarried() : CS::MOVE_TO_PICKUP);
        return;
    }
    if (!m_WoodFinder || !m_WoodFinder->IsWoodAvailable())
    {
        if (carried > 0)
            ChangeState(DeliverCarried());
        // Comes after the state change because entering MOVE_TO_DROP hides the bubble.
        ShowBubble();
        return;
    }
    // Products go to the stall, never under a pile of logs; full (or over a capacity that fell),
    // what is carried is delivered instead of standing idle for ever.
    if ((carried > 0 && !CarriesLogs()) || carried >= m_MaxCapacity)
    {
        // At capacity 4, a pile of 4 logs goes to the machine, while a single product goes to the
        // stall although 3 places are free.
        ChangeState(DeliverCarried());
        return;
    }
    // Past the checks above, whatever is carried is logs. If the finder returns no log after all,
    // they go to the machine.
    if (IStackableItem* closest = m_WoodFinder->GetClosestItemFromStash(GetTransform()))
    {
        m_TargetWood = closest;
        ChangeState(CS::MOVE_TO_WOOD);
    }
    else if (carried > 0)
        ChangeState(CS::MOVE_TO_DROP);
}

void AIHelperConvertor::LookForCustomer()
{
    if (!m_IsAssignedToStallHelper)
        return;
    // Logs are the machine's, not a customer's: the next decision takes them there.
    if (CarriesLogs())
    {
        ChangeState(CS::IDLE);
        return;
    }
    // With false, the front customer need not stand at its queue point yet, so the helper sets off
    // earlier than the wood helper does.
    switch (LookForCustomerAtStall(false))
    {
    case CustomerLook::NothingCarried:
        ChangeState(CS::IDLE);
        break;
    case CustomerLook::Found:
        ChangeState(CS::MOVE_TO_STALL);
        break;
    case CustomerLook::NoCustomer:
        break;
    }
}

void AIHelperConvertor::PickUpTargetWood()
{
    if (!TakeTargetWood())
    {
        ChangeState(CS::IDLE);
        return;
    }
    // A full pile of logs does not stay in WAITING_FOR_STALL: LookForCustomer sends logs back to
    // IDLE, and Decide then takes them to the machine.
    ChangeState(CarriedCount() < m_MaxCapacity ? CS::IDLE : CS::WAITING_FOR_STALL);
}

void AIHelperConvertor::GiveToCustomer()
{
    ChangeState(HandOverToCustomer() == HandOverEnd::Waiting ? CS::WAITING_FOR_STALL : CS::IDLE);
}

// HandOverToCustomer calls this once for each item the customer takes.
void AIHelperConvertor::OnHandedOver()
{
    tl::Log::Debug("gAVE WOOD TO CUSTOMER");
}

// Without a machine no new walk begins; once the helper counts as arrived, DropInConvertor returns
// it to IDLE.
void AIHelperConvertor::MoveToDrop()
{
    if (!m_ConvertorMachine)
    {
        tl::Log::Error("AIHelperConvertor on ", GetGameObject().GetName(), ": no m_ConvertorMachine to walk to");
        return;
    }
    SetDestination(m_ConvertorMachine->GetHelperDropPoint());
}

void AIHelperConvertor::MoveToPickup()
{
    if (!m_ConvertorMachine)
    {
        tl::Log::Error("AIHelperConvertor on ", GetGameObject().GetName(), ": no m_ConvertorMachine to walk to");
        return;
    }
    SetDestination(m_ConvertorMachine->GetHelperPickupPoint());
}

// Works from the top of the pile down. With 5 logs and room for 3, three go in, two are discarded
// and the helper walks to the pickup point. With no room for logs but room for output, the whole
// pile is discarded. With neither, the pile is kept and the helper idles until Decide tries again.
void AIHelperConvertor::DropInConvertor()
{
    // The loop dereferences back(), so entries whose item is gone must be out before it starts and
    // again after each drop.
    DropGoneLogs();
    if (m_StackWood.empty() || !m_ConvertorMachine)
    {
        ChangeState(CS::IDLE);
        return;
    }
    ConvertorMachine& machine = *m_ConvertorMachine;
    if (machine.HasSpaceInDropZone())
    {
        while (machine.HasSpaceInDropZone() && !m_StackWood.empty())
        {
            IStackableItem& log = *m_StackWood.back();
            m_StackWood.pop_back();
            m_ArrangementCounter = std::max(m_ArrangementCounter - 1, 0);
            // The pile's flight would fight the machine's flight to its grid.
            tl::Tweens::Kill(log.GetTransform());
            machine.Helper_DropBottleInMachine(log);
            DropGoneLogs();
        }
        if (!m_StackWood.empty())
        {
            // IDLE lasts only for its entry action here; MOVE_TO_PICKUP below replaces it in the
            // same call.
            ChangeState(CS::IDLE);
            DiscardPile();
        }
        ChangeState(CS::MOVE_TO_PICKUP);
    }
    else if (machine.HasSPaceInPickupCapacity())
    {
        DiscardPile();
        ChangeState(CS::MOVE_TO_PICKUP);
    }
    else
        ChangeState(CS::IDLE);
}

void AIHelperConvertor::PickupFromConvertor()
{
    DropGoneLogs();
    // A helper that still carries something takes no products, which keeps logs and products out
    // of the same pile.
    if (m_StackWood.empty())
    {
        if (m_ConvertorMachine && m_ConvertorMachine->HasBottleAvailableForPickup())
        {
            while (CarriedCount() < m_MaxCapacity && m_ConvertorMachine->HasBottleAvailableForPickup())
            {
                IStackableItem* product = m_ConvertorMachine->Helper_GetFilledDrinkFromMachine();
                // The machine may report a product and still hand out none; what was piled up so
                // far is kept.
                if (product == nullptr)
                    break;
                product->PickedByHelper();
                PileOntoHead(*product);
            }
        }
        else
            ChangeState(CS::IDLE);
    }
    // Reached on every path, also after the change to IDLE above. A stall helper that took nothing
    // returns to IDLE when LookForCustomer finds the pile empty.
    ChangeState(CS::WAITING_FOR_STALL);
}

void AIHelperConvertor::DiscardPile()
{
    for (const tl::Ref<IStackableItem>& item : m_StackWood)
    {
        if (!item)
            continue;
        // A flight still running would go on moving the item after it is switched off.
        tl::Tweens::Kill(item->GetTransform());
        // Detached first, so the pooled item no longer hangs under the helper.
        item->GetTransform().SetParent(nullptr, true);
        item->GetGameObject().SetActive(false); // back to its pool
    }
    m_StackWood.clear();
    // The next item piled up starts at slot 0 again.
    m_ArrangementCounter = 0;
}

TL_REGISTER(AIHelperConvertor)
{
    type.Base<HelperWorker>()
        .Field("m_StateManager", &AIHelperConvertor::m_StateManager)
        .Field("m_ConvertorMachine", &AIHelperConvertor::m_ConvertorMachine);
}

} // namespace tg
