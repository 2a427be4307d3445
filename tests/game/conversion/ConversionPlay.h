#pragma once

#include "game/customers/IACustomer.h"
#include "game/player/PlayerStackManager.h"
#include "game/player/IStackableItemType.h"
#include "platform/core/World.h"
#include "tests/game/GameTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{

/// Every customer served, and what each paid once it has paid.
struct Payments
{
    Payments();
    ~Payments();
    Payments(const Payments&) = delete;
    Payments& operator=(const Payments&) = delete;

    /// Moves the customers that have paid from `pending` to `paid`.
    void Watch();
    int Total() const;

    std::vector<tl::Ref<IACustomer>> pending;
    struct Paid
    {
        RequestType request;
        int items;
        int coins;
    };
    std::vector<Paid> paid;

private:
    IACustomer::OnCustomerServed::Id m_Served;
};

/// A shipped level played by its player: what the player carries, the wallet, and the payments of
/// every customer served, watched at every step.
class ConversionPlay : public GameTest
{
protected:
    tl::Vector3 Player();
    PlayerStackManager& Stack();
    /// Items of `type` on the player's stack; only the painted ones when `painted`.
    int Carried(IStackableItemType type, bool painted = false);
    int Wallet();
    /// Puts `count` fresh logs onto the player's stack as picking them up does.
    void CarryLogs(int count);
    template <class T>
    T& Named(const char* name)
    {
        tl::GameObject* object = World()->Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<T>();
    }

    void Step();
    /// Stands still until `done`, at most `seconds`.
    bool StandUntil(const std::function<bool()>& done, double seconds);

    Payments m_Payments;
};

} // namespace tg::test
