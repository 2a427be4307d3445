/*
 * Drives one customer from state to state. A stall hands over the request and the points;
 * ChangeState then runs the entry action of each new state, which may start a walk, pay or leave,
 * and OnUpdate moves on once the agent has arrived. The wait in the queue ends differently:
 * TakeWoodFromPlayer ends it with the last item. Leaving finishes in removal or, for a pooled
 * customer, in a reset that the next InitialiseCustomer relies on.
 */
#include "game/customers/IACustomer.h"

#include "game/customers/CashCounter.h"
#include "game/customers/ICustomerStall.h"
#include "game/monetisation/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace tg
{

namespace
{
constexpr const char* kRun = "Run";
constexpr const char* kCarry = "Carry";
constexpr int kArmsLayer = 1;
} // namespace

// m_WoodTaken and the pile are not cleared here: a new copy starts with none and ResetForNextVisit
// empties a pooled one. Three items at 10 coins make m_CashToPay 30, before the VIP coins and the
// multiplier that DropMoney applies.
void IACustomer::InitialiseCustomer(RequestType requestType, const std::string& icon, int woodCount,
                                    int moneyValue, IStackableItemType itemType, bool paintCheckStatus,
                                    ICustomerStall& customerStall)
{
    ++m_Visit;
    m_AssginedCustomerStall = &customerStall;
    m_CustomerRequestType = requestType;
    if (m_BlobIconImage)
        m_BlobIconImage->SetSprite(icon);
    m_WoodRequired = woodCount;
    ReservePile(woodCount);
    m_CashToPay = woodCount * moneyValue;
    m_ItemTypeRequested = itemType;
    m_CheckForPaint = paintCheckStatus;
    ShowMissing();
}

void IACustomer::AssignWaitingPoint(tl::Transform& waitingPoint)
{
    // Stored before the state change, because entering MOVE_TO_WAITING_QUEUE reads it at once.
    m_WaitingPoint = &waitingPoint;
    if (m_CurrentCustomerState != CustomerStates::MOVE_TO_WAITING_QUEUE)
        ChangeState(CustomerStates::MOVE_TO_WAITING_QUEUE);
}

void IACustomer::AssignCashCounter(CashCounter& cashCounter)
{
    m_CashCounter = &cashCounter;
}

void IACustomer::ChangeState(CustomerStates newState)
{
    if (newState == m_CurrentCustomerState)
        return;
    // Set before the entry action, which may change the state again: DROP_MONEY moves on to
    // RETURN_TO_EXIT inside its own EnterState.
    m_CurrentCustomerState = newState;
    EnterState();
}

void IACustomer::EnterState()
{
    switch (m_CurrentCustomerState)
    {
    case CustomerStates::IDLE:
    case CustomerStates::WAITING:
        RunOff();
        break;
    case CustomerStates::MOVE_TO_WAITING_QUEUE:
        MoveToPoint(m_WaitingPoint.Get());
        RunOn();
        break;
    case CustomerStates::PICKUP_WOOD:
        break;
    case CustomerStates::MOVE_TO_COUNTER:
        RunOn();
        MoveToPoint(m_CashCounter ? m_CashCounter->GetCustomerPosition() : nullptr);
        break;
    case CustomerStates::DROP_MONEY:
        DropMoney();
        break;
    case CustomerStates::RETURN_TO_EXIT:
        RunOn();
        MoveToPoint(m_ExitPoint.Get());
        break;
    case CustomerStates::EXIT:
        LeaveWorld();
        break;
    }
}

void IACustomer::DropMoney()
{
    RunOff();
    // Leaving comes before the payment checks, so a customer with no stall or counter is still
    // sent to the exit.
    ChangeState(CustomerStates::RETURN_TO_EXIT);
    if (!m_AssginedCustomerStall || !m_CashCounter)
    {
        tl::Log::Error("IACustomer ", GetGameObject().GetName(), ": no ",
                       m_CashCounter ? "stall" : "cash counter", " to pay ", m_CashToPay, " coins at");
        return;
    }
    // A request worth 30 coins with 5 VIP coins and a multiplier of 2 pays 70: the VIP coins are
    // multiplied too.
    m_CashToPay = (m_CashToPay + m_VIPCashValue) * m_AssginedCustomerStall->GetMoneyMultiplier();
    m_CashCounter->SpawnCoinsOnCounter(m_CashToPay, GetTransform().GetPosition());
}

void IACustomer::LeaveWorld()
{
    // The items are detached and deactivated one by one, so they do not stay children of a
    // customer that is removed or used again. Entries whose item is gone are skipped.
    for (const tl::Ref<IStackableItem>& item : m_WoodStackList)
    {
        if (!item)
            continue;
        item->GetTransform().SetParent(nullptr, true);
        item->GetGameObject().SetActive(false);
    }
    if (!m_ReturnsToPool)
    {
        tl::Destroy(GetGameObject());
        return;
    }
    ResetForNextVisit();
    GetGameObject().SetActive(false);
}

void IACustomer::ResetForNextVisit()
{
    // Clearing keeps the vector's capacity, so the room made by ReservePile serves later visits
    // too.
    m_WoodStackList.clear();
    m_WoodRequired = 0;
    m_WoodTaken = 0;
    m_CashToPay = 0;
    m_ArrangementCounter = 0;
    // Assigned directly, without an entry action; the animator is reset below. Being IDLE lets the
    // next AssignWaitingPoint start a walk.
    m_CurrentCustomerState = CustomerStates::IDLE;
    m_WaitingPoint = nullptr;
    m_AssginedCustomerStall = nullptr;
    if (m_CashBlobHolder)
        m_CashBlobHolder->SetActive(true);
    if (m_Animator)
    {
        m_Animator->SetBool(kRun, false);
        m_Animator->SetBool(kCarry, false);
        m_Animator->SetLayerWeight(kArmsLayer, 0.0f);
    }
    if (m_AIAgent)
        m_AIAgent->ResetPath();
}

void IACustomer::MoveToPoint(const tl::Transform* point)
{
    if (point == nullptr || !m_AIAgent)
    {
        tl::Log::Error("IACustomer ", GetGameObject().GetName(), ": no ", m_AIAgent ? "point" : "agent",
                       " to walk to in state ", static_cast<int>(m_CurrentCustomerState));
        return;
    }
    if (m_AIAgent->IsStopped())
        m_AIAgent->SetStopped(false);
    m_AIAgent->SetDestination(point->GetPosition());
}

bool IACustomer::IsAgentMoving() const
{
    // Without an agent this is false, so OnUpdate treats the walk as finished and the customer
    // goes on to the next state instead of getting stuck.
    return m_AIAgent && !m_AIAgent->HasArrived();
}

void IACustomer::RunOn()
{
    if (m_Animator && !m_Animator->GetBool(kRun))
        m_Animator->SetBool(kRun, true);
}

void IACustomer::RunOff()
{
    if (m_Animator && m_Animator->GetBool(kRun))
        m_Animator->SetBool(kRun, false);
}

void IACustomer::HandsOut()
{
    // The flag is set with the first item and stays until ResetForNextVisit, so later items change
    // nothing.
    if (m_Animator && !m_Animator->GetBool(kCarry))
    {
        m_Animator->SetBool(kCarry, true);
        m_Animator->SetLayerWeight(kArmsLayer, 1.0f);
    }
}

void IACustomer::ShowMissing()
{
    if (m_WoodRequestedNumberText)
        m_WoodRequestedNumberText->SetText(std::to_string(m_WoodRequired - m_WoodTaken));
}

void IACustomer::TakeWoodFromPlayer(IStackableItem& item, bool isFromPlayer)
{
    if (m_WoodTaken >= m_WoodRequired)
        return;
    HandsOut();
    // However it came (a stack, a helper's head, a yard's output), an item on a pile is nobody's to
    // pick up: a wood finder still counting it down after its fall must not list it.
    item.PickedByHelper();
    m_WoodStackList.emplace_back(&item);
    ++m_WoodTaken;
    ShowMissing();
    FlyToPile(item);
    OnWoodSoldEvent.Raise(item);
    if (m_WoodTaken < m_WoodRequired)
        return;
    if (m_CashBlobHolder)
        m_CashBlobHolder->SetActive(false);
    // Raised before the state change, so a cash counter assigned by a listener is in place when
    // MOVE_TO_COUNTER looks for it.
    OnCustomerServedEvent.Raise(*this);
    ChangeState(CustomerStates::MOVE_TO_COUNTER);
    if (isFromPlayer && AdsManager::Instance)
        AdsManager::Instance->ShowInterstitialAd();
}

tl::Vector3 IACustomer::PilePoint() const
{
    if (m_WoodStackArrangements.empty())
        return {};
    const size_t last = m_WoodStackArrangements.size() - 1;
    // With three points the fourth item, at counter 3, is held to index 2; a negative counter
    // gives index 0.
    const tl::Ref<tl::Transform>& point =
        m_WoodStackArrangements[std::min(static_cast<size_t>(std::max(m_ArrangementCounter, 0)), last)];
    return point ? point->GetLocalPosition() : tl::Vector3{};
}

void IACustomer::ReservePile(int items)
{
    // Takes the larger of the request and the number of pile points: with 3 points, 5 items
    // reserve 5 and 2 items reserve 3.
    const size_t largest = std::max(static_cast<size_t>(std::max(items, 0)), m_WoodStackArrangements.size());
    if (m_WoodStackList.capacity() < largest)
        m_WoodStackList.reserve(largest);
    // The pile's items become children of the pile's parent.
    tl::Transform& parent = m_Parent ? *m_Parent : GetTransform();
    // The children already under the parent are added, because the items come on top of them.
    parent.ReserveChildren(static_cast<size_t>(parent.GetChildCount()) + largest);
}

void IACustomer::FlyToPile(IStackableItem& item)
{
    tl::Transform& carried = item.GetTransform();
    carried.SetParent(m_Parent ? m_Parent.Get() : &GetTransform(), true);
    tl::ArcFlight flight;
    flight.peak = carried.GetPosition().y + kPileRise;
    flight.moveSeconds = kPileMoveSeconds;
    flight.riseSeconds = kPileRiseSeconds;
    flight.settleSeconds = kPileRiseSeconds;
    flight.local = true;
    tl::Tweens::Arc(carried, PilePoint(), flight);
    // Advanced only after PilePoint has read it, so the first item lands on point 0.
    ++m_ArrangementCounter;
}

CustomerStates IACustomer::ArrivalTarget() const
{
    switch (m_CurrentCustomerState)
    {
    case CustomerStates::MOVE_TO_WAITING_QUEUE:
        return CustomerStates::WAITING;
    case CustomerStates::MOVE_TO_COUNTER:
        return CustomerStates::DROP_MONEY;
    case CustomerStates::RETURN_TO_EXIT:
        return CustomerStates::EXIT;
    default:
        return m_CurrentCustomerState;
    }
}

void IACustomer::OnUpdate()
{
    const CustomerStates target = ArrivalTarget();
    // States that arriving does not end map to themselves, so the customer stays in them however
    // long the agent stands still.
    if (target != m_CurrentCustomerState && !IsAgentMoving())
        ChangeState(target);
}

void IACustomer::OnLateUpdate()
{
    if (m_CurrentCustomerState != CustomerStates::MOVE_TO_WAITING_QUEUE)
        return;
    // Follows the agent during the walk to the queue; the other walks set the run flag once, in
    // EnterState.
    if (IsAgentMoving())
        RunOn();
    else
        RunOff();
}

TL_REGISTER(IACustomer)
{
    type.Base<tl::Behaviour>()
        .Field("m_AIAgent", &IACustomer::m_AIAgent)
        .Field("m_Animator", &IACustomer::m_Animator)
        .Field("m_CashBlobHolder", &IACustomer::m_CashBlobHolder)
        .Field("m_WoodRequestedNumberText", &IACustomer::m_WoodRequestedNumberText)
        .Field("m_Parent", &IACustomer::m_Parent)
        .Field("m_BlobIconImage", &IACustomer::m_BlobIconImage)
        .Field("m_SDWaitPoint", &IACustomer::m_SDWaitPoint)
        .Field("m_SDNormal", &IACustomer::m_SDNormal)
        .Field("m_SDExit", &IACustomer::m_SDExit)
        .Field("m_SpeedNormal", &IACustomer::m_SpeedNormal)
        .Field("m_VIPCashValue", &IACustomer::m_VIPCashValue)
        .Field("m_WoodStackArrangements", &IACustomer::m_WoodStackArrangements)
        .Field("m_AssginedCustomerStall", &IACustomer::m_AssginedCustomerStall)
        .Field("m_CustomerRequestType", &IACustomer::m_CustomerRequestType)
        .Field("m_ItemTypeRequested", &IACustomer::m_ItemTypeRequested)
        .Field("m_CheckForPaint", &IACustomer::m_CheckForPaint)
        .Field("m_CurrentCustomerState", &IACustomer::m_CurrentCustomerState)
        .Field("m_WaitingPoint", &IACustomer::m_WaitingPoint)
        .Field("m_ExitPoint", &IACustomer::m_ExitPoint)
        .Field("m_CashCounter", &IACustomer::m_CashCounter)
        .Field("m_CashToPay", &IACustomer::m_CashToPay)
        .Field("m_WoodRequired", &IACustomer::m_WoodRequired)
        .Field("m_WoodTaken", &IACustomer::m_WoodTaken)
        .Field("m_ArrangementCounter", &IACustomer::m_ArrangementCounter);
}

} // namespace tg
