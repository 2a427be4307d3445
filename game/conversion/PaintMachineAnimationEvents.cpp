/*
 * Passes the painting clip's events on to the paint machine. The machine's grip state decides
 * whether a step takes effect, so pickup, dip and drop have to arrive in that order for an item to
 * come out painted. With no machine set, an event does nothing.
 */
#include "game/conversion/PaintMachineAnimationEvents.h"

#include "game/conversion/PaintPoolMachine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void PaintMachineAnimationEvents::_PickupItem()
{
    if (m_PaintMachine)
        m_PaintMachine->PickupItem();
}

void PaintMachineAnimationEvents::_DipInPaint()
{
    if (m_PaintMachine)
        m_PaintMachine->DipInPaint();
}

void PaintMachineAnimationEvents::_DropItem()
{
    if (m_PaintMachine)
        m_PaintMachine->DropItem();
}

TL_REGISTER(PaintMachineAnimationEvents)
{
    type.Base<tl::Behaviour>()
        .Field("m_PaintMachine", &PaintMachineAnimationEvents::m_PaintMachine)
        .Operation("_PickupItem", &PaintMachineAnimationEvents::_PickupItem)
        .Operation("_DipInPaint", &PaintMachineAnimationEvents::_DipInPaint)
        .Operation("_DropItem", &PaintMachineAnimationEvents::_DropItem);
}

} // namespace tg
