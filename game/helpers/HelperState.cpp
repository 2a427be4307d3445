/*
 * Registers the wood helper's states with reflection, pairing each enumerator with its name as
 * text.
 */
#include "game/helpers/HelperState.h"

#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
// The reference itself is not read; it exists so that the registration runs during static
// initialisation. The list is written by hand, so a new enumerator needs its own entry here.
[[maybe_unused]] const tl::EnumInfo& g_HelperStateEnum =
    tl::RegisterEnum<HelperState>("HelperState", {
                                                     {"IDLE", HelperState::IDLE},
                                                     {"MOVE_TO_WOOD", HelperState::MOVE_TO_WOOD},
                                                     {"PICKUP_WOOD", HelperState::PICKUP_WOOD},
                                                     {"WAITING_FOR_STALL", HelperState::WAITING_FOR_STALL},
                                                     {"MOVE_TO_STALL", HelperState::MOVE_TO_STALL},
                                                     {"GIVE_TO_CUSTOMER", HelperState::GIVE_TO_CUSTOMER},
                                                     {"MOVE_TO_IDLE", HelperState::MOVE_TO_IDLE},
                                                 });
}
} // namespace tg
