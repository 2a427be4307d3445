#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// The pool of cut shapes the conversion machines hand out. Only its place in the scene for now:
/// the conversion machines give it its items and operations.
class ShapesPool : public tl::Behaviour
{
};

} // namespace tg
