/*
 * Parses store files under a nesting limit and range-checks their integers, reporting bad input by
 * result, not by exception.
 */
#include "engine/stores/StoreJson.h"

#include "platform/data/DataValue.h"

#include <cstdint>

namespace tl
{

using nlohmann::json;

json ParseStoreJson(std::string_view text, std::string* why, int maxDepth)
{
    const int limit = maxDepth < 0 ? g_MaxDataDepth : maxDepth;
    bool tooDeep = false;
    // `depth` counts the containers already open, so this refuses the container one past the limit.
    json::parser_callback_t check = [&tooDeep, limit](int depth, json::parse_event_t event, json&)
    {
        const bool opens =
            event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= limit)
            tooDeep = true;
        // Returning false drops a value but parsing goes on, so the flag stays set. With limit 2,
        // [[1]] passes and [[[1]]] is refused at depth 2.
        return !tooDeep;
    };
    json value = json::parse(text, check, false);
    if (tooDeep)
    {
        if (why != nullptr)
            *why = "nesting deeper than " + std::to_string(limit) + " levels";
        return json(json::value_t::discarded);
    }
    if (value.is_discarded() && why != nullptr)
        *why = "not valid JSON";
    return value;
}

bool FitsInt32(const json& value)
{
    // Unsigned values go first: is_number_integer is true for them too, and 18446744073709551615
    // read as int64_t would pass as -1.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    if (value.is_number_integer())
    {
        const int64_t i = value.get<int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX;
    }
    return false;
}

} // namespace tl
