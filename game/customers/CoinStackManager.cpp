/*
 * Builds a stack of coins by flying each new one to the next height, and takes it down again from
 * the top. m_ActiveCoinStack and m_StackCounter change together, the counter giving the height of
 * the next coin. ClearAll and ClearSome run as routines behind one shared handle, so either kind
 * of clear blocks the other.
 */
#include "game/customers/CoinStackManager.h"

#include "game/core/HapticManager.h"
#include "game/core/SceneInstance.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

using tl::Vector3;

namespace
{
const Vector3 kStackedRotation{0.0f, 90.0f, 0.0f};
constexpr float kAllSeconds = 0.05f;
constexpr float kSomeSeconds = 0.02f;
constexpr float kSomeEndSeconds = 0.1f;
} // namespace

void CoinStackManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

Vector3 CoinStackManager::GetNextStackLocation() const
{
    // The first coin lies at the parent's origin; with 3 coins stacked and a step of 0.1 the next
    // goes to 0.3.
    return Vector3::Up() * m_UpwardsDelta * static_cast<float>(m_StackCounter);
}

void CoinStackManager::SpawnAndMoveCoinInStack(const tl::Transform& coinSpawnPosition)
{
    if (!m_CoinTemplate)
        return;
    tl::GameObject& coin =
        tl::Instantiate(*m_CoinTemplate, coinSpawnPosition.GetPosition(), coinSpawnPosition.GetRotation());
    tl::Transform& transform = coin.GetTransform();
    transform.SetParent(_CoinParent.Get(), true);
    // The target must be read before the counter goes up, or the coin would land one step too
    // high.
    AnimateToStack(transform, GetNextStackLocation(), kStackedRotation);
    m_ActiveCoinStack.emplace_back(&transform);
    ++m_StackCounter;
    if (HapticManager::Instance)
        HapticManager::Instance->AddToContinuousHapticCount();
}

void CoinStackManager::AnimateToStack(tl::Transform& coin, const Vector3& position, const Vector3& rotation)
{
    tl::ArcFlight flight;
    flight.local = true;
    flight.peak = coin.GetPosition().y + 5.0f;
    flight.moveSeconds = 0.5f;
    flight.moveEase = tl::Ease::InOutSine;
    flight.riseSeconds = 0.25f;
    flight.settleSeconds = 0.25f;
    flight.heightEase = tl::Ease::OutQuad; // the tweening library's default
    tl::Tweens::Arc(coin, position, flight);
    tl::Tweens::LocalRotate(coin, rotation, 0.5f);
}

void CoinStackManager::AnimateCoinToEndPos(tl::Transform& coin, const Vector3& endPos)
{
    // Detached first, because endPos is a world position and this flight is not marked local.
    coin.SetParent(nullptr, true);
    tl::ArcFlight flight;
    flight.peak = coin.GetPosition().y + 8.0f;
    flight.moveSeconds = 0.4f;
    flight.moveEase = tl::Ease::OutQuart;
    flight.riseSeconds = 0.2f;
    flight.settleSeconds = 0.2f;
    flight.heightEase = tl::Ease::OutQuad;
    tl::GameObject& object = coin.GetGameObject();
    // The callback holds a plain reference, so the coin's object must exist until the flight ends.
    tl::Tweens::Arc(coin, endPos, flight).OnComplete([&object] { object.SetActive(false); });
}

void CoinStackManager::ClearAllCoinStack(const Vector3& endPos)
{
    if (!IsClearing())
        m_ClearSequence = StartRoutine(ClearAll(endPos));
}

void CoinStackManager::ClearUpto(int count, const Vector3& endPos)
{
    if (!IsClearing())
        m_ClearSequence = StartRoutine(ClearSome(count, endPos));
}

// Takes endPos by value because the routine outlives the call that started it; a reference could
// dangle after the first wait.
tl::Routine CoinStackManager::ClearAll(Vector3 endPos)
{
    // A coin added while the clear runs is not in this copy: it stays, and ClearStack forgets it.
    const std::vector<tl::Ref<tl::Transform>> stack = m_ActiveCoinStack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    {
        if (tl::Transform* coin = it->Get())
            AnimateCoinToEndPos(*coin, endPos);
        co_await tl::Wait(kAllSeconds);
    }
    // Runs only after the last wait, so until then the counter keeps its height and a coin added
    // meanwhile flies to above the old top.
    ClearStack();
}

// Up to `count`: none for 0, and an empty stack ends at once.
tl::Routine CoinStackManager::ClearSome(int count, Vector3 endPos)
{
    // Asking for more coins than there are ends the loop when the stack is empty.
    for (int gone = 0; gone < count && !m_ActiveCoinStack.empty();)
    {
        tl::Ref<tl::Transform> top = m_ActiveCoinStack.back();
        // Removed before the wait, so list and counter are right whenever other code runs; a coin
        // added in between becomes the new top and may go next.
        m_ActiveCoinStack.pop_back();
        --m_StackCounter;
        ++gone;
        if (top)
            AnimateCoinToEndPos(*top, endPos);
        // No pause follows the last coin: clearing 3 of 5 waits 0.02 s twice, then 0.1 s below,
        // during which IsClearing still holds.
        if (gone < count && !m_ActiveCoinStack.empty())
            co_await tl::Wait(kSomeSeconds);
    }
    co_await tl::Wait(kSomeEndSeconds);
}

void CoinStackManager::ClearStack()
{
    m_ActiveCoinStack.clear();
    m_StackCounter = 0;
}

TL_REGISTER(CoinStackManager)
{
    type.Base<tl::Behaviour>()
        .Field("m_CoinTemplate", &CoinStackManager::m_CoinTemplate)
        .Field("_CoinParent", &CoinStackManager::_CoinParent)
        .Field("m_UpwardsDelta", &CoinStackManager::m_UpwardsDelta)
        .Field("m_StackCounter", &CoinStackManager::m_StackCounter)
        .Field("m_ActiveCoinStack", &CoinStackManager::m_ActiveCoinStack);
}

} // namespace tg
