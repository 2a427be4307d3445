#pragma once

#include "platform/core/World.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/LaunchAnalytics.h"
#include "platform/services/Preferences.h"
#include "platform/services/SaveFile.h"
#include "platform/services/Settings.h"

namespace tl
{

/// The outside services as game code sees them: one set per world, installed by the app (and by
/// tests) before the first scene loads, and kept until the world goes, after its last object. A
/// world that installed none has none: game code asks for them and copes with a null.
class GameServices : public WorldSystem
{
public:
    Preferences* preferences = nullptr;
    SaveFile* saveFile = nullptr;
    Analytics* analytics = nullptr;
    Haptics* haptics = nullptr;
    AdMediation* adMediation = nullptr;
    LaunchAnalytics* launchAnalytics = nullptr;
    /// Keys, ids and switches from the settings file, the environment and the command line.
    ServiceSettings settings;

    /// The services of `world`; null when none are installed.
    static GameServices* Of(const World& world) { return world.GetSystem<GameServices>(); }
    /// The services of the current world; null when there is no world or it has none.
    static GameServices* Current()
    {
        const World* world = World::TryCurrent();
        return world != nullptr ? Of(*world) : nullptr;
    }
};

} // namespace tl
