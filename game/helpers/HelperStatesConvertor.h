#pragma once

#include <cstdint>

namespace tg
{

/// What a convertor helper is doing: the wood helper's states plus the round trip to its machine.
enum class HelperStatesConvertor : int32_t
{
    IDLE = 0,
    MOVE_TO_WOOD = 1,
    PICKUP_WOOD = 2,
    WAITING_FOR_STALL = 3,
    MOVE_TO_STALL = 4,
    GIVE_TO_CUSTOMER = 5,
    MOVE_TO_IDLE = 6, ///< No transition enters it.
    DROP_IN_CONVERTOR = 7,
    PICKUP_FROM_CONVERTOR = 8,
    MOVE_TO_DROP = 9,
    MOVE_TO_PICKUP = 10,
};

} // namespace tg
