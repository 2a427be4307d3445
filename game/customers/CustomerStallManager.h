#pragma once

#include "game/customers/ICustomerStall.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <vector>

namespace tg
{

/// The scene's stalls, for the helpers to find a customer to serve.
class CustomerStallManager : public tl::Behaviour
{
public:
    /// The first manager created; later ones do not replace it while it lives.
    inline static tl::Ref<CustomerStallManager> Instance;

    /// The first stall, in m_AllStalls order, active in the scene whose front customer waits; null
    /// when there is none. Use it at once.
    ICustomerStall* GetStallWIthCustomerWaiting() const;

    void OnCreate() override;

    std::vector<tl::Ref<ICustomerStall>> m_AllStalls;
};

} // namespace tg
