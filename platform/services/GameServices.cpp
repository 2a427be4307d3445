/*
 * Turns the nullable lookup of a world's services into a reference, or ends the process.
 */
#include "platform/services/GameServices.h"

#include "platform/core/Log.h"

#include <cstdlib>

namespace tl
{

GameServices& GameServices::Of(const World& world)
{
    GameServices* services = Find(world);
    if (services == nullptr)
    {
        Log::Error("Game code ran in a world with no services: set the world up with InstallGameWorld");
        // Does not return, so the dereference below never meets null.
        std::abort();
    }
    return *services;
}

} // namespace tl
