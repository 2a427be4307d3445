#include "game/core/INIT.h"

#include "game/core/LevelScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

void INIT::OnCreate()
{
    GameServices* services = GameServices::Current();
    if (services != nullptr && services->analytics != nullptr)
        services->analytics->Initialize();
    else
        Log::Error("INIT: no analytics service in this world");
}

void INIT::OnStart()
{
    Invoke("LateLoad", 0.25f);
}

void INIT::LateLoad()
{
    GameServices* services = GameServices::Current();
    GetGameObject().GetWorld().LoadScene(
        StoredActiveScene(services != nullptr ? services->preferences : nullptr));
}

TL_REGISTER(INIT)
{
    type.Base<Behaviour>().Operation("LateLoad", &INIT::LateLoad);
}

} // namespace tg
