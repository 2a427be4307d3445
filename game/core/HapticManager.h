#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/services/Haptics.h"

namespace tg
{

/// Phone vibrations through the haptics library: single vibrations rate-limited to one per
/// m_MaxWaitTime, and a queue of light impacts played m_MaxWaitTime apart that never drops one. Every
/// vibration reads the "Haptic" setting when it plays.
class HapticManager : public tl::Behaviour
{
public:
    inline static tl::Ref<HapticManager> Instance;

    /// One vibration of `type`, unless haptics are off or another played less than m_MaxWaitTime
    /// ago (then it is dropped, not queued).
    void PlayHaptic(tl::HapticType type);
    /// Queues one light impact.
    void AddToContinuousHapticCount();
    /// Ends the rate-limit window; called by name, m_MaxWaitTime after a vibration.
    void ResetPlay();

    void OnCreate() override;
    void OnUpdate() override;

    float m_MaxWaitTime = 0.065f; ///< Seconds: the rate limit and the queue's spacing. [Limit: >= 0]
    float m_HapticTimer = 0.0f;   ///< Seconds until the next queued vibration may play.
    int m_HapticCount = 0;        ///< Vibrations queued.
    bool m_CanPlaY = true;        ///< False during the rate-limit window.
};

} // namespace tg
