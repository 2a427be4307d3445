/*
 * Activates the object holding the reward offers once a stored preference says the tutorial is far
 * enough. Scene start and UnlockRV share the same check in OpenRVObject.
 */
#include "game/monetisation/RVOpener.h"

#include "game/core/SceneInstance.h"
#include "game/monetisation/BlackFridaySaleRV.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/GameServices.h"

namespace tg
{

using namespace tl;

void RVOpener::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void RVOpener::OnStart()
{
    OpenRVObject();
}

void RVOpener::UnlockRV()
{
    // Stored before the call below, which reads this key back and would otherwise return early.
    Prefs().SetInt(kTutCompletedKey, 1);
    OpenRVObject();
}

void RVOpener::OpenRVObject()
{
    // A key never written reads as 0, so the offers stay hidden on a fresh install.
    if (Prefs().GetInt(kTutCompletedKey, 0) != 1)
        return;
    if (!m_RVHodler)
    {
        Log::Error("RVOpener on ", GetGameObject().GetName(),
                   ": m_RVHodler is not set; no reward offers show");
        return;
    }
    m_RVHodler->SetActive(true);
    if (m_BlackFridaySaleRV)
        m_BlackFridaySaleRV->OverrideTimer();
}

TL_REGISTER(RVOpener)
{
    type.Base<Behaviour>()
        .Field("m_RVHodler", &RVOpener::m_RVHodler)
        .Field("m_BlackFridaySaleRV", &RVOpener::m_BlackFridaySaleRV)
        .Operation("UnlockRV", &RVOpener::UnlockRV);
}

} // namespace tg
