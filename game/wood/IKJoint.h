#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// Marks a joint of an arm bent by an IKSolver.
class IKJoint : public tl::Behaviour
{
};

} // namespace tg
