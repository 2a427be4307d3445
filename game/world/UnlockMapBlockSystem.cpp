/*
 * Runs the purchase of a map block on top of a StandingPayment. The start loads the price still
 * owed, StartCoinReduction opens a payment against the wallet's balance, and each frame first runs
 * down the start delay, then hands its time to the payment. The step that comes back decides
 * whether the text is refreshed, the payment stops or the block unlocks. OnStart has to run first,
 * since it supplies the wallet and the payment's key.
 */
#include "game/world/UnlockMapBlockSystem.h"

#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/world/BaseMapBlock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/Reflection.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"

#include <string>

namespace tg
{

void UnlockMapBlockSystem::OnStart()
{
    if (GameSDK::Instance)
        m_CurrencyManager = GameSDK::Instance->CurrencyManager();
    if (!m_BaseMap)
    {
        tl::Log::Error("UnlockMapBlockSystem on ", GetGameObject().GetName(), ": m_BaseMap is not set");
        return;
    }
    m_UnlockDisplay.Record(m_BaseMap->GetUnlockUIHolder());
    // The start delay is counted here, against game time, so that only the payment steps are the
    // shared payment's.
    m_Payment = StandingPayment(m_BaseMap->UniqueId(), m_CoinReductionStepCount, 0.0f);
    m_TotalCost = m_Payment.Load(tl::Prefs(), m_BaseCost);
    ShowRemaining();
}

void UnlockMapBlockSystem::StartCoinReduction()
{
    // The only place a payment begins, and only with both a block and a wallet; OnUpdate relies on
    // this when it dereferences them without a test.
    if (!m_BaseMap || !m_CurrencyManager ||
        !m_Payment.Begin(m_CurrencyManager->GetCurrencyCount(Currencies::COINS)))
        return;
    m_UnlockDisplay.Swell(tl::Ease::InOutSine);
    // Taken from the field at each start, so the scene's value replaces the 0.5 the timer is built
    // with.
    m_StartDelay.SetDelay(m_InteractionStartDelay);
    m_StartDelay.Start();
}

void UnlockMapBlockSystem::StopCoinReduction()
{
    m_Payment.End(tl::Prefs());
    m_UnlockDisplay.Restore(tl::Ease::InOutSine);
    // After a full payment the rest is 0 and m_TotalCost keeps its last value; leaving with 40 of
    // 100 owed sets it to 40.
    if (m_Payment.Remaining() > 0)
        m_TotalCost = m_Payment.Remaining();
}

void UnlockMapBlockSystem::OnUpdate()
{
    if (!m_Payment.IsPaying())
        return;
    if (!m_StartDelay.Advance(tl::Time::DeltaTime()))
        return;
    switch (m_Payment.Update(tl::Time::DeltaTime(), *m_CurrencyManager, tl::Prefs()))
    {
    case StandingPayment::Step::Paid:
        ShowRemaining();
        break;
    case StandingPayment::Step::OutOfCoins:
        StopCoinReduction();
        break;
    // The order matters: the payment is closed while the block is still locked, and the saved rest
    // is forgotten last, after the closing call that is also given the store and after the block
    // has been told to unlock.
    case StandingPayment::Step::Completed:
        ShowRemaining();
        StopCoinReduction();
        m_BaseMap->Unlock();
        m_Payment.Forget(tl::Prefs());
        break;
    case StandingPayment::Step::Idle:
    case StandingPayment::Step::Waiting:
        break;
    }
}

void UnlockMapBlockSystem::ShowRemaining()
{
    if (m_CostText)
        m_CostText->SetText(std::to_string(m_Payment.Remaining()));
}

TL_REGISTER(UnlockMapBlockSystem)
{
    type.Base<tl::Behaviour>()
        .Field("m_BaseMap", &UnlockMapBlockSystem::m_BaseMap)
        .Field("m_BaseCost", &UnlockMapBlockSystem::m_BaseCost)
        .Field("m_CostText", &UnlockMapBlockSystem::m_CostText)
        .Field("m_InteractionStartDelay", &UnlockMapBlockSystem::m_InteractionStartDelay)
        .Field("m_CoinReductionStepCount", &UnlockMapBlockSystem::m_CoinReductionStepCount)
        .Field("m_NotEnoughCoinsPanel", &UnlockMapBlockSystem::m_NotEnoughCoinsPanel)
        .Field("m_TotalCost", &UnlockMapBlockSystem::m_TotalCost);
}

} // namespace tg
