#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tl
{

/// Tells a reader's caller why a file was refused, when it asked (`why` may be null).
inline void SetWhy(std::string* why, std::string_view text)
{
    if (why != nullptr)
        *why = text;
}

/// `text` as JSON, or a discarded value (with `why`) when it is not JSON or nests more than `maxDepth`
/// containers deep (by default as deep as the scene reader allows): the JSON library copies and writes
/// values recursively, so a deeper file would overflow the stack on every start instead of counting as
/// damaged.
nlohmann::json ParseStoreJson(std::string_view text, std::string* why = nullptr, int maxDepth = -1);

/// True when `value` is an integer that fits in 32 signed bits (unsigned ones included).
bool FitsInt32(const nlohmann::json& value);

} // namespace tl
