#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// The contract of every block of the map that the player buys with coins. For now only what the
/// unlock trigger calls while the player stands in it.
class IMapBlock : public tl::Behaviour
{
public:
    /// The player has stepped into the block's unlock trigger.
    virtual void StartInteraction() = 0;
    /// The player has left it.
    virtual void EndInteraction() = 0;
};

} // namespace tg
