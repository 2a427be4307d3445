#pragma once

#include "game/core/Currencies.h"

namespace tl
{
class Transform;
}

namespace tg
{

/// What the wallet asks of the scene's currency mover: flights of currency icons between a place in
/// the world and the on-screen counter. The balance never waits for a flight.
class ICurrencyMover
{
public:
    virtual ~ICurrencyMover() = default;
    /// Flies `count` icons of `currency` from the world position of `startingTarget` to the counter.
    virtual void MoveObjectToCanvas(Currencies currency, tl::Transform& startingTarget, int count) = 0;
    /// Flies `count` icons of `currency` from the counter to the world position of `endTarget`.
    virtual void MoveObjectFromCanvas(Currencies currency, tl::Transform& endTarget, int count) = 0;
};

} // namespace tg
