#pragma once

#include <cstdint>

namespace tg
{

/// What a wood helper is doing: gathering loose wood, waiting for a customer, or serving one.
enum class HelperState : int32_t
{
    IDLE = 0,
    MOVE_TO_WOOD = 1,
    PICKUP_WOOD = 2,
    WAITING_FOR_STALL = 3,
    MOVE_TO_STALL = 4,
    GIVE_TO_CUSTOMER = 5,
    MOVE_TO_IDLE = 6, ///< Walks back to stand idle; no transition enters it yet.
};

} // namespace tg
