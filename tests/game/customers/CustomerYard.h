#pragma once

#include "game/customers/CashCounter.h"
#include "game/customers/CustomerStall.h"
#include "game/customers/IACustomer.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/Wood.h"
#include "tests/game/GameTest.h"

#include <functional>
#include <string>
#include <string_view>

namespace tg::test
{

/// Records the two customer events in the order they are raised; leaves them when it goes.
class CustomerEventLog
{
public:
    CustomerEventLog();
    ~CustomerEventLog();
    CustomerEventLog(const CustomerEventLog&) = delete;
    CustomerEventLog& operator=(const CustomerEventLog&) = delete;

    /// "sold" per item, "served" per customer.
    std::vector<std::string> events;
    std::vector<IACustomer*> served;

private:
    IACustomer::OnWoodSold::Id m_Sold;
    IACustomer::OnCustomerServed::Id m_Served;
};

/// A fresh log from the shipped template in the current world, out of physics, as a helper would
/// hand it over.
Wood& MakeLooseLog();

/// The objects of the customers' test yard (below), to load over a level with the core services.
std::string CustomerYardText(std::string_view stall = {}, std::string_view extra = {});

/// The customers' test yard on the shipped templates: the first test level's core services, a
/// 30 × 30 walkable ground, the player at (0, 0, 6), a stall ("Customer Stall") at the origin whose
/// customers queue towards −z, and its cash counter ("Cash Counter") at (5, 0, −2). `extra` holds
/// more objects (JSON object entries, comma-separated) and `stall` more fields of the stall's
/// CustomerStall ("name": value pairs, comma-separated). The scene is loaded but no frame has run: a test may
/// change fields.
class CustomerYard : public GameTest
{
protected:
    void Build(std::string_view stall = {}, std::string_view extra = {});

    CustomerStall& Stall(std::string_view name = "Customer Stall");
    CashCounter& Counter();
    PlayerStackManager& Stack();
    /// A fresh log from the shipped template, out of physics, as a helper would hand it over.
    Wood& NewLog();
    /// A fresh log put straight onto the player's stack.
    Wood& GiveLog();
    void GiveLogs(int count);
    /// Steps frames until `done` holds, at most `seconds`; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0);
    /// Runs until the stall's front customer stands waiting at its queue point.
    IACustomer& WaitingFront(std::string_view stall = "Customer Stall");
    /// The value of the coins on the counter.
    int CoinValueOnCounter();
};

} // namespace tg::test
