/*
 * Passes each read and write straight to the preferences store, with a missing key read as on.
 */
#include "game/core/PlayerSettings.h"

#include "platform/services/GameServices.h"

namespace tg::PlayerSettings
{

using namespace tl;

int Read(std::string_view key)
{
    return Prefs().GetInt(key, kOn);
}

void Write(std::string_view key, int value)
{
    Prefs().SetInt(key, value);
}

} // namespace tg::PlayerSettings
