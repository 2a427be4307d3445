/*
 * Runs one purchasable block from locked to shown. Stepping on the trigger starts the payment in
 * the unlock system, and Unlock then reveals the content with a pop-in; MarkAvailable reaches the
 * same end state without animation for a block bought earlier. Both paths go through Reveal and
 * then ready the connected blocks, but only Unlock raises OnMapUnlocked.
 */
#include "game/world/BaseMapBlock.h"

#include "game/core/Currencies.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/world/UnlockMapBlockSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

void BaseMapBlock::MarkAvailable()
{
    // The base call raises OnMapAvailable first, so its listeners run while the content is still
    // hidden and HasBeenUnlocked may still be false.
    IMapBlock::MarkAvailable();
    Reveal();
    MarkConnectedReady();
}

void BaseMapBlock::MarkReadyForUnlock()
{
    // The event is raised even for a block already unlocked; only the trigger depends on the flag.
    IMapBlock::MarkReadyForUnlock();
    // A restored block never shows its trigger again, whatever order its neighbours restore in.
    if (!m_HasBeenUnlocked && m_UnlockTrigger)
        m_UnlockTrigger->SetActive(true);
}

void BaseMapBlock::Unlock()
{
    Reveal();
    for (const tl::Ref<tl::Transform>& display : m_TweenDisplayObject)
        if (display)
        {
            // Reveal has already activated the content, so each display is set to zero here to
            // grow from nothing.
            display->SetLocalScale(tl::Vector3::Zero());
            tl::Tweens::Scale(*display, tl::Vector3::One(), kPopInSeconds).SetEase(tl::Ease::OutBack);
        }
    MarkConnectedReady();
    // Raised last because a listener may rebuild navigation at once, and the block's ground has to
    // be active by then.
    OnMapUnlocked.Raise(*this);
}

void BaseMapBlock::StartInteraction()
{
    if (!m_UnlockSystem)
    {
        tl::Log::Error("BaseMapBlock on ", GetGameObject().GetName(), ": m_UnlockSystem is not set");
        return;
    }
    const CurrencyManager* wallet = GameSDK::Instance ? GameSDK::Instance->CurrencyManager() : nullptr;
    // A missing wallet counts as an empty one. A single coin is enough to start paying; the full
    // price is not checked here.
    if (wallet == nullptr || wallet->GetCurrencyCount(Currencies::COINS) <= 0)
    {
        m_UnlockSystem->ShowNotEnoughCoinsPanel();
        return;
    }
    m_UnlockSystem->StartCoinReduction();
}

void BaseMapBlock::EndInteraction()
{
    if (m_UnlockSystem)
        m_UnlockSystem->StopCoinReduction();
}

tl::Transform* BaseMapBlock::GetUnlockUIHolder() const
{
    return m_UnlockTrigger ? &m_UnlockTrigger->GetTransform() : nullptr;
}

void BaseMapBlock::Reveal()
{
    // Set before the neighbours are readied, so a neighbour that readies this block in return does
    // not bring its trigger back.
    m_HasBeenUnlocked = true;
    if (m_PlaceholderCanvas)
        m_PlaceholderCanvas->GetGameObject().SetActive(false);
    if (m_DisplayParent)
        m_DisplayParent->SetActive(true);
    if (m_SurfaceCollider)
        m_SurfaceCollider->SetActive(true);
}

void BaseMapBlock::MarkConnectedReady()
{
    // Readiness goes one step only: MarkReadyForUnlock does not pass it on, so blocks that list
    // each other cannot loop.
    for (const tl::Ref<IMapBlock>& block : m_ConnectedMapBlocks)
        if (block)
            block->MarkReadyForUnlock();
}

TL_REGISTER(BaseMapBlock)
{
    type.Base<IMapBlock>()
        .Field("m_UniqueId", &BaseMapBlock::m_UniqueId)
        .Unique()
        .Field("m_DisplayParent", &BaseMapBlock::m_DisplayParent)
        .Field("m_SurfaceCollider", &BaseMapBlock::m_SurfaceCollider)
        .Field("m_TweenDisplayObject", &BaseMapBlock::m_TweenDisplayObject)
        .Field("m_PlaceholderCanvas", &BaseMapBlock::m_PlaceholderCanvas)
        .Field("m_UnlockSystem", &BaseMapBlock::m_UnlockSystem)
        .Field("m_IsAvailableForUnlock", &BaseMapBlock::m_IsAvailableForUnlock)
        .Field("m_UnlockTrigger", &BaseMapBlock::m_UnlockTrigger)
        .Field("m_UnlockHintImage", &BaseMapBlock::m_UnlockHintImage)
        .Field("m_ConnectedMapBlocks", &BaseMapBlock::m_ConnectedMapBlocks)
        .Field("m_HasBeenUnlocked", &BaseMapBlock::m_HasBeenUnlocked);
}

} // namespace tg
