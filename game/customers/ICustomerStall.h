#pragma once

#include "game/helpers/HelperType.h"
#include "game/player/IZone.h"

#include <cstdint>

namespace tl
{
class Transform;
}

namespace tg
{

class IACustomer;
class WoodFinder;

/// The abstract stall that customers queue at and helpers serve. The queries return plain
/// pointers: use them at once, never keep them across frames.
class ICustomerStall : public IZone
{
public:
    /// Where this stall's helper collects wood; null when it has none.
    virtual WoodFinder* GetWoodFinder() const = 0;
    /// Multiplies every payment of this stall's customers.
    virtual int32_t GetMoneyMultiplier() const = 0;
    /// The front of the queue; null when the queue is empty (test HasCustomerAvailable first).
    virtual IACustomer* GetFirstCustomer() const = 0;
    virtual bool HasCustomerAvailable() const = 0;
    /// The front customer stands at its queue point, ready to take items; false on an empty queue.
    virtual bool IsCustomerWaiting() const = 0;
    /// Where a helper stands to hand items to the front customer.
    virtual tl::Transform* GetHelperStopPoint() const = 0;
    virtual HelperType GetHelperType() const = 0;
};

} // namespace tg
