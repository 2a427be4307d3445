#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"

#include <string_view>

namespace tl
{
class Image;
class Transform;
} // namespace tl

namespace tg
{

/// A small ring that fills over a given time, on a display that pops in and can be hidden; for the
/// conversion machines to show their work.
class RadialMeter : public tl::Behaviour
{
public:
    /// The id of the ring's fill tween.
    static constexpr std::string_view kFillTweenId = "RadialFill";
    /// The pop-in: scales and seconds of its three steps.
    static constexpr float kOvershootScale = 1.2f;
    static constexpr float kUndershootScale = 0.8f;
    static constexpr float kOvershootSeconds = 0.1f;
    static constexpr float kUndershootSeconds = 0.1f;
    static constexpr float kSettleSeconds = 0.05f;

    tl::Transform* GetRadialMeterHolder() const { return m_RadialTimerHolder.Get(); }

    /// Empties the ring and pops the display in.
    void OpenRadialTimer();
    /// Stops the display's tweens and hides it.
    void CloseRadialTimer();
    /// Empties the ring and fills it over `timeToCompleteOneCircle` seconds. [Limit: >= 0]
    void CirculateRadialTimer(float timeToCompleteOneCircle);

    tl::Ref<tl::Transform> m_RadialTimerHolder; ///< The meter's display.
    tl::Ref<tl::Image> m_RadialFill;            ///< The ring.

private:
    TL_REFLECTED(RadialMeter);
    void EmptyRing();
};

} // namespace tg
