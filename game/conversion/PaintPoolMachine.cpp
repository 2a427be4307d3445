/*
 * Paints one item at a time in step with an animation: StartWork fires the trigger, and the clip's
 * events then call PickupItem, DipInPaint and DropItem. m_Grip goes from WAITING to HELD to
 * RELEASED, and a step that finds the wrong state or no active item returns. DropItem ends the
 * work through SendToPickup.
 */
#include "game/conversion/PaintPoolMachine.h"

#include "game/player/PlayerStackManager.h"
#include "game/player/ShapesWood.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"

namespace tg
{

IStackableItem* PaintPoolMachine::TakeInputFrom(PlayerStackManager& stack) const
{
    return stack.GetShapedWoodFronStack();
}

void PaintPoolMachine::StartWork(IStackableItem&)
{
    // The previous item left this at RELEASED, in which PickupItem would refuse the new one.
    m_Grip = Grip::WAITING;
    if (!m_Animator)
    {
        tl::Log::Error("PaintPoolMachine on ", GetGameObject().GetName(), ": m_Animator is not set; nothing is painted");
        return;
    }
    m_Animator->SetTrigger("Fill");
}

void PaintPoolMachine::PickupItem()
{
    if (!m_ActiveItem || m_Grip != Grip::WAITING)
        return;
    m_Grip = Grip::HELD;
    tl::Transform& item = m_ActiveItem->GetTransform();
    item.SetParent(m_MouthParent.Get(), false);
    // Set after the parenting, because the offset is relative to m_MouthParent.
    item.SetLocalPosition(kGripOffset);
}

void PaintPoolMachine::DipInPaint()
{
    if (!m_ActiveItem || m_Grip != Grip::HELD)
        return;
    // Every carried item but a log is a shape.
    if (auto* shape = dynamic_cast<ShapesWood*>(m_ActiveItem.Get()))
        shape->ColorShapeWood(m_ColorToPaint);
    if (m_PaintVFX)
        m_PaintVFX->Play();
}

void PaintPoolMachine::DropItem()
{
    if (!m_ActiveItem || m_Grip != Grip::HELD)
        return;
    m_Grip = Grip::RELEASED;
    IStackableItem& item = *m_ActiveItem;
    // Taken off the arm before the move begins, so the arm's motion no longer carries it.
    item.GetTransform().SetParent(nullptr, true);
    SendToPickup(item);
}

TL_REGISTER(PaintPoolMachine)
{
    type.Base<tl::Behaviour>()
        .Field("m_ColorToPaint", &PaintPoolMachine::m_ColorToPaint)
        .Field("m_PaintVFX", &PaintPoolMachine::m_PaintVFX)
        .Field("m_MouthParent", &PaintPoolMachine::m_MouthParent);
    RegisterGridMachineFields(type);
}

} // namespace tg
