#pragma once

#include <cstdint>

namespace tg
{

/// Where a customer is on its way from the entry to the exit.
enum class CustomerStates : int32_t
{
    IDLE = 0,
    MOVE_TO_WAITING_QUEUE = 1,
    WAITING = 2,
    PICKUP_WOOD = 3, ///< Reserved; never entered.
    MOVE_TO_COUNTER = 4,
    DROP_MONEY = 5,
    RETURN_TO_EXIT = 6,
    EXIT = 7,
};

} // namespace tg
