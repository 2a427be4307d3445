/*
 * Runs a stall's line of customers, from spawning at the entry point to closing gaps. A spawn
 * check first drops customers that are gone, then, if there is room, takes one from a random
 * template's pool, gives it a request and sends it to the next queue point. Serving a customer or
 * losing one leads to Rearrange, which moves the rest forward. The list m_CustomersInQueue and the
 * counter m_QueueArrangementCounter must agree, because the counter is both the queue's length and
 * the index of the next free point.
 */
#include "game/customers/CustomerQueueStall.h"

#include "game/customers/CashCounter.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/Log.h"
#include "game/helpers/AIHelper.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"

#include <algorithm>

namespace tg
{

namespace
{
// An inactive customer is back in its pool, or taken away by the game.
bool QueuedCustomerGone(const tl::Ref<IACustomer>& queued)
{
    return !queued || !queued->GetGameObject().ActiveSelf();
}
} // namespace

WoodFinder* CustomerQueueStall::GetWoodFinder() const
{
    return m_AttachedWoodFinder.Get();
}

IACustomer* CustomerQueueStall::GetFirstCustomer() const
{
    // Gone customers are skipped but not erased, as this is a const query; ForgetGoneCustomers and
    // Rearrange do the erasing.
    for (const tl::Ref<IACustomer>& customer : m_CustomersInQueue)
        if (!QueuedCustomerGone(customer))
            return customer.Get();
    return nullptr;
}

bool CustomerQueueStall::IsCustomerWaiting() const
{
    // Only the front customer counts: while it is still walking up, the answer is false even if
    // others behind it are waiting.
    const IACustomer* front = GetFirstCustomer();
    return front != nullptr && front->GetCurrentState() == CustomerStates::WAITING;
}

void CustomerQueueStall::OnCreate()
{
    // The event belongs to the class rather than to one customer, so Customer_OnServed must cope
    // with customers that are not in this queue.
    Listen(IACustomer::OnCustomerServedEvent, &CustomerQueueStall::Customer_OnServed);
}

void CustomerQueueStall::StartQueue()
{
    if (PlayerController::Instance)
        m_PlayerStackManager = PlayerController::Instance->PlayerStackManager();
    m_SpawnTimeSelector = DrawSpawnInterval();
    // The call is made by name, so the string must match the operation registered at the end of
    // TL_REGISTER.
    Invoke("CheckForCustomerSpawn", kFirstSpawnDelay);
}

float CustomerQueueStall::DrawSpawnInterval() const
{
    return tl::Random::Range(m_CustomerRandomtTime.x, m_CustomerRandomtTime.y);
}

void CustomerQueueStall::CheckForCustomerSpawn()
{
    // Done before the room check, so that a place left by a vanished customer can be filled at
    // once.
    ForgetGoneCustomers();
    if (m_QueueArrangementCounter < QueueLimit())
        SpawnCustomer();
}

void CustomerQueueStall::SpawnCustomer()
{
    // These references are checked before a pool is touched, so a failed spawn leaves the queue
    // and its counter as they were. Only the first one missing is named.
    const char* missing = nullptr;
    if (m_CustomerTemplates.empty())
        missing = "m_CustomerTemplates";
    else if (!m_EntryPoint)
        missing = "m_EntryPoint";
    else if (!m_CustomerRequestHandler)
        missing = "m_CustomerRequestHandler";
    if (missing != nullptr)
    {
        tl::Log::Error(Type().name, " on ", GetGameObject().GetName(), ": ", missing,
                       " is not set; no customer");
        return;
    }
    // With two customers queued the counter is 2, which picks the third point. The index is in
    // range because the caller has checked the counter against QueueLimit, so an override of that
    // limit must not exceed the number of points.
    const tl::Ref<tl::Transform>& point = m_QueueArrangements[static_cast<size_t>(m_QueueArrangementCounter)];
    // The integer draw leaves out its upper bound: three templates give an index from 0 to 2.
    const size_t chosenIndex =
        static_cast<size_t>(tl::Random::Range(0, static_cast<int>(m_CustomerTemplates.size())));
    const tl::Ref<IACustomer>& chosen = m_CustomerTemplates[chosenIndex];
    // Checking the row here means that the request getters below find one and need not fall back
    // to their defaults.
    if (!chosen || !point || m_CustomerRequestHandler->FindConfig(m_RequestType) == nullptr)
    {
        tl::Log::Error(Type().name, " on ", GetGameObject().GetName(), ": ",
                       !chosen  ? "a customer template"
                       : !point ? "a queue point"
                                : "the request row",
                       " is missing; no customer");
        return;
    }

    IACustomer* pooled = TakeFromPool(chosenIndex);
    if (pooled == nullptr)
        return;
    IACustomer& customer = *pooled;
    // Placed while still inactive, so the customer does not appear for a moment where its last
    // visit ended.
    customer.GetTransform().SetPositionAndRotation(m_EntryPoint->GetPosition(), tl::Quaternion::Identity());
    customer.SetReturnsToPool(true);
    customer.GetGameObject().SetActive(true);
    // Queued after activation, because an inactive entry counts as gone and would be dropped by
    // the next Rearrange.
    m_CustomersInQueue.emplace_back(&customer);
    ++m_QueueArrangementCounter;

    CustomerRequestHandler& requests = *m_CustomerRequestHandler;
    // Call this once per customer: besides giving the size, it advances the stored count that
    // drives the early-game ramp.
    const int count = requests.GetWoodNumberRequestewd(m_RequestType);
    const int moneyValue = requests.GetMoneyValueForRequest(m_RequestType);
    const std::string icon = requests.GetRequestIcon(m_RequestType);
    const IStackableItemType itemType = requests.GetItemTypeRequested(m_RequestType);
    // Reserves for the largest request possible rather than for this count, since a pooled
    // customer may come back with a bigger one.
    customer.ReservePile(requests.LargestRequest(m_RequestType));
    customer.InitialiseCustomer(m_RequestType, icon, count, moneyValue, itemType,
                                CustomerRequestHandler::IsPaintedRequest(m_RequestType), *this);
    customer.m_ExitPoint = m_ExitPoint;
    customer.m_CashCounter = m_CashCounter;
    customer.AssignWaitingPoint(*point);
}

IACustomer* CustomerQueueStall::TakeFromPool(size_t index)
{
    // Pools share their index with the templates; the list only grows, so pools already filled are
    // kept.
    if (m_CustomerPools.size() < m_CustomerTemplates.size())
        m_CustomerPools.resize(m_CustomerTemplates.size());
    tl::ObjectPool<IACustomer>& pool = m_CustomerPools[index];
    // The pool starts empty and grows by one when no customer is free.
    if (pool.Count() == 0)
        pool.Create(*m_CustomerTemplates[index], 0, 1, nullptr, m_EntryPoint->GetPosition());
    return pool.Get();
}

void CustomerQueueStall::OnDestroy()
{
    for (const tl::ObjectPool<IACustomer>& pool : m_CustomerPools)
        for (const tl::Ref<IACustomer>& customer : pool.Items())
        {
            if (!customer)
                continue;
            // A customer still about is told not to return to the pool, as the stall that would
            // reuse it is going away; an idle one would never be activated again, so it is
            // destroyed here.
            if (customer->GetGameObject().ActiveSelf())
                customer->SetReturnsToPool(false);
            else
                tl::Destroy(customer->GetGameObject());
        }
}

void CustomerQueueStall::Customer_OnServed(IACustomer& customer)
{
    auto it =
        std::find_if(m_CustomersInQueue.begin(), m_CustomersInQueue.end(),
                     [&customer](const tl::Ref<IACustomer>& queued) { return queued.Get() == &customer; });
    // Reached for another stall's customer, or for one this queue has already forgotten.
    if (it == m_CustomersInQueue.end())
        return;
    m_CustomersInQueue.erase(it);
    --m_QueueArrangementCounter;
    Rearrange();
}

bool CustomerQueueStall::ForgetGoneCustomers()
{
    // Looking first avoids sending every standing customer to its own point again when nobody has
    // left.
    const bool anyGone = std::any_of(m_CustomersInQueue.begin(), m_CustomersInQueue.end(), QueuedCustomerGone);
    if (anyGone)
        Rearrange();
    return anyGone;
}

void CustomerQueueStall::Rearrange()
{
    // If the second of three customers is gone, the third moves from point 2 to point 1 and the
    // counter ends at 2.
    std::erase_if(m_CustomersInQueue, QueuedCustomerGone);
    m_QueueArrangementCounter = 0;
    for (const tl::Ref<IACustomer>& customer : m_CustomersInQueue)
    {
        const tl::Ref<tl::Transform>& point =
            m_QueueArrangements[static_cast<size_t>(m_QueueArrangementCounter)];
        // An unset point leaves its customer where it is but still uses up the index, so those
        // behind keep their own points.
        if (point)
            customer->AssignWaitingPoint(*point);
        ++m_QueueArrangementCounter;
    }
}

TL_REGISTER(CustomerQueueStall)
{
    type.Base<ICustomerStall>()
        .Field("m_QueueArrangements", &CustomerQueueStall::m_QueueArrangements)
        .Field("m_CustomerTemplates", &CustomerQueueStall::m_CustomerTemplates)
        .Field("m_EntryPoint", &CustomerQueueStall::m_EntryPoint)
        .Field("m_ExitPoint", &CustomerQueueStall::m_ExitPoint)
        .Field("m_CashCounter", &CustomerQueueStall::m_CashCounter)
        .Field("m_helperStopPoint", &CustomerQueueStall::m_helperStopPoint)
        .Field("m_RequestType", &CustomerQueueStall::m_RequestType)
        .Field("m_CustomerRandomtTime", &CustomerQueueStall::m_CustomerRandomtTime)
        .Field("m_HasHelperAvailable", &CustomerQueueStall::m_HasHelperAvailable)
        .Field("m_HelperTemplate", &CustomerQueueStall::m_HelperTemplate)
        .Field("m_HelperSpawnPoint", &CustomerQueueStall::m_HelperSpawnPoint)
        .Field("m_MoneyValueMultiplier", &CustomerQueueStall::m_MoneyValueMultiplier)
        .Field("m_AttachedWoodFinder", &CustomerQueueStall::m_AttachedWoodFinder)
        .Field("m_CustomerRequestHandler", &CustomerQueueStall::m_CustomerRequestHandler)
        .Field("m_HelperType", &CustomerQueueStall::m_HelperType)
        .Field("m_QueueArrangementCounter", &CustomerQueueStall::m_QueueArrangementCounter)
        .Field("m_IsPlayerAvailable", &CustomerQueueStall::m_IsPlayerAvailable)
        .Field("m_Timer", &CustomerQueueStall::m_Timer)
        .Field("m_CustomerSpawnTimer", &CustomerQueueStall::m_CustomerSpawnTimer)
        .Field("m_SpawnTimeSelector", &CustomerQueueStall::m_SpawnTimeSelector)
        .Operation("CheckForCustomerSpawn", &CustomerQueueStall::CheckForCustomerSpawn);
}

} // namespace tg
