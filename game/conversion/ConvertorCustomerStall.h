#pragma once

#include "game/customers/CustomerQueueStall.h"
#include "game/player/IStackableItemType.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"

#include <cstdint>

namespace tl
{
class Animator;
class ParticleSystem;
} // namespace tl

namespace tg
{

class ShapesPool;

/// A workshop stall: its customers ask for a finished item (furniture), which the stall makes on
/// the spot from logs it takes off the player's stack, m_ConversionWoodRequired logs and
/// m_ConversionWaitTime seconds per item, and hands straight to the front customer. Queueing,
/// spawning and payment are those of every stall; the queue fills every queue point.
///
/// One item is made at a time: a check while one is being gathered or worked starts nothing. An
/// item finished when no customer can take it waits at m_FurnitureOutPoint for the next one.
class ConvertorCustomerStall : public CustomerQueueStall
{
public:
    /// Seconds between two checks and between two logs taken.
    static constexpr float kStepSeconds = 0.05f;

    void BeginZoneInteraction() override { StartPlayerCheck(); }
    void EndZoneInteraction() override { StopPlayerCheck(); }
    /// The player stepped in: a hand-over check follows 0.05 s later.
    void StartPlayerCheck();
    void StopPlayerCheck();

    /// An item is being gathered for or worked.
    bool IsConverting() const { return m_Conversion.IsRunning(); }
    /// A finished item no customer has taken yet; null when none.
    IStackableItem* WaitingItem() const { return m_FinishedItem.Get(); }

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<tl::Transform> m_WoodInPoint;       ///< Logs fly in here and vanish.
    tl::Ref<tl::Transform> m_FurnitureOutPoint; ///< Finished items appear here.
    float m_ConversionWaitTime = 2.0f;          ///< Seconds of work per finished item.
    int32_t m_ConversionWoodRequired = 4;       ///< Logs per finished item. [Limit: >= 1]
    IStackableItemType m_ItemType = IStackableItemType::STOOL;
    tl::Ref<tl::Animator> m_Animator;
    tl::Ref<tl::ParticleSystem> m_SmokeVFX;
    int32_t m_WoodsProcessed = 0; ///< Logs gathered towards the next finished item.
    bool m_CheckForCustomer = false;
    tl::Ref<ShapesPool> m_ShapesPool;

    /// The item made and not yet handed over; null while none waits.
    const tl::Ref<IStackableItem>& FinishedItem() const { return m_FinishedItem; }

private:
    void HandOverCheck();
    /// Hands the finished item to the front customer when it still wants one; whether it did.
    bool HandOverFinished();
    tl::Routine MakeItem();
    void AddItemInProcessing(tl::Transform& itemTransform);

    tl::RoutineHandle m_Conversion;
    tl::Ref<IStackableItem> m_FinishedItem;
};

} // namespace tg
