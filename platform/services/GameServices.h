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

/// The outside services as game code sees them: one set per world, installed with the world's set-up
/// (InstallGameWorld: the files of a data folder, or in-memory stores for tests and benchmarks) before
/// the first scene loads, and kept until the world goes, after its last object. Every service is
/// there: game code never checks for a missing one.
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

    /// The services of `world`; null when none are installed (set-up code only).
    static GameServices* Find(const World& world) { return world.GetSystem<GameServices>(); }
    /// The services of `world`. A world without them was not set up for the game: a fatal error.
    static GameServices& Of(const World& world);
    /// The services of the current world (see Of).
    static GameServices& Current() { return Of(World::Current()); }
};

/// The preferences store of the current world.
inline Preferences& Prefs()
{
    return *GameServices::Current().preferences;
}

} // namespace tl
