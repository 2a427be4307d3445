#pragma once

#include <cstdint>

namespace tg
{

/// The four helpers. Each reads its speed and capacity levels through the upgrade events hub.
enum class HelperType : int32_t
{
    Helper_1 = 0,
    Helper_2 = 1,
    Helper_3 = 2,
    Helper_4 = 3,
};

} // namespace tg
