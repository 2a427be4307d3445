#include "game/core/PlayerSettings.h"

#include "platform/services/GameServices.h"

namespace tg::PlayerSettings
{

using namespace tl;

int Read(std::string_view key)
{
    GameServices* services = GameServices::Current();
    if (services == nullptr || services->preferences == nullptr)
        return kOn;
    return services->preferences->GetInt(key, kOn);
}

void Write(std::string_view key, int value)
{
    GameServices* services = GameServices::Current();
    if (services != nullptr && services->preferences != nullptr)
        services->preferences->SetInt(key, value);
}

} // namespace tg::PlayerSettings
