#include "game/core/LaunchAnalyticsSetup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

void LaunchAnalyticsSetup::OnCreate()
{
    GameServices& services = GameServices::Current();
    const Secret& key = services.settings.analytics.launchKey;
    // A desktop or test run without the key is normal: the settings line at start-up says so too.
    if (!key.IsSet())
    {
        Log::Info("LaunchAnalyticsSetup: the settings hold no launch analytics key (analytics.launchKey); "
                  "the SDK is not started");
        return;
    }
    services.launchAnalytics->Start(key);
}

TL_REGISTER(LaunchAnalyticsSetup)
{
    type.Base<Behaviour>();
}

} // namespace tg
