#pragma once

#include "game/helpers/AIHelper.h"
#include "game/helpers/HelperStates.h"
#include "game/upgrades/Upgradable.h"
#include "game/wood/WoodFinder.h"
#include "tests/game/customers/CustomerYard.h"

#include <functional>
#include <string>
#include <string_view>

namespace tg::test
{

/// Steers `player` with the joystick (a touch held) towards `target`'s x and z until `done` holds,
/// at most `seconds`; lets go and returns whether it held.
bool SteerPlayer(tl::test::TestWorld& world, const tl::Transform& player, const tl::Vector3& target,
                 const std::function<bool()>& done, double seconds);

/// The customers' yard with a stall that makes its own wood helper from the shipped template and
/// hands it the yard's wood finder ("Wood Finder", or `finder` when given). The player stands at
/// (0, 0, 6) and is never steered. Loaded and run for one frame: the helper exists.
class HelperYard : public CustomerYard
{
protected:
    void BuildWithHelper(std::string_view stall = {}, std::string_view extra = {},
                         std::string_view finder = "@finder");

    AIHelper& Helper();
    HelperState State() { return Helper().m_StateManager->GetCurrentHelperState(); }
    WoodFinder& Finder();
    /// A loose log on the ground at (x, z), registered in the finder as a thrown log would be.
    Wood& DropLog(float x, float z);
    /// Raises the saved level of `upgradable` by `levels` and raises its helper event.
    void RaiseHelperLevel(Upgradable upgradable, HelperType type, int levels);
    /// Steers the player with the joystick to `target`'s x and z; whether it got within `reach`.
    bool WalkPlayerTo(const tl::Vector3& target, double seconds, float reach = 0.5f);
    int Balance();
};

} // namespace tg::test
