/*
 * Flies a coin to its place on a grid and, when collected, pays its value into the wallet.
 * IsAvailableForPickup links the steps: enabling sets it, the first collection clears it, and
 * deactivation then lets a pool reuse the coin.
 */
#include "game/customers/CoinPickup.h"

#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

namespace tg
{

CoinPickup::OnCoinPickedUpDelegate CoinPickup::OnCoinPickedUpEvent;

namespace
{
// Initialised for its side effect, adding the listener that does nothing. It must stay below the
// event's definition, since statics in one source file are constructed in order.
[[maybe_unused]] const bool g_AlwaysHeard =
    (CoinPickup::OnCoinPickedUpEvent.Add(nullptr, [](CoinPickup&) {}), true);
} // namespace

void CoinPickup::OnEnable()
{
    IsAvailableForPickup = true;
}

void CoinPickup::MoveCoinToArrangement(const tl::Vector3& arrangementPos)
{
    tl::Transform& transform = GetTransform();
    // A coin sent to a new point drops the flight to its old one.
    tl::Tweens::Kill(transform);
    tl::ArcFlight flight;
    // Measured from the current height: a coin redirected in mid-air at height 3 climbs to 7.
    flight.peak = transform.GetPosition().y + 4.0f;
    flight.moveSeconds = 0.2f;
    flight.riseSeconds = 0.1f;
    flight.settleSeconds = 0.1f;
    flight.moveEase = tl::Ease::InOutSine;
    flight.heightEase = tl::Ease::InOutSine;
    tl::Tweens::Arc(transform, arrangementPos, flight);
}

void CoinPickup::CoinPickedByPlayer()
{
    // A coin reached twice (a magnet and a counter, a collection run twice) credits once.
    if (!IsAvailableForPickup)
        return;
    // Cleared before the event is raised, so a listener that collects the same coin again returns
    // at the test above.
    IsAvailableForPickup = false;
    OnCoinPickedUpEvent.Raise(*this);
    CurrencyManager* wallet = GameSDK::Instance ? GameSDK::Instance->CurrencyManager() : nullptr;
    if (wallet == nullptr)
        tl::Log::Error("CoinPickup on ", GetGameObject().GetName(), ": no wallet; ", CoinValue,
                       " coins are not credited");
    else
    {
        wallet->MoveCoinToCanvas(Currencies::COINS, GetTransform(), 1);
        wallet->IncrementCurrencyCountBy(Currencies::COINS, CoinValue);
    }
    // Comes last, since the icon flight takes its start from this transform, and happens even when
    // there is no wallet.
    GetGameObject().SetActive(false);
}

TL_REGISTER(CoinPickup)
{
    type.Base<tl::Behaviour>()
        .Field("IsAvailableForPickup", &CoinPickup::IsAvailableForPickup)
        .Field("m_CoinRB", &CoinPickup::m_CoinRB)
        .Field("CoinValue", &CoinPickup::CoinValue);
}

} // namespace tg
