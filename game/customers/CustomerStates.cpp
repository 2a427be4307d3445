/*
 * Registers CustomerStates with reflection, pairing each value with its name.
 */
#include "game/customers/CustomerStates.h"

#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
// Initialising this reference does the registration; nothing here reads it, hence maybe_unused.
// The pairs are written by hand, so a new state needs its own.
[[maybe_unused]] const tl::EnumInfo& g_CustomerStatesEnum = tl::RegisterEnum<CustomerStates>(
    "CustomerStates", {
                          {"IDLE", CustomerStates::IDLE},
                          {"MOVE_TO_WAITING_QUEUE", CustomerStates::MOVE_TO_WAITING_QUEUE},
                          {"WAITING", CustomerStates::WAITING},
                          {"PICKUP_WOOD", CustomerStates::PICKUP_WOOD},
                          {"MOVE_TO_COUNTER", CustomerStates::MOVE_TO_COUNTER},
                          {"DROP_MONEY", CustomerStates::DROP_MONEY},
                          {"RETURN_TO_EXIT", CustomerStates::RETURN_TO_EXIT},
                          {"EXIT", CustomerStates::EXIT},
                      });
}
} // namespace tg
