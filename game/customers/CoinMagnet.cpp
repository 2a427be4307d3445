/*
 * Passes a pickup request on to one linked coin and marks itself used until it is next enabled.
 */
#include "game/customers/CoinMagnet.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void CoinMagnet::OnEnable()
{
    IsAvailable = true;
}

// A repeated call credits nothing more, because the coin refuses a second collection until it is
// enabled again.
void CoinMagnet::PickupFromMagnet()
{
    IsAvailable = false;
    if (m_CoinPickup)
        m_CoinPickup->CoinPickedByPlayer();
}

TL_REGISTER(CoinMagnet)
{
    type.Base<tl::Behaviour>()
        .Field("m_CoinPickup", &CoinMagnet::m_CoinPickup)
        .Field("IsAvailable", &CoinMagnet::IsAvailable)
        .Operation("PickupFromMagnet", &CoinMagnet::PickupFromMagnet);
}

} // namespace tg
