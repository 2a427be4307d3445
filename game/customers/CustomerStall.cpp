/*
 * Runs the stall frame by frame: it hands items from the player's stack to the front customer,
 * then spawns new customers while the queue has room. Entering and leaving the zone only start and
 * stop the hand-over timer; the transfer itself happens in OnUpdate. The sale switches change the
 * queue limit and the spawn gap, which OnUpdate reads, and OnStart makes at most one helper, of
 * the kind that suits the stall.
 */
#include "game/customers/CustomerStall.h"

#include "game/helpers/AIHelper.h"
#include "game/helpers/AIHelperConvertor.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerStackManager.h"
#include "game/conversion/ConvertorMachine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

#include <algorithm>

namespace tg
{

int32_t CustomerStall::QueueLimit() const
{
    // With m_MaxAllowedInQueue at 3 and two queue points the limit is 2, so spawning stops when
    // the points run out.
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
    // Customers above the lower limit are not sent away here; spawning just pauses until
    // m_QueueArrangementCounter is below 1 again.
    m_MaxAllowedInQueue = kNormalQueue;
    m_IsBlackFridaySale = false;
}

void CustomerStall::OnCreate()
{
    CustomerQueueStall::OnCreate();
    m_HandOverTimer.SetDelay(kHandOverInterval);
}

void CustomerStall::OnStart()
{
    StartQueue();
    if (!m_HasHelperAvailable)
        return;
    if (m_IsConvertorMachineStall)
        CreateConvertorHelper();
    else
        CreateWoodHelper();
}

void CustomerStall::CreateConvertorHelper()
{
    if (!m_AIHelperConvertor || !m_HelperSpawnPoint)
    {
        tl::Log::Error("CustomerStall on ", GetGameObject().GetName(), ": ",
                       m_AIHelperConvertor ? "m_HelperSpawnPoint" : "m_AIHelperConvertor",
                       " is not set; no convertor helper");
        return;
    }
    AIHelperConvertor& helper = tl::Instantiate(*m_AIHelperConvertor, m_HelperSpawnPoint->GetPosition(),
                                                tl::Quaternion::Identity());
    if (m_AttachedWoodFinder)
        helper.AssignWoodFinder(*m_AttachedWoodFinder);
    helper.AssigneSpecificStall(*this);
    // A missing machine is logged but the helper stays, already assigned to this stall.
    if (m_ConvertorMachine)
        helper.AssignConvertorMachine(*m_ConvertorMachine);
    else
        tl::Log::Error("CustomerStall on ", GetGameObject().GetName(),
                       ": m_ConvertorMachine is not set; its helper has no machine to work");
}

void CustomerStall::CreateWoodHelper()
{
    if (!m_HelperTemplate || !m_HelperSpawnPoint)
    {
        tl::Log::Error("CustomerStall on ", GetGameObject().GetName(), ": ",
                       m_HelperTemplate ? "m_HelperSpawnPoint" : "m_HelperTemplate",
                       " is not set; no helper");
        return;
    }
    AIHelper& helper =
        tl::Instantiate(*m_HelperTemplate, m_HelperSpawnPoint->GetPosition(), tl::Quaternion::Identity());
    if (m_AttachedWoodFinder)
        helper.AssignWoodFinder(*m_AttachedWoodFinder);
    helper.AssigneSpecificStall(*this);
}

void CustomerStall::OnUpdate()
{
    ForgetGoneCustomers();
    const float dt = tl::Time::DeltaTime();
    // Comes before the queue check, since a full queue returns early and its front customer must
    // still be served.
    AdvanceHandOver(dt);
    if (m_QueueArrangementCounter >= QueueLimit())
        return;
    m_CustomerSpawnTimer += dt;
    if (m_CustomerSpawnTimer > m_SpawnTimeSelector)
    {
        m_CustomerSpawnTimer = 0.0f;
        CheckForCustomerSpawn();
        // The next gap is fixed here, so a sale that starts during a drawn gap shortens only the
        // ones after it.
        m_SpawnTimeSelector = m_IsBlackFridaySale ? kSaleSpawnInterval : DrawSpawnInterval();
    }
}

void CustomerStall::AdvanceHandOver(float dt)
{
    if (m_HandOverTimer.Advance(dt))
    {
        // Restarted before the hand-over, so a stop during HandOver is not undone. One frame
        // passes one item at most, even when dt is 0.1 s and spans two intervals.
        m_HandOverTimer.Start();
        HandOver();
    }
    m_Timer = m_HandOverTimer.Elapsed();
}

void CustomerStall::HandOver()
{
    IACustomer* front = GetFirstCustomer();
    // A front customer still walking up takes nothing; its turn comes once it reaches WAITING.
    if (front == nullptr || front->GetCurrentState() != CustomerStates::WAITING)
        return;
    if (!m_PlayerStackManager || m_PlayerStackManager->CurrentStackCounter() == 0)
        return;
    IStackableItem* item =
        m_PlayerStackManager->GetRequestedItem(front->GetItemTypreRequested(), front->CheckForPaint());
    // The true marks the item as the player's, which makes the last one of a request ask for an
    // interstitial.
    if (item != nullptr)
        front->TakeWoodFromPlayer(*item, true);
}

TL_REGISTER(CustomerStall)
{
    type.Base<CustomerQueueStall>()
        .Field("m_IsConvertorMachineStall", &CustomerStall::m_IsConvertorMachineStall)
        .Field("m_AIHelperConvertor", &CustomerStall::m_AIHelperConvertor)
        .Field("m_ConvertorMachine", &CustomerStall::m_ConvertorMachine)
        .Field("m_MaxAllowedInQueue", &CustomerStall::m_MaxAllowedInQueue)
        .Field("m_IsBlackFridaySale", &CustomerStall::m_IsBlackFridaySale)
        .Operation("UpgradeMaxAllowedPeople", &CustomerStall::UpgradeMaxAllowedPeople)
        .Operation("ResetMaxAllowedPeople", &CustomerStall::ResetMaxAllowedPeople)
        .Operation("StartPlayerCheck", &CustomerStall::StartPlayerCheck)
        .Operation("StopPlayerCheck", &CustomerStall::StopPlayerCheck);
}

} // namespace tg
