#pragma once

#include <cstdint>
#include <string_view>

namespace tl
{

/// CRC-32 (the IEEE polynomial, as zlib computes it) of `bytes`. Any change of up to 32 consecutive
/// bits is detected, so a single damaged byte can never go unnoticed.
uint32_t Crc32(std::string_view bytes);

} // namespace tl
