#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// A marker of the lanes' parent object: no fields and no behaviour of its own.
class MountainUpgradeController : public tl::Behaviour
{
};

} // namespace tg
