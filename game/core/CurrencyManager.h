#pragma once

#include "game/core/Currencies.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/event/Event.h"

#include <cstdint>
#include <map>
#include <string>

namespace tl
{
class Transform;
}

namespace tg
{

class ICurrencyMover;
class InventoryPanelManager;

/// The wallet: the balance of each currency, kept in the preferences store (written at once) and
/// shown by the scene's currency counter. Reached as GameSDK::Instance->CurrencyManager().
class CurrencyManager : public tl::Behaviour
{
public:
    /// The prefix of the balance keys; the currency constant's name follows it.
    static constexpr const char* KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT =
        "KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT_";

    /// Reads every balance (0 when absent) and shows it; called by GameSDK::Init after the save store.
    void Init();
    /// The balance; 0 (with an error logged) before Init.
    int GetCurrencyCount(Currencies currency) const;
    /// Sets the balance, stores it and shows it.
    void SetCurrencyCount(Currencies currency, int value);
    /// Adds `value` to the balance, stores it and shows it. Saturates at the 32-bit limits.
    void IncrementCurrencyCountBy(Currencies currency, int value);
    /// Takes `value` from the balance, stores it and shows it; a balance may go below zero (callers
    /// test first). Saturates at the 32-bit limits.
    void ReduceCurrencyCountBy(Currencies currency, int value);
    /// Flies `count` icons from `fromPosition` to the counter; the balance does not wait for them.
    void MoveCoinToCanvas(Currencies currency, tl::Transform& fromPosition, int count);
    /// The same as MoveCoinToCanvas.
    void MoveToCanvas(Currencies currency, tl::Transform& fromPosition, int count);
    /// Flies `count` icons from the counter to `toPosition`.
    void MoveFromCanvas(Currencies currency, tl::Transform& toPosition, int count);
    /// The debug button: 100 coins, when the debug keys are on.
    void _CHEATBUTTON();

    void OnUpdate() override;

    /// Raised after every change of a balance, by any wallet: the currency, the change asked for
    /// (positive: earned, negative: spent; a set counts its difference) and the balance now held
    /// (which differs from the old balance plus the change only where it saturated). What the
    /// run's invariant checks and ledger count coins by.
    using BalanceChanged = tl::Event<Currencies, int64_t, int32_t>;
    static inline BalanceChanged OnBalanceChangedEvent;

private:
    std::map<Currencies, int32_t> m_CurrencyToCountDict;

public:
    tl::Ref<InventoryPanelManager> m_InventoryManager; ///< The on-screen counters the balances are shown in.
    /// The scene's currency mover (any component that is an ICurrencyMover).
    tl::Ref<ICurrencyMover> m_CurrencyMover;

private:
    std::string GetDBKey(Currencies currency) const;
    void Change(Currencies currency, int64_t newBalance);
    bool HasBalance(Currencies currency, const char* operation) const;
    bool DebugKeysOn() const;

    bool m_Initialised = false;
};

} // namespace tg
