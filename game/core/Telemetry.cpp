/*
 * Forwards progression and design events to the current analytics service, which is looked up on
 * each call.
 */
#include "game/core/Telemetry.h"

#include "platform/services/GameServices.h"

namespace tg::Telemetry
{

using namespace tl;

void Progression(ProgressionStatus status, std::string_view name)
{
    GameServices::Current().analytics->ProgressionEvent(status, name);
}

void Design(std::string_view name)
{
    GameServices::Current().analytics->DesignEvent(name);
}

} // namespace tg::Telemetry
