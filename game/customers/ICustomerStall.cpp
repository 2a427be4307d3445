/*
 * Registers the customer stall with reflection as a kind of IZone.
 */
#include "game/customers/ICustomerStall.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(ICustomerStall)
{
    type.Base<IZone>();
}

} // namespace tg
