/*
 * Joins a standing payment to the marker that shows it, supplying the coin balance, the frame time
 * and the preferences. Start has to come first, as it replaces the payment and records the marker
 * that Begin and End animate.
 */
#include "game/wood/PayWhileStanding.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "platform/core/Time.h"
#include "platform/services/GameServices.h"

#include <utility>

namespace tg
{

int PayWhileStanding::Start(std::string remainingKey, int stepCount, float startDelay, tl::Transform* marker,
                            int fullPrice)
{
    m_Payment = StandingPayment(std::move(remainingKey), stepCount, startDelay);
    m_Marker.Record(marker);
    return m_Payment.Load(tl::Prefs(), fullPrice);
}

bool PayWhileStanding::Begin(CurrencyManager& wallet)
{
    // The marker moves only once a payment has started, so a refused one leaves it still.
    if (!m_Payment.Begin(wallet.GetCurrencyCount(Currencies::COINS)))
        return false;
    m_Marker.Swell(tl::Ease::InBack);
    return true;
}

StandingPayment::Step PayWhileStanding::Update(CurrencyManager& wallet)
{
    return m_Payment.Update(tl::Time::DeltaTime(), wallet, tl::Prefs());
}

void PayWhileStanding::End()
{
    m_Payment.End(tl::Prefs());
    m_Marker.Restore(tl::Ease::InBack);
}

void PayWhileStanding::Forget()
{
    m_Payment.Forget(tl::Prefs());
}

} // namespace tg
