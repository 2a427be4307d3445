/*
 * Makes the first manager reachable through Instance and searches its stalls afresh on each call
 * for one with a waiting customer.
 */
#include "game/customers/CustomerStallManager.h"

#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"

namespace tg
{

void CustomerStallManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

ICustomerStall* CustomerStallManager::GetStallWIthCustomerWaiting() const
{
    // Empty entries are skipped before anything is called on them; the first match ends the
    // search.
    for (const tl::Ref<ICustomerStall>& stall : m_AllStalls)
        if (stall && stall->GetGameObject().ActiveInHierarchy() && stall->HasCustomerAvailable() &&
            stall->IsCustomerWaiting())
            return stall.Get();
    return nullptr;
}

TL_REGISTER(CustomerStallManager)
{
    type.Base<tl::Behaviour>().Field("m_AllStalls", &CustomerStallManager::m_AllStalls);
}

} // namespace tg
