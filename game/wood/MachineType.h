#pragma once

#include <cstdint>

namespace tg
{

/// The kinds of chopping machine (ChopMachineController::MachineType). Each reads its power and range
/// levels through the upgrade events hub.
enum class MachineType : int32_t
{
    CHAINSAW = 0,
    BUCKET_SAW = 1,
    SCRAPER = 2,
    AXE = 3,
    KATANA = 4,
};

} // namespace tg
