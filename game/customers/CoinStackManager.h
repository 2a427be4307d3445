#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace tg
{

/// A scene-wide stack of coins under a parent: coins fly onto its top one at a time, and a clear
/// flies them off to a point, all of them or up to a number, one clear at a time.
class CoinStackManager : public tl::Behaviour
{
public:
    inline static tl::Ref<CoinStackManager> Instance;

    /// The local position of the next coin: up × m_UpwardsDelta × m_StackCounter.
    tl::Vector3 GetNextStackLocation() const;
    /// A new coin at the placement of `coinSpawnPosition`, flown onto the top of the stack.
    void SpawnAndMoveCoinInStack(const tl::Transform& coinSpawnPosition);
    /// Flies `coin` to `position` and `rotation` (Euler degrees) local to the parent: x and z over
    /// 0.5 s sine in-out, the height up to the coin's world height + 5 over 0.25 s and down over
    /// 0.25 s, the turn over 0.5 s.
    void AnimateToStack(tl::Transform& coin, const tl::Vector3& position, const tl::Vector3& rotation);
    /// Flies every coin, top first, 0.05 s apart, to `endPos` (world) and empties the stack.
    /// Ignored while a clear runs.
    void ClearAllCoinStack(const tl::Vector3& endPos);
    /// Flies up to `count` coins from the top, 0.02 s apart, to `endPos` and removes them.
    /// Ignored while a clear runs.
    void ClearUpto(int count, const tl::Vector3& endPos);
    /// Detaches `coin`, flies it to `endPos` (world) and deactivates it there.
    void AnimateCoinToEndPos(tl::Transform& coin, const tl::Vector3& endPos);
    /// Forgets every coin without moving any.
    void ClearStack();

    bool IsClearing() const { return m_ClearSequence.IsRunning(); }

    void OnCreate() override;

    tl::Ref<tl::GameObject> m_CoinTemplate;
    tl::Ref<tl::Transform> _CoinParent;
    float m_UpwardsDelta = 0.1f; ///< Height of one coin, local units. [Limit: >= 0]
    int32_t m_StackCounter = 0;
    std::vector<tl::Ref<tl::Transform>> m_ActiveCoinStack; ///< Bottom first.

private:
    tl::Routine ClearAll(tl::Vector3 endPos);
    tl::Routine ClearSome(int count, tl::Vector3 endPos);

    tl::RoutineHandle m_ClearSequence;
};

} // namespace tg
