/*
 * Registers the VIP stall marker with reflection; it adds no fields.
 */
#include "game/customers/VIPCustomerStall.h"

#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

TL_REGISTER(VIPCustomerStall)
{
    type.Base<tl::Behaviour>();
}

} // namespace tg
