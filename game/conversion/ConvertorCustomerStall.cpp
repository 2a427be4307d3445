/*
 * Turns logs from the player's stack into finished items for the customer at the front of the
 * queue. While m_CheckForCustomer is set, OnUpdate counts up to one check, which clears the flag
 * and then either hands over a waiting item or starts the MakeItem routine. A successful
 * hand-over, the end of MakeItem or a new StartPlayerCheck sets the flag again. Customer spawning
 * runs on its own timer beside this.
 */
#include "game/conversion/ConvertorCustomerStall.h"

#include "game/conversion/ShapesPool.h"
#include "game/player/PlayerStackManager.h"
#include "game/wood/WorldPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

namespace
{
// Frame times are float sums: three frames of 1/60 s may fall a hair short of 0.05 s.
constexpr float kWorkshopTolerance = 1e-6f;
constexpr float kLogRise = 5.0f;
} // namespace

void ConvertorCustomerStall::StartPlayerCheck()
{
    m_IsPlayerAvailable = true;
    m_CheckForCustomer = true;
    // StopPlayerCheck leaves the timer as it was, so without this reset the first check of a new
    // visit could come early.
    m_Timer = 0.0f;
}

void ConvertorCustomerStall::StopPlayerCheck()
{
    // Only the checks end here; a MakeItem routine already running reads neither flag and goes on.
    m_IsPlayerAvailable = false;
    m_CheckForCustomer = false;
}

void ConvertorCustomerStall::OnStart()
{
    StartQueue();
    if (WorldPool::Instance)
        m_ShapesPool = WorldPool::Instance->GetShapesPool();
}

void ConvertorCustomerStall::OnUpdate()
{
    ForgetGoneCustomers();
    const float dt = tl::Time::DeltaTime();
    if (m_CheckForCustomer)
    {
        m_Timer += dt;
        // Without the tolerance, three frames of 1/60 s that sum to just under 0.05 s would wait
        // for a fourth, about 0.067 s.
        if (m_Timer + kWorkshopTolerance >= kStepSeconds)
        {
            m_Timer = 0.0f;
            // Cleared before the call, because HandOverCheck may set it again and a later clear
            // would undo that.
            m_CheckForCustomer = false;
            HandOverCheck();
        }
    }
    // The spawn timer runs on while every queue point is taken, so a freed place fills at the
    // next interval's end.
    m_CustomerSpawnTimer += dt;
    if (m_CustomerSpawnTimer > m_SpawnTimeSelector)
    {
        m_CustomerSpawnTimer = 0.0f;
        CheckForCustomerSpawn();
        m_SpawnTimeSelector = DrawSpawnInterval();
    }
}

void ConvertorCustomerStall::HandOverCheck()
{
    // A waiting item comes first and blocks the making of another, so m_FinishedItem never has to
    // hold two.
    if (m_FinishedItem)
    {
        if (IsCustomerWaiting() && HandOverFinished())
            m_CheckForCustomer = true;
        return;
    }
    if (IsConverting() || !IsCustomerWaiting())
        return;
    if (!m_PlayerStackManager || m_PlayerStackManager->CurrentStackCounter() == 0)
        return;
    tl::Log::Info("Starting wood transfer");
    m_Conversion = StartRoutine(MakeItem());
}

bool ConvertorCustomerStall::HandOverFinished()
{
    IACustomer* front = GetFirstCustomer();
    if (front == nullptr || !front->RequiresMoreWood())
        return false;
    IStackableItem& item = *m_FinishedItem;
    // Emptied before the customer takes the item, so that the stall no longer offers it during or
    // after that call.
    m_FinishedItem = nullptr;
    front->TakeWoodFromPlayer(item, true);
    return true;
}

// Gathers, works and delivers one item. A wait follows every log, the last one too: with the
// default 4 logs and 2 s of work, logs go at about 0, 0.05, 0.10 and 0.15 s, work starts at 0.20 s
// and the item is ready at about 2.20 s.
tl::Routine ConvertorCustomerStall::MakeItem()
{
    // Gathering: >= so that a count that somehow passed the need still makes its item.
    while (m_WoodsProcessed < m_ConversionWoodRequired)
    {
        if (!m_PlayerStackManager)
            co_return;
        if (IStackableItem* log = m_PlayerStackManager->GetRequestedItem(IStackableItemType::WOOD_LOG, false))
        {
            AddItemInProcessing(log->GetTransform());
            ++m_WoodsProcessed;
        }
        else if (m_PlayerStackManager->CurrentStackCounter() == 0)
        {
            // The count stays in m_WoodsProcessed, so 3 logs of 4 are not lost: the next run needs
            // just one more. A stack that still holds items but gives no log does not end the
            // routine; it asks again after the next wait.
            m_CheckForCustomer = true;
            co_return;
        }
        co_await tl::Wait(kStepSeconds);
    }
    m_WoodsProcessed = 0;

    // Working.
    if (m_Animator)
        m_Animator->SetBool("Processing", true);
    if (m_SmokeVFX)
        m_SmokeVFX->Play();
    co_await tl::Wait(m_ConversionWaitTime);

    IStackableItem* item = m_ShapesPool ? m_ShapesPool->GetItemFromPool(m_ItemType) : nullptr;
    if (item != nullptr)
    {
        // Moved while not yet activated, so that the item does not show at its old place first.
        if (m_FurnitureOutPoint)
            item->GetTransform().SetPosition(m_FurnitureOutPoint->GetPosition());
        item->GetGameObject().SetActive(true);
        // Stored first because HandOverFinished reads it from there. If no customer takes it, it
        // stays stored for a later check.
        m_FinishedItem = item;
        HandOverFinished();
    }
    else
    {
        tl::Log::Error("ConvertorCustomerStall on ", GetGameObject().GetName(), ": no ", tl::EnumName(m_ItemType),
                       " from the shapes pool; the item is lost");
    }
    if (m_SmokeVFX)
        m_SmokeVFX->Stop();
    if (m_Animator)
        m_Animator->SetBool("Processing", false);
    m_CheckForCustomer = true;
}

void ConvertorCustomerStall::AddItemInProcessing(tl::Transform& itemTransform)
{
    // Detached from its parent, so that the player's movement no longer carries the log during its
    // flight.
    itemTransform.SetParent(nullptr, true);
    const tl::Vector3 in = m_WoodInPoint ? m_WoodInPoint->GetPosition() : GetTransform().GetPosition();
    tl::ArcFlight flight;
    // The peak is measured from the log's own height: one taken at height 2 rises to 7.
    flight.peak = itemTransform.GetPosition().y + kLogRise;
    // The flight ends long after this call returns, so the callback holds a Ref and tests it in
    // case the log is gone by then.
    tl::Ref<tl::GameObject> log = &itemTransform.GetGameObject();
    tl::Tweens::Arc(itemTransform, in, flight)
        .OnComplete(
            [log]
            {
                if (log)
                    log->SetActive(false);
            });
}

TL_REGISTER(ConvertorCustomerStall)
{
    // The rule on m_ConversionWoodRequired matters to MakeItem: with 0 its gathering loop would be
    // skipped and items would be made from no logs.
    type.Base<CustomerQueueStall>()
        .Field("m_WoodInPoint", &ConvertorCustomerStall::m_WoodInPoint)
        .Field("m_FurnitureOutPoint", &ConvertorCustomerStall::m_FurnitureOutPoint)
        .Field("m_ConversionWaitTime", &ConvertorCustomerStall::m_ConversionWaitTime)
        .Field("m_ConversionWoodRequired", &ConvertorCustomerStall::m_ConversionWoodRequired)
        .Field("m_ItemType", &ConvertorCustomerStall::m_ItemType)
        .Field("m_Animator", &ConvertorCustomerStall::m_Animator)
        .Field("m_SmokeVFX", &ConvertorCustomerStall::m_SmokeVFX)
        .Field("m_WoodsProcessed", &ConvertorCustomerStall::m_WoodsProcessed)
        .Field("m_CheckForCustomer", &ConvertorCustomerStall::m_CheckForCustomer)
        .Rule("m_ConversionWoodRequired",
              [](const ConvertorCustomerStall& stall) -> std::string
              { return stall.m_ConversionWoodRequired >= 1 ? "" : "must be at least 1"; })
        .Operation("StartPlayerCheck", &ConvertorCustomerStall::StartPlayerCheck)
        .Operation("StopPlayerCheck", &ConvertorCustomerStall::StopPlayerCheck);
}

} // namespace tg
