#pragma once

#include "game/player/IZone.h"
#include "game/player/StandingPayment.h"
#include "game/player/ZoneMarker.h"
#include "platform/core/Time.h"

#include <string>

namespace tl
{
class Transform;
}

namespace tg
{

class CurrencyManager;

/// What a lane's ground zone and a linked upgrade zone share: the payment and the marker that swells
/// while the player pays (1.25 times over 0.3 s, back-in easing, both ways), and the copy of the
/// payment's state into the zone's own fields.
class PayWhileStanding
{
public:
    /// Sets up the payment under `remainingKey` and records `marker`; returns the price to pay now
    /// (the stored rest, else `fullPrice`).
    int Start(std::string remainingKey, int stepCount, float startDelay, tl::Transform* marker,
              int fullPrice);
    /// The player stepped on: pays when the wallet holds coins (and swells the marker); false
    /// when nothing started.
    bool Begin(CurrencyManager& wallet);
    /// One frame's step.
    StandingPayment::Step Update(CurrencyManager& wallet);
    /// The player stepped off: stops, keeps the rest, puts the marker back.
    void End();
    /// The purchase is recorded: the stored rest goes.
    void Forget();

    StandingPayment& Payment() { return m_Payment; }
    const StandingPayment& Payment() const { return m_Payment; }
    tl::Vector3 MarkerScale() const { return m_Marker.RecordedScale(); }

    /// Copies the payment's state into the zone's fields of the same names.
    template <class Zone>
    void MirrorInto(Zone& zone) const
    {
        zone.m_AvailableCoins = m_Payment.Available();
        zone.m_RemainingCoinValue = m_Payment.Remaining();
        zone.m_IsInteractionOngoing = m_Payment.IsPaying();
        zone.m_CoinReductionValue = m_Payment.StepSize();
    }

private:
    StandingPayment m_Payment{{}};
    ZoneMarker m_Marker;
};

/// The zone half of paying while standing, for a zone class `Zone` with the fields of the design
/// (m_CurrencyManager, m_InteractionTime, m_TotalCost and the payment's state) and three rules of
/// its own: `CanPay()` (may the player pay now), `ShowPrice(coins)`, `Paid()` (the price is paid).
template <class Zone>
class StandingPurchaseZone : public IZone
{
public:
    bool IsPaying() const { return m_Pay.Payment().IsPaying(); }

    void BeginZoneInteraction() override
    {
        Zone& zone = Self();
        if (!zone.CanPay() || !zone.m_CurrencyManager || !m_Pay.Begin(*zone.m_CurrencyManager))
            return;
        zone.m_InteractionTime = static_cast<float>(tl::Time::GameTime());
        m_Pay.MirrorInto(zone);
    }
    void EndZoneInteraction() override
    {
        Zone& zone = Self();
        m_Pay.End();
        if (m_Pay.Payment().Remaining() > 0)
            zone.m_TotalCost = m_Pay.Payment().Remaining();
        m_Pay.MirrorInto(zone);
    }
    void OnUpdate() override
    {
        if (!IsPaying())
            return;
        Zone& zone = Self();
        const StandingPayment::Step step = m_Pay.Update(*zone.m_CurrencyManager);
        if (step == StandingPayment::Step::Paid || step == StandingPayment::Step::Completed)
            zone.ShowPrice(m_Pay.Payment().Remaining());
        if (step == StandingPayment::Step::Completed)
            zone.Paid();
        m_Pay.MirrorInto(zone);
    }

protected:
    /// Starts the payment from the zone's fields; the price to pay now.
    int StartPayment(const std::string& remainingKey, tl::Transform* marker, int fullPrice)
    {
        Zone& zone = Self();
        const int price = m_Pay.Start(remainingKey, zone.m_CoinReductionStepCount,
                                      zone.m_InteractionStartDelay, marker, fullPrice);
        zone.m_StartingScale = m_Pay.MarkerScale();
        m_Pay.MirrorInto(zone);
        return price;
    }

    PayWhileStanding m_Pay;

private:
    Zone& Self() { return static_cast<Zone&>(*this); }
};

} // namespace tg
