#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

class PaintPoolMachine;

/// Sits on the paint machine's animated arm: its operations are the painting clip's events.
class PaintMachineAnimationEvents : public tl::Behaviour
{
public:
    void _PickupItem();
    void _DipInPaint();
    void _DropItem();

    tl::Ref<PaintPoolMachine> m_PaintMachine;
};

} // namespace tg
