#pragma once

#include "game/wood/ChopMachineController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace tg
{

/// The body of a chop machine. For now only the player's seat, where the player is set down, and
/// the owning controller.
class Machine : public tl::Behaviour
{
public:
    ChopMachineController* GetChopMachineController() const { return m_ChopMacineController.Get(); }

    /// The seat the player is attached to while riding.
    tl::Ref<tl::Transform> GetPlayrParent;
    /// Where the player is set down after getting off.
    tl::Ref<tl::Transform> GetPlayerRestingPosition;
    tl::Ref<ChopMachineController> m_ChopMacineController; ///< Runs the machine while the player rides it.
};

} // namespace tg
