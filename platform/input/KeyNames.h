#pragma once

#include <span>
#include <string_view>

namespace tl
{

/// Number of key names.
inline constexpr int KeyCount = 69;

/// Every key name the input knows, in a fixed order (the window reports exactly these). Names are
/// case-sensitive: "A".."Z", "0".."9", "F1".."F12", "Space", "Enter", "Escape", "Tab", "Backspace",
/// "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down",
/// "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt".
std::span<const std::string_view> KeyNames();

/// Position of `name` in KeyNames(); -1 when it is not a key name.
int KeyIndex(std::string_view name);

/// True when `name` is one of KeyNames().
inline bool IsKeyName(std::string_view name)
{
    return KeyIndex(name) >= 0;
}

} // namespace tl
