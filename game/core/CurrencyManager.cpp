/*
 * Keeps a count per currency in a map and passes each change on to the preferences store, the
 * on-screen counter and the listeners of a static event. Init fills the map from the store and has
 * to run first, since the balance methods look for a map entry and refuse to work without one.
 * Set, increment and reduce all compute a target balance and hand it to Change, the one place that
 * clamps, saves, shows and announces it. Flying icons go through a separate mover and leave the
 * balance alone.
 */
#include "game/core/CurrencyManager.h"

#include "game/core/ICurrencyMover.h"
#include "game/core/InventoryPanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/GameServices.h"

#include <limits>

namespace tg
{

using namespace tl;

namespace
{

// Clamps a 64-bit sum into the 32-bit range before the cast, so an overflowing balance stops at
// the limit instead of wrapping: 2147483600 + 100 gives 2147483647.
int32_t Saturate(int64_t value)
{
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < low ? low : (value > high ? high : value));
}

} // namespace

void CurrencyManager::Init()
{
    // Balances are reread from the store, so Init can run again: Change has already written
    // earlier updates there. No change event is raised for loaded values.
    m_CurrencyToCountDict.clear();
    m_Initialised = true;
    for (Currencies currency : AllCurrencies)
    {
        const int32_t balance = Prefs().GetInt(GetDBKey(currency), 0);
        m_CurrencyToCountDict[currency] = balance;
        if (m_InventoryManager)
        {
            m_InventoryManager->EnableCurrencyPanelInLayout(currency);
            m_InventoryManager->UpdateCurrencyText(currency, balance);
        }
        else
        {
            Log::Error("CurrencyManager on ", GetGameObject().GetName(), ": m_InventoryManager is not set");
        }
    }
}

int CurrencyManager::GetCurrencyCount(Currencies currency) const
{
    if (!HasBalance(currency, "GetCurrencyCount"))
        return 0;
    return m_CurrencyToCountDict.at(currency);
}

void CurrencyManager::SetCurrencyCount(Currencies currency, int value)
{
    if (HasBalance(currency, "SetCurrencyCount"))
        Change(currency, value);
}

void CurrencyManager::IncrementCurrencyCountBy(Currencies currency, int value)
{
    // Widening to 64 bits before adding keeps the sum from overflowing an int; a negative value
    // lowers the balance.
    if (HasBalance(currency, "IncrementCurrencyCountBy"))
        Change(currency, int64_t{m_CurrencyToCountDict.at(currency)} + value);
}

void CurrencyManager::ReduceCurrencyCountBy(Currencies currency, int value)
{
    if (HasBalance(currency, "ReduceCurrencyCountBy"))
        Change(currency, int64_t{m_CurrencyToCountDict.at(currency)} - value);
}

void CurrencyManager::MoveCoinToCanvas(Currencies currency, Transform& fromPosition, int count)
{
    if (!m_CurrencyMover)
    {
        Log::Error("CurrencyManager on ", GetGameObject().GetName(),
                   ": m_CurrencyMover is not set; no icons fly");
        return;
    }
    m_CurrencyMover->MoveObjectToCanvas(currency, fromPosition, count);
}

void CurrencyManager::MoveToCanvas(Currencies currency, Transform& fromPosition, int count)
{
    MoveCoinToCanvas(currency, fromPosition, count);
}

void CurrencyManager::MoveFromCanvas(Currencies currency, Transform& toPosition, int count)
{
    if (!m_CurrencyMover)
    {
        Log::Error("CurrencyManager on ", GetGameObject().GetName(),
                   ": m_CurrencyMover is not set; no icons fly");
        return;
    }
    m_CurrencyMover->MoveObjectFromCanvas(currency, toPosition, count);
}

void CurrencyManager::_CHEATBUTTON()
{
    if (DebugKeysOn())
        IncrementCurrencyCountBy(Currencies::COINS, 100);
}

// The debug keys stay in the build, but X erases the player's whole progress: they work only when a
// developer has turned them on (settings, environment or --debug-keys).
void CurrencyManager::OnUpdate()
{
    if (!DebugKeysOn())
        return;
    const Input& input = GetGameObject().GetWorld().GetInput();
    if (input.GetKeyDown("C"))
        IncrementCurrencyCountBy(Currencies::COINS, 100);
    if (input.GetKeyDown("X"))
        Prefs().DeleteAll();
}

std::string CurrencyManager::GetDBKey(Currencies currency) const
{
    return std::string(KEY_PREFIX_CURRENCY_MANAGER_CURRENCY_COUNT) + std::string(CurrencyName(currency));
}

// The preferences store holds the same numbers as the map at all times: the new balance is written
// (and flushed) before the counter shows it.
void CurrencyManager::Change(Currencies currency, int64_t newBalance)
{
    const int32_t balance = Saturate(newBalance);
    // Must be computed before the next line overwrites the old count. It uses the unclamped
    // target: at 2147483600, adding 100 reports a change of 100 though the balance rises by 47.
    const int64_t change = newBalance - m_CurrencyToCountDict[currency];
    m_CurrencyToCountDict[currency] = balance;
    Prefs().SetInt(GetDBKey(currency), balance);
    if (m_InventoryManager)
        m_InventoryManager->UpdateCurrencyText(currency, balance);
    // Raised last, so a listener that calls GetCurrencyCount already gets the new balance.
    OnBalanceChangedEvent.Raise(currency, change, balance);
}

// Tests for a map entry, not for a nonzero amount: a balance of 0 passes. Callers need this guard
// because Change uses operator[], which would add an entry for an unknown currency. The log tells
// a call before Init from a currency that was not loaded.
bool CurrencyManager::HasBalance(Currencies currency, const char* operation) const
{
    if (m_CurrencyToCountDict.count(currency) != 0)
        return true;
    if (m_Initialised)
        Log::Error("CurrencyManager on ", GetGameObject().GetName(), ": ", operation, " for ",
                   CurrencyName(currency), ", which has no balance");
    else
        Log::Error("CurrencyManager on ", GetGameObject().GetName(), ": ", operation, " before Init");
    return false;
}

bool CurrencyManager::DebugKeysOn() const
{
    return GameServices::Current().settings.debug.debugKeys;
}

TL_REGISTER(CurrencyManager)
{
    type.Base<Behaviour>()
        .Field("m_InventoryManager", &CurrencyManager::m_InventoryManager)
        .Field("m_CurrencyMover", &CurrencyManager::m_CurrencyMover)
        .Operation("_CHEATBUTTON", &CurrencyManager::_CHEATBUTTON);
}

} // namespace tg
