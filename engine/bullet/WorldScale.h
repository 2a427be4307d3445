#pragma once

#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace tl::bullet
{

/// The Transform's lossy scale (as GetLossyScale, up to rounding) from its world matrix and rotation
/// at a fraction of the cost: how far each of its own axes reaches in the world.
Vector3 LossyScale(const Transform& t);

/// Scales equal up to a millionth of the larger, axis by axis: shapes built at two such scales are
/// NearlyEqual, whatever their size.
bool NearlySameScale(const Vector3& a, const Vector3& b);

} // namespace tl::bullet
