/*
 * Drives the player and keeps account of what customers pay. Step() advances the world one frame
 * and then lets Payments look at the customers served so far, so tests should step through it or
 * StandUntil() to keep the account current. Stack, wallet and position are read live from the
 * game's singletons, which must exist by then.
 */
#include "tests/game/conversion/ConversionPlay.h"

#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/player/PlayerController.h"
#include "game/player/ShapesWood.h"
#include "game/player/Wood.h"
#include "tests/game/customers/CustomerYard.h"

#include <algorithm>

namespace tg::test
{

Payments::Payments()
{
    // The handler captures `this`, so the destructor has to remove it before the object goes away.
    m_Served =
        IACustomer::OnCustomerServedEvent.Add(this, [this](IACustomer& customer) { pending.emplace_back(&customer); });
}

Payments::~Payments()
{
    IACustomer::OnCustomerServedEvent.Remove(m_Served);
}

void Payments::Watch()
{
    // Moves a customer from pending to paid once its state reaches RETURN_TO_EXIT or a later one,
    // copying the amounts while the customer still exists. An empty reference stays pending.
    std::erase_if(pending,
                  [this](const tl::Ref<IACustomer>& customer)
                  {
                      if (!customer || customer->GetCurrentState() < CustomerStates::RETURN_TO_EXIT)
                          return false;
                      paid.push_back({customer->m_CustomerRequestType, customer->m_WoodRequired, customer->m_CashToPay});
                      return true;
                  });
}

int Payments::Total() const
{
    int total = 0;
    for (const auto& payment : paid)
        total += payment.coins;
    return total;
}

tl::Vector3 ConversionPlay::Player()
{
    return PlayerController::Instance->GetTransform().GetPosition();
}

PlayerStackManager& ConversionPlay::Stack()
{
    return *PlayerController::Instance->PlayerStackManager();
}

// With `painted` false this counts every item of the type, painted or not; with true, just the
// shapes painted red.
int ConversionPlay::Carried(IStackableItemType type, bool painted)
{
    return static_cast<int>(std::count_if(Stack().m_ActiveStackList.begin(), Stack().m_ActiveStackList.end(),
                                          [&](const tl::Ref<IStackableItem>& item)
                                          {
                                              if (!item || item->ItemType() != type)
                                                  return false;
                                              auto* shape = dynamic_cast<const ShapesWood*>(item.Get());
                                              return !painted || (shape != nullptr && shape->HasBeenPaintedRed);
                                          }));
}

int ConversionPlay::Wallet()
{
    return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
}

void ConversionPlay::CarryLogs(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Wood& log = MakeLooseLog();
        // Cleared first, so the log isn't also offered for pickup while it is in the stack.
        log.CanBePicked = false;
        Stack().AddItemInStack(log);
    }
}

void ConversionPlay::Step()
{
    World().Step();
    m_Payments.Watch();
}

bool ConversionPlay::StandUntil(const std::function<bool()>& done, double seconds)
{
    World().SetJoystick({0.0f, 0.0f});
    // Counts 60 frames a second, so 0.5 seconds allows 30 steps. The condition is tested before
    // each step and once more after the last, so a result reached on the final frame still counts.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame)
    {
        if (done())
            return true;
        Step();
    }
    return done();
}

} // namespace tg::test
