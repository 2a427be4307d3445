#pragma once

namespace tl
{

/// A digit of a number written in lower-case hexadecimal: 0-9 or a-f.
constexpr bool IsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace tl
