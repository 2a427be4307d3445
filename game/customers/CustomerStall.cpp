#include "game/customers/CustomerStall.h"

#include "game/customers/CashCounter.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/wood/WoodFinder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"

#include <algorithm>

namespace tg
{

namespace
{
// Frame times are float sums: three frames of 1/60 s may fall a hair short of 0.05 s.
constexpr float kHandOverTolerance = 1e-6f;

// An inactive customer is back in its pool, or taken away by the game.
bool QueuedCustomerGone(const tl::Ref<IACustomer>& queued)
{
    return !queued || !queued->GetGameObject().ActiveSelf();
}
} // namespace

WoodFinder* CustomerStall::GetWoodFinder() const
{
    return m_AttachedWoodFinder.Get();
}

IACustomer* CustomerStall::GetFirstCustomer() const
{
    for (const tl::Ref<IACustomer>& customer : m_CustomersInQueue)
        if (!QueuedCustomerGone(customer))
            return customer.Get();
    return nullptr;
}

bool CustomerStall::IsCustomerWaiting() const
{
    const IACustomer* front = GetFirstCustomer();
    return front != nullptr && front->GetCurrentState() == CustomerStates::WAITING;
}

int32_t CustomerStall::QueueLimit() const
{
    return std::min(m_MaxAllowedInQueue, static_cast<int32_t>(m_QueueArrangements.size()));
}

void CustomerStall::StartPlayerCheck()
{
    m_IsPlayerAvailable = true;
    m_HandOverTimer.Start();
}

void CustomerStall::StopPlayerCheck()
{
    m_IsPlayerAvailable = false;
    m_HandOverTimer.Stop();
}

void CustomerStall::UpgradeMaxAllowedPeople()
{
    m_MaxAllowedInQueue = kSaleQueue;
    m_IsBlackFridaySale = true;
}

void CustomerStall::ResetMaxAllowedPeople()
{
    m_MaxAllowedInQueue = kNormalQueue;
    m_IsBlackFridaySale = false;
}

void CustomerStall::OnCreate()
{
    m_HandOverTimer.SetDelay(kHandOverInterval - kHandOverTolerance);
    Listen(IACustomer::OnCustomerServedEvent, &CustomerStall::Customer_OnServed);
}

void CustomerStall::OnStart()
{
    if (PlayerController::Instance)
        m_PlayerStackManager = PlayerController::Instance->PlayerStackManager();
    m_SpawnTimeSelector = DrawSpawnInterval();
    Invoke("CheckForCustomerSpawn", kFirstSpawnDelay);
}

float CustomerStall::DrawSpawnInterval() const
{
    return tl::Random::Range(m_CustomerRandomtTime.x, m_CustomerRandomtTime.y);
}

void CustomerStall::OnUpdate()
{
    ForgetGoneCustomers();
    const float dt = tl::Time::DeltaTime();
    AdvanceHandOver(dt);
    if (m_QueueArrangementCounter >= QueueLimit())
        return;
    m_CustomerSpawnTimer += dt;
    if (m_CustomerSpawnTimer > m_SpawnTimeSelector)
    {
        m_CustomerSpawnTimer = 0.0f;
        CheckForCustomerSpawn();
        m_SpawnTimeSelector = m_IsBlackFridaySale ? kSaleSpawnInterval : DrawSpawnInterval();
    }
}

void CustomerStall::AdvanceHandOver(float dt)
{
    if (m_HandOverTimer.Advance(dt))
    {
        m_HandOverTimer.Start();
        HandOver();
    }
    m_Timer = m_HandOverTimer.Elapsed();
}

void CustomerStall::HandOver()
{
    IACustomer* front = GetFirstCustomer();
    if (front == nullptr || front->GetCurrentState() != CustomerStates::WAITING)
        return;
    if (!m_PlayerStackManager || m_PlayerStackManager->CurrentStackCounter() == 0)
        return;
    IStackableItem* item =
        m_PlayerStackManager->GetRequestedItem(front->GetItemTypreRequested(), front->CheckForPaint());
    if (item != nullptr)
        front->TakeWoodFromPlayer(*item, true);
}

void CustomerStall::CheckForCustomerSpawn()
{
    ForgetGoneCustomers();
    if (m_QueueArrangementCounter < QueueLimit())
        SpawnCustomer();
}

void CustomerStall::SpawnCustomer()
{
    const char* missing = nullptr;
    if (m_CustomerTemplates.empty())
        missing = "m_CustomerTemplates";
    else if (!m_EntryPoint)
        missing = "m_EntryPoint";
    else if (!m_CustomerRequestHandler)
        missing = "m_CustomerRequestHandler";
    if (missing != nullptr)
    {
        tl::Log::Error("CustomerStall on ", GetGameObject().GetName(), ": ", missing,
                       " is not set; no customer");
        return;
    }
    const tl::Ref<tl::Transform>& point = m_QueueArrangements[static_cast<size_t>(m_QueueArrangementCounter)];
    const size_t chosenIndex =
        static_cast<size_t>(tl::Random::Range(0, static_cast<int>(m_CustomerTemplates.size())));
    const tl::Ref<IACustomer>& chosen = m_CustomerTemplates[chosenIndex];
    if (!chosen || !point || m_CustomerRequestHandler->FindConfig(m_RequestType) == nullptr)
    {
        tl::Log::Error("CustomerStall on ", GetGameObject().GetName(), ": ",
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
    customer.GetTransform().SetPositionAndRotation(m_EntryPoint->GetPosition(), tl::Quaternion::Identity());
    customer.SetReturnsToPool(true);
    customer.GetGameObject().SetActive(true);
    m_CustomersInQueue.emplace_back(&customer);
    ++m_QueueArrangementCounter;

    CustomerRequestHandler& requests = *m_CustomerRequestHandler;
    const int count = requests.GetWoodNumberRequestewd(m_RequestType);
    const int moneyValue = requests.GetMoneyValueForRequest(m_RequestType);
    const std::string icon = requests.GetRequestIcon(m_RequestType);
    const IStackableItemType itemType = requests.GetItemTypeRequested(m_RequestType);
    customer.InitialiseCustomer(m_RequestType, icon, count, moneyValue, itemType,
                                CustomerRequestHandler::IsPaintedRequest(m_RequestType), *this);
    customer.m_ExitPoint = m_ExitPoint;
    customer.m_CashCounter = m_CashCounter;
    customer.AssignWaitingPoint(*point);
}

IACustomer* CustomerStall::TakeFromPool(size_t index)
{
    if (m_CustomerPools.size() < m_CustomerTemplates.size())
        m_CustomerPools.resize(m_CustomerTemplates.size());
    tl::ObjectPool<IACustomer>& pool = m_CustomerPools[index];
    if (pool.Count() == 0)
        pool.Create(*m_CustomerTemplates[index], 0, 1, nullptr, m_EntryPoint->GetPosition());
    return pool.Get();
}

void CustomerStall::OnDestroy()
{
    for (const tl::ObjectPool<IACustomer>& pool : m_CustomerPools)
        for (const tl::Ref<IACustomer>& customer : pool.Items())
        {
            if (!customer)
                continue;
            if (customer->GetGameObject().ActiveSelf())
                customer->SetReturnsToPool(false);
            else
                tl::Destroy(customer->GetGameObject());
        }
}

void CustomerStall::Customer_OnServed(IACustomer& customer)
{
    auto it =
        std::find_if(m_CustomersInQueue.begin(), m_CustomersInQueue.end(),
                     [&customer](const tl::Ref<IACustomer>& queued) { return queued.Get() == &customer; });
    if (it == m_CustomersInQueue.end())
        return;
    m_CustomersInQueue.erase(it);
    --m_QueueArrangementCounter;
    Rearrange();
}

bool CustomerStall::ForgetGoneCustomers()
{
    const bool anyGone = std::any_of(m_CustomersInQueue.begin(), m_CustomersInQueue.end(), QueuedCustomerGone);
    if (anyGone)
        Rearrange();
    return anyGone;
}

void CustomerStall::Rearrange()
{
    std::erase_if(m_CustomersInQueue, QueuedCustomerGone);
    m_QueueArrangementCounter = 0;
    for (const tl::Ref<IACustomer>& customer : m_CustomersInQueue)
    {
        const tl::Ref<tl::Transform>& point =
            m_QueueArrangements[static_cast<size_t>(m_QueueArrangementCounter)];
        if (point)
            customer->AssignWaitingPoint(*point);
        ++m_QueueArrangementCounter;
    }
}

TL_REGISTER(CustomerStall)
{
    type.Base<ICustomerStall>()
        .Field("m_QueueArrangements", &CustomerStall::m_QueueArrangements)
        .Field("m_CustomerTemplates", &CustomerStall::m_CustomerTemplates)
        .Field("m_EntryPoint", &CustomerStall::m_EntryPoint)
        .Field("m_ExitPoint", &CustomerStall::m_ExitPoint)
        .Field("m_CashCounter", &CustomerStall::m_CashCounter)
        .Field("m_helperStopPoint", &CustomerStall::m_helperStopPoint)
        .Field("m_RequestType", &CustomerStall::m_RequestType)
        .Field("m_CustomerRandomtTime", &CustomerStall::m_CustomerRandomtTime)
        .Field("m_HasHelperAvailable", &CustomerStall::m_HasHelperAvailable)
        .Field("m_HelperTemplate", &CustomerStall::m_HelperTemplate)
        .Field("m_HelperSpawnPoint", &CustomerStall::m_HelperSpawnPoint)
        .Field("m_MoneyValueMultiplier", &CustomerStall::m_MoneyValueMultiplier)
        .Field("m_AttachedWoodFinder", &CustomerStall::m_AttachedWoodFinder)
        .Field("m_CustomerRequestHandler", &CustomerStall::m_CustomerRequestHandler)
        .Field("m_HelperType", &CustomerStall::m_HelperType)
        .Field("m_IsConvertorMachineStall", &CustomerStall::m_IsConvertorMachineStall)
        .Field("m_AIHelperConvertor", &CustomerStall::m_AIHelperConvertor)
        .Field("m_ConvertorMachine", &CustomerStall::m_ConvertorMachine)
        .Field("m_MaxAllowedInQueue", &CustomerStall::m_MaxAllowedInQueue)
        .Field("m_QueueArrangementCounter", &CustomerStall::m_QueueArrangementCounter)
        .Field("m_IsPlayerAvailable", &CustomerStall::m_IsPlayerAvailable)
        .Field("m_IsBlackFridaySale", &CustomerStall::m_IsBlackFridaySale)
        .Field("m_Timer", &CustomerStall::m_Timer)
        .Field("m_CustomerSpawnTimer", &CustomerStall::m_CustomerSpawnTimer)
        .Field("m_SpawnTimeSelector", &CustomerStall::m_SpawnTimeSelector)
        .Operation("CheckForCustomerSpawn", &CustomerStall::CheckForCustomerSpawn)
        .Operation("UpgradeMaxAllowedPeople", &CustomerStall::UpgradeMaxAllowedPeople)
        .Operation("ResetMaxAllowedPeople", &CustomerStall::ResetMaxAllowedPeople)
        .Operation("StartPlayerCheck", &CustomerStall::StartPlayerCheck)
        .Operation("StopPlayerCheck", &CustomerStall::StopPlayerCheck);
}

} // namespace tg
