/*
 * Starts analytics when created and, once started, schedules the load of the stored level scene.
 */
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
    GameServices::Current().analytics->Initialize();
}

void INIT::OnStart()
{
    Invoke("LateLoad", 0.25f);
}

void INIT::LateLoad()
{
    GetGameObject().GetWorld().LoadScene(StoredActiveScene(Prefs()));
}

TL_REGISTER(INIT)
{
    // Invoke finds LateLoad by this registered name, so both strings must match.
    type.Base<Behaviour>().Operation("LateLoad", &INIT::LateLoad);
}

} // namespace tg
