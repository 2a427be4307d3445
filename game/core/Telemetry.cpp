#include "game/core/Telemetry.h"

#include "platform/services/GameServices.h"

namespace tg::Telemetry
{

using namespace tl;

namespace
{
Analytics* Service()
{
    GameServices* services = GameServices::Current();
    return services != nullptr ? services->analytics : nullptr;
}
} // namespace

void Progression(ProgressionStatus status, std::string_view name)
{
    if (Analytics* analytics = Service())
        analytics->ProgressionEvent(status, name);
}

void Design(std::string_view name)
{
    if (Analytics* analytics = Service())
        analytics->DesignEvent(name);
}

} // namespace tg::Telemetry
