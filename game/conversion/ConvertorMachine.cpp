/*
 * Works input items into shapes. StartWork moves an item to the centre, where RefillProcess shakes
 * it, waits and hides it; it then finishes without output or, once enough items are counted, has
 * SendOutput take a shape from the pool and send it to pickup. m_WoodTaken carries the count from
 * one item to the next. The chosen shape is read only in SendOutput, so a button pressed during
 * the work still affects that output.
 */
#include "game/conversion/ConvertorMachine.h"

#include "game/conversion/ShapesPool.h"
#include "game/player/PlayerStackManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace tg
{

IStackableItem* ConvertorMachine::TakeInputFrom(PlayerStackManager& stack) const
{
    return stack.GetWoodTypeFromStack(m_ItemRequired);
}

void ConvertorMachine::SelectButton(ButtonCategory category)
{
    switch (category)
    {
    case ButtonCategory::A:
        m_ItemProduced = IStackableItemType::SHAPE_STAR;
        break;
    case ButtonCategory::B:
        m_ItemProduced = IStackableItemType::SHAPE_TREE;
        break;
    case ButtonCategory::C:
        m_ItemProduced = IStackableItemType::SHAPE_SWORD;
        break;
    case ButtonCategory::D:
    // These two leave the earlier choice in place.
    case ButtonCategory::E:
        break;
    }
}

void ConvertorMachine::StartWork(IStackableItem& item)
{
    if (m_DropZonePosition)
        item.GetTransform().SetPosition(m_DropZonePosition->GetPosition());
    // The move finishes after this call has returned, so the callback keeps a Ref and starts the
    // work only if the item still exists.
    tl::Ref<IStackableItem> worked = &item;
    MoveStraight(item, m_CenterRefillPosition.Get(),
                 [this, worked]
                 {
                     if (worked)
                         StartRoutine(RefillProcess(worked));
                 });
}

tl::Routine ConvertorMachine::RefillProcess(tl::Ref<IStackableItem> item)
{
    // Counted before the comparison at the end: with 3 required, the first and second items finish
    // without output and the third makes the shape.
    ++m_WoodTaken;
    tl::Transform& shaken = item->GetTransform();
    // Two opposite shakes in a row. The routine does not wait for them; m_CleaningTime alone sets
    // how long the work takes.
    tl::Tweens::NewSequence()
        .Append(tl::Tweens::PunchRotationAround(shaken, tl::Vector3::Right(), kShakeDegrees, kShakeSeconds, 10, 1.0f))
        .Append(tl::Tweens::PunchRotationAround(shaken, tl::Vector3::Right(), -kShakeDegrees, kShakeSeconds, 10, 1.0f));
    if (m_WoodDustVFX)
        m_WoodDustVFX->Play();
    if (m_Animator)
        m_Animator->SetBool("Taping", true);

    co_await tl::Wait(m_CleaningTime);

    if (m_Animator)
        m_Animator->SetBool("Taping", false);
    if (m_WoodDustVFX)
        m_WoodDustVFX->Stop();
    // The item may have gone during the wait, so the Ref is tested again; the item counts either
    // way.
    if (item)
        item->GetGameObject().SetActive(false);
    if (m_WoodTaken < m_WoodRequiredToMake)
        FinishWithoutOutput();
    else
        SendOutput();
}

void ConvertorMachine::SendOutput()
{
    IStackableItem* output = m_ShapesPool ? m_ShapesPool->GetItemFromPool(m_ItemProduced) : nullptr;
    if (output == nullptr)
    {
        tl::Log::Error("ConvertorMachine on ", GetGameObject().GetName(), ": no ", tl::EnumName(m_ItemProduced),
                       " from the shapes pool; the output is lost");
        // The inputs are used up even when the pool gives nothing, so the next output needs a full
        // set again.
        m_WoodTaken = 0;
        FinishWithoutOutput();
        return;
    }
    // Placed before it is activated, so that the shape first appears at the centre.
    if (m_CenterRefillPosition)
        output->GetTransform().SetPosition(m_CenterRefillPosition->GetPosition());
    output->GetGameObject().SetActive(true);
    m_ActiveItem = output;
    m_WoodTaken = 0;
    SendToPickup(*output);
}

TL_REGISTER(ConvertorMachine)
{
    type.Base<IMachine>()
        .Field("m_WoodRequiredToMake", &ConvertorMachine::m_WoodRequiredToMake)
        .Field("m_ItemRequired", &ConvertorMachine::m_ItemRequired)
        .Field("m_WoodDustVFX", &ConvertorMachine::m_WoodDustVFX)
        .Field("m_WoodTaken", &ConvertorMachine::m_WoodTaken);
    RegisterGridMachineFields(type);
}

} // namespace tg
