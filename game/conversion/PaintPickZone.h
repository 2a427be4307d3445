#pragma once

#include "game/conversion/PaintPoolMachine.h"
#include "game/conversion/GridZones.h"

namespace tg
{

/// The paint machine's pickup zone: the player collects painted items, the most recent first.
class PaintPickZone : public GridPickupZone
{
public:
    tl::Ref<PaintPoolMachine> m_PaintPoolMachine;

protected:
    IGridMachine* Machine() const override { return m_PaintPoolMachine.Get(); }
};

} // namespace tg
