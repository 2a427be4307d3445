#pragma once

#include "platform/services/Analytics.h"

#include <string_view>

namespace tg
{

/// The analytics service of the current world, for the game's event senders.
namespace Telemetry
{

void Progression(tl::ProgressionStatus status, std::string_view name);
void Design(std::string_view name);

} // namespace Telemetry
} // namespace tg
