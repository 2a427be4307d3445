/*
 * Makes the machine types known to reflection, pairing each enum value with its name.
 */
#include "game/wood/MachineType.h"

#include "platform/data/Reflection.h"

namespace tg
{
namespace
{
// Initialising this reference is what performs the registration; it is not read afterwards, hence
// the attribute.
[[maybe_unused]] const tl::EnumInfo& g_MachineTypeEnum =
    tl::RegisterEnum<MachineType>("MachineType", {{"CHAINSAW", MachineType::CHAINSAW},
                                                  {"BUCKET_SAW", MachineType::BUCKET_SAW},
                                                  {"SCRAPER", MachineType::SCRAPER},
                                                  {"AXE", MachineType::AXE},
                                                  {"KATANA", MachineType::KATANA}});
}
} // namespace tg
