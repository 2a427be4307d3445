#pragma once

#include <string>

namespace tl::app
{

/// One line on the player of the running level: where it stands and what it carries, bottom item
/// first ("player at (0.0, 0.0, 7.5), carrying 3 of 12: WOOD_LOG, WOOD_LOG, PLANK"); "no player"
/// when the active scene has none.
std::string DescribePlayer();

} // namespace tl::app
