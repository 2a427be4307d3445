/*
 * Registers the RVAdType values under their names during static initialisation; the reference
 * exists only to make that call run, hence maybe_unused.
 */
#include "game/monetisation/RVAdType.h"

#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
[[maybe_unused]] const tl::EnumInfo& g_RVAdTypeEnum =
    tl::RegisterEnum<RVAdType>("RVAdType", {{"UpgradeButton", RVAdType::UpgradeButton},
                                            {"MountainButton", RVAdType::MountainButton},
                                            {"CustomerStall", RVAdType::CustomerStall},
                                            {"ChestButton", RVAdType::ChestButton}});
}
} // namespace tg
