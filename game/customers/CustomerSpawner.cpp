/*
 * Spawns customers on a timer and keeps count of those not yet served. OnStart sets m_CanSpawn,
 * OnUpdate runs the timer while it is set, and SpawnCustomer sets it again only while there is
 * room. The served event is static and shared by all customers, so Customer_OnServed looks the
 * sender up in m_CustomersWaitingList before it frees a place.
 */
#include "game/customers/CustomerSpawner.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"

#include <algorithm>

namespace tg
{

void CustomerSpawner::OnCreate()
{
    Listen(IACustomer::OnCustomerServedEvent, &CustomerSpawner::Customer_OnServed);
}

void CustomerSpawner::OnStart()
{
    m_CanSpawn = true;
    m_TimeToSpawnNextCustomer = tl::Random::Range(0.0f, 1.0f);
}

void CustomerSpawner::OnUpdate()
{
    if (!m_CanSpawn)
        return;
    m_Timer += tl::Time::DeltaTime();
    if (m_Timer >= m_TimeToSpawnNextCustomer)
    {
        // Cleared before the call, because SpawnCustomer may set it again: with a capacity of 1
        // the count becomes 1 and the flag stays off, with 3 it comes back on after the first and
        // second customer.
        m_CanSpawn = false;
        SpawnCustomer();
    }
}

void CustomerSpawner::SpawnCustomer()
{
    m_Timer = 0.0f;
    m_TimeToSpawnNextCustomer = tl::Random::Range(m_RandomSpawnTime.x, m_RandomSpawnTime.y);
    const tl::Ref<IACustomer>* chosen = m_CustomerTemplates.empty()
                                            ? nullptr
                                            : &m_CustomerTemplates[static_cast<size_t>(tl::Random::Range(
                                                  0, static_cast<int>(m_CustomerTemplates.size())))];
    // A failed spawn returns with m_CanSpawn still off, so the error is not logged again at every
    // interval.
    if (chosen == nullptr || !*chosen || !m_EntryPoint)
    {
        tl::Log::Error("CustomerSpawner on ", GetGameObject().GetName(), ": ",
                       m_EntryPoint ? "no customer template" : "m_EntryPoint is not set", "; no customer");
        return;
    }
    IACustomer& customer = tl::Instantiate(**chosen, m_EntryPoint->GetPosition(), tl::Quaternion::Identity());
    m_CustomersWaitingList.emplace_back(&customer);
    ++m_CustomersInQueue;
    if (m_CustomersInQueue < m_MaxQueueCapacity)
        m_CanSpawn = true;
}

void CustomerSpawner::Customer_OnServed(IACustomer& customer)
{
    auto it = std::find_if(m_CustomersWaitingList.begin(), m_CustomersWaitingList.end(),
                           [&customer](const tl::Ref<IACustomer>& own) { return own.Get() == &customer; });
    if (it == m_CustomersWaitingList.end())
        return;
    m_CustomersWaitingList.erase(it);
    --m_CustomersInQueue;
    // The timer stood at 0 while the queue was full, so a whole interval passes before the
    // replacement appears.
    m_CanSpawn = true;
}

TL_REGISTER(CustomerSpawner)
{
    type.Base<tl::Behaviour>()
        .Field("m_CustomerTemplates", &CustomerSpawner::m_CustomerTemplates)
        .Field("m_EntryPoint", &CustomerSpawner::m_EntryPoint)
        .Field("m_ExitPoint", &CustomerSpawner::m_ExitPoint)
        .Field("m_RandomSpawnTime", &CustomerSpawner::m_RandomSpawnTime)
        .Field("m_MaxQueueCapacity", &CustomerSpawner::m_MaxQueueCapacity)
        .Field("m_CustomersInQueue", &CustomerSpawner::m_CustomersInQueue)
        .Field("m_TimeToSpawnNextCustomer", &CustomerSpawner::m_TimeToSpawnNextCustomer)
        .Field("m_Timer", &CustomerSpawner::m_Timer)
        .Field("m_CanSpawn", &CustomerSpawner::m_CanSpawn);
}

} // namespace tg
