#pragma once

namespace tl
{

/// The shortest decimal that reads back as exactly `v`, widened to double: written files show 0.1
/// for 0.1f instead of 0.10000000149011612.
double ShortestDecimal(float v);

} // namespace tl
