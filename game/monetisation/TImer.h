#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/Reflection.h"
#include "platform/tween/Tween.h"

#include <functional>

namespace tl
{
class Image;
class Text;
class Transform;
} // namespace tl

namespace tg
{

/// A visible countdown: a fill that drains from full to empty and a label of the whole seconds
/// left. When it runs out it calls back once, shrinks its display away and hides itself; a caller
/// shows the countdown's object again before starting it anew.
class TImer : public tl::Behaviour
{
public:
    /// Seconds of the display's pop-in and of its shrink at the end.
    static constexpr float kDisplaySeconds = 0.3f;

    /// Starts counting `secondsToRun` down from now; `callback` (may be empty) runs when it ends.
    /// A countdown already running is replaced, its callback dropped.
    void StartTimer(float secondsToRun, std::function<void()> callback);

    bool IsRunning() const { return m_StartTimer; }
    float SecondsLeft() const { return m_Timer; }

    void OnUpdate() override;

    tl::Ref<tl::Transform> m_UIHolder; ///< The countdown's display.
    tl::Ref<tl::Image> m_FillImage;    ///< Drains from 1 to 0 over the countdown.
    tl::Ref<tl::Text> m_TimerText;     ///< The seconds left, rounded to a whole number.
    std::function<void()> m_ActiveCallback;
    bool m_StartTimer = false;
    float m_Timer = 0.0f;    ///< Seconds left.
    float m_MaxTimer = 0.0f; ///< Seconds of the whole countdown.

private:
    TL_REFLECTED(TImer);
    void Complete();
    void ShowSeconds(float seconds);

    tl::Tween m_DisplayTween;
    tl::Tween m_FillTween;
};

} // namespace tg
