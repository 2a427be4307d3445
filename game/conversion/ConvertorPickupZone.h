#pragma once

#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/GridZones.h"

namespace tg
{

/// The convertor's pickup zone: the player collects its outputs, the most recent first.
class ConvertorPickupZone : public GridPickupZone
{
public:
    tl::Ref<ConvertorMachine> m_RefillStationManager;

protected:
    IGridMachine* Machine() const override { return m_RefillStationManager.Get(); }
};

} // namespace tg
