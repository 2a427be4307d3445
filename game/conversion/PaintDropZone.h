#pragma once

#include "game/conversion/PaintPoolMachine.h"
#include "game/conversion/GridZones.h"

namespace tg
{

/// The paint machine's drop zone: the player unloads every carried item that is not a log, lowest first.
class PaintDropZone : public GridDropZone
{
public:
    tl::Ref<PaintPoolMachine> m_PaintPoolMachine;

protected:
    IGridMachine* Machine() const override { return m_PaintPoolMachine.Get(); }
};

} // namespace tg
