/*
 * Plays the shipped level frame by frame and reads the counter, the wallet, the haptics and the
 * sounds for the cash tests. SetUp finds the counter that the counter helpers dereference, so it
 * has to succeed before they are used. Coin sounds are counted only for frames run through Step,
 * directly or by RunUntilSettled; frames run straight on World() leave that count unchanged.
 */
#include "tests/game/customers/CashScene.h"

#include "engine/haptics/DesktopHaptics.h"
#include "game/core/CurrencyManager.h"
#include "game/core/GameSDK.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider.h"

namespace tg::test
{

void CashScene::SetUp()
{
    Launch({false, ShippedContentFolder()});
    LoadLevel(1);
    m_Counter = tl::FindObjectOfType<CashCounter>();
    ASSERT_TRUE(m_Counter);
}

int CashScene::Balance() const
{
    return GameSDK::Instance->CurrencyManager()->GetCurrencyCount(Currencies::COINS);
}

tl::Collider& CashScene::PlayerCollider()
{
    return *PlayerController::Instance->GetGameObject().GetComponent<tl::Collider>();
}

void CashScene::UsePoints(int points)
{
    Counter().m_Arrangements.resize(static_cast<size_t>(points));
}

std::vector<int> CashScene::CoinValues()
{
    std::vector<int> values;
    // An empty reference reads as -1, so a lost coin fails the comparison of values instead of
    // being dereferenced.
    for (const tl::Ref<CoinPickup>& coin : Counter().m_CoinsOnCounter)
        values.push_back(coin ? coin->CoinValue : -1);
    return values;
}

int CashScene::ActiveCoins()
{
    int active = 0;
    for (const tl::Ref<CoinPickup>& coin : Counter().m_CoinPoolList.Items())
        active += coin && coin->GetGameObject().ActiveSelf() ? 1 : 0;
    return active;
}

int CashScene::SuccessHaptics()
{
    return dynamic_cast<tl::DesktopHaptics&>(*Services().haptics).Count(tl::HapticType::Success);
}

void CashScene::Step()
{
    tl::AudioSource& sound = *World()->Find("Coin Sound")->GetComponent<tl::AudioSource>();
    const size_t before = sound.OneShotCount();
    World().Step();
    // A frame adds at most one, however many one-shots it starts.
    m_CoinSounds += sound.OneShotCount() > before ? 1 : 0;
}

void CashScene::RunUntilSettled(double seconds)
{
    const int frames = static_cast<int>(seconds / World().FrameDt());
    for (int i = 0; i < frames; ++i)
    {
        // Checked before each frame, so a settled counter runs none. Running out of time is no
        // failure here; the caller's own checks must notice it.
        if (Counter().m_CoinsOnCounter.empty() && Counter().PaymentsLayingOut() == 0 && ActiveCoins() == 0)
            return;
        Step();
    }
}

} // namespace tg::test
