#pragma once

#include "game/conversion/ConvertorMachine.h"
#include "game/conversion/GridZones.h"

namespace tg
{

/// The convertor's drop zone: the player unloads the machine's input items onto its drop grid, lowest first.
class ConvertorDropZone : public GridDropZone
{
public:
    tl::Ref<ConvertorMachine> m_ConvertorMachine;

protected:
    IGridMachine* Machine() const override { return m_ConvertorMachine.Get(); }
};

} // namespace tg
