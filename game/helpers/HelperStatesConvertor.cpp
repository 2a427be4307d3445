/*
 * Registers the convertor helper's states with reflection under their own names.
 */
#include "game/helpers/HelperStatesConvertor.h"

#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
// Values 0 to 6 have the same names and numbers as in HelperState; 7 to 10 are the machine's
// states. The reference is kept so that the registration runs during static initialisation.
[[maybe_unused]] const tl::EnumInfo& g_HelperStatesConvertorEnum = tl::RegisterEnum<HelperStatesConvertor>(
    "HelperStatesConvertor",
    {{"IDLE", HelperStatesConvertor::IDLE}, {"MOVE_TO_WOOD", HelperStatesConvertor::MOVE_TO_WOOD}, {"PICKUP_WOOD", HelperStatesConvertor::PICKUP_WOOD},
     {"WAITING_FOR_STALL", HelperStatesConvertor::WAITING_FOR_STALL}, {"MOVE_TO_STALL", HelperStatesConvertor::MOVE_TO_STALL},
     {"GIVE_TO_CUSTOMER", HelperStatesConvertor::GIVE_TO_CUSTOMER}, {"MOVE_TO_IDLE", HelperStatesConvertor::MOVE_TO_IDLE},
     {"DROP_IN_CONVERTOR", HelperStatesConvertor::DROP_IN_CONVERTOR}, {"PICKUP_FROM_CONVERTOR", HelperStatesConvertor::PICKUP_FROM_CONVERTOR},
     {"MOVE_TO_DROP", HelperStatesConvertor::MOVE_TO_DROP}, {"MOVE_TO_PICKUP", HelperStatesConvertor::MOVE_TO_PICKUP}});
}
} // namespace tg
