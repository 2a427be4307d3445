#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// Marks a stall of VIP customers; their extra payment is the customer's own m_VIPCashValue.
class VIPCustomerStall : public tl::Behaviour
{
};

} // namespace tg
