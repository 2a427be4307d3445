/*
 * Raises the customer limit of the listed stalls for a fixed time, then puts it back and restarts
 * the offer cycle. A watched ad comes in through GiveRewards and a direct start through
 * StartTimer; both lead to RunSale, which keeps raise, wait and reset in order. The stalls are
 * reached through ForEachStall, which passes on only entries of the concrete stall type.
 */
#include "game/monetisation/BlackFridaySaleRV.h"

#include "game/customers/CustomerStall.h"
#include "game/customers/ICustomerStall.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"

#include <cstddef>

namespace tg
{

using namespace tl;

void BlackFridaySaleRV::OnOfferStart()
{
    // The list holds interface references, so an unsuitable entry can be assigned; it is reported
    // here because ForEachStall skips it silently. An empty slot fails the cast too and is logged
    // as "none".
    for (std::size_t i = 0; i < m_CustomerStalls.size(); ++i)
        if (const Ref<ICustomerStall>& stall = m_CustomerStalls[i];
            !dynamic_cast<CustomerStall*>(stall.Get()))
            Log::Error("BlackFridaySaleRV on ", GetGameObject().GetName(), ": m_CustomerStalls[", i, "] (",
                       stall ? stall->GetGameObject().GetName() : std::string("none"),
                       ") is not a CustomerStall; the sale skips it");
}

template <class Apply>
void BlackFridaySaleRV::ForEachStall(Apply apply)
{
    for (const Ref<ICustomerStall>& entry : m_CustomerStalls)
        if (auto* stall = dynamic_cast<CustomerStall*>(entry.Get()))
            apply(*stall);
}

Routine BlackFridaySaleRV::GiveRewards()
{
    CloseChestPanel();
    co_await Wait(kSaleDelay);
    co_await RunSale();
}

void BlackFridaySaleRV::StartTimer()
{
    StartRoutine(RunSale());
}

Routine BlackFridaySaleRV::RunSale()
{
    HideOfferObject();
    StartBlackFridaySale();
    co_await Wait(kSaleSeconds);
    StopBlackFridaySale();
    co_await RestartCycle();
}

void BlackFridaySaleRV::RejectedRV()
{
    StartRestart();
}

void BlackFridaySaleRV::StartBlackFridaySale()
{
    m_IsOnSale = true;
    ForEachStall([](CustomerStall& stall) { stall.UpgradeMaxAllowedPeople(); });
}

void BlackFridaySaleRV::StopBlackFridaySale()
{
    m_IsOnSale = false;
    ForEachStall([](CustomerStall& stall) { stall.ResetMaxAllowedPeople(); });
}

void BlackFridaySaleRV::OverrideTimer()
{
    // The operation is found by its name, so this string has to match the one registered below.
    Invoke("InternalTimerOverride", kOverrideDelay);
}

void BlackFridaySaleRV::InternalTimerOverride()
{
    // Only the length of the wait changes, not the time already spent: 4 seconds in, 6 remain.
    m_SelectedTime = kOverriddenWait;
}

TL_REGISTER(BlackFridaySaleRV)
{
    type.Base<IZone>();
    RewardOffer::RegisterHead(type, true);
    type.Field("m_CustomerStalls", &BlackFridaySaleRV::m_CustomerStalls);
    RewardOffer::RegisterTail(type);
    // The member is inherited, so its address has the base class's member-pointer type; naming
    // float explicitly leaves only the conversion to do.
    type.Field<float>("m_AutoCloseTimer", &BlackFridaySaleRV::m_AutoCloseTimer)
        .Operation("StartTimer", &BlackFridaySaleRV::StartTimer)
        .Operation("RejectedRV", &BlackFridaySaleRV::RejectedRV)
        .Operation("StartBlackFridaySale", &BlackFridaySaleRV::StartBlackFridaySale)
        .Operation("StopBlackFridaySale", &BlackFridaySaleRV::StopBlackFridaySale)
        .Operation("OverrideTimer", &BlackFridaySaleRV::OverrideTimer)
        .Operation("InternalTimerOverride", &BlackFridaySaleRV::InternalTimerOverride);
}

} // namespace tg
