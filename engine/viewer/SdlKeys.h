#pragma once

#include <string_view>

namespace tl
{

/// The input's name (see KeyNames) of an SDL scancode; empty for keys the game does not know.
std::string_view KeyNameOfScancode(int scancode);

} // namespace tl
