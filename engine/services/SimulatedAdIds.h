#pragma once

#include "engine/services/SettingsFile.h"

#include <cstdint>

namespace tl
{

/// `base` with the ad SDK key and the three ad unit ids answered by ids made from `seed`: what a
/// headless run needs for the simulated network to fill and show ads when no settings name real
/// ones. Every other variable still comes from `base`. The ids are made at run time, so the source
/// holds nothing shaped like a key; like any key, the SDK key reaches only its service.
Environment WithSimulatedAdIds(Environment base, uint64_t seed);

} // namespace tl
