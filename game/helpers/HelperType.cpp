/*
 * Registers the four helper types with reflection.
 */
#include "game/helpers/HelperType.h"

#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
// Initialising this otherwise unread reference performs the registration; a fifth type would need
// its own entry.
[[maybe_unused]] const tl::EnumInfo& g_HelperTypeEnum =
    tl::RegisterEnum<HelperType>("HelperType", {{"Helper_1", HelperType::Helper_1},
                                                {"Helper_2", HelperType::Helper_2},
                                                {"Helper_3", HelperType::Helper_3},
                                                {"Helper_4", HelperType::Helper_4}});
}
} // namespace tg
