/*
 * Reads the stored level index and replaces one outside the level range.
 */
#include "game/core/LevelScenes.h"

#include "platform/core/Log.h"
#include "platform/services/Preferences.h"

namespace tg
{

int StoredActiveScene(const tl::Preferences& preferences)
{
    const int scene = preferences.GetInt(ACTIVE_SCENE_KEY, 1);
    // Index 0 is refused too: INIT would load its own start-up scene again.
    if (scene < 1 || scene > LevelSceneCount)
    {
        tl::Log::Warning("\"", ACTIVE_SCENE_KEY, "\" holds ", scene, ", which is no level scene (1 to ",
                         LevelSceneCount, "); opening level scene 1");
        return 1;
    }
    return scene;
}

} // namespace tg
