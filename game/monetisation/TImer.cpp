/*
 * Counts seconds down in OnUpdate and, at zero, calls back, then shrinks the display and
 * deactivates its own object. m_Timer alone decides the label and the end; the fill is a separate
 * linear tween of the same length, started beside it. The callback may call StartTimer again, in
 * which case the display stays up.
 */
#include "game/monetisation/TImer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/PopTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

#include <cmath>
#include <string>
#include <utility>

namespace tg
{

using namespace tl;

void TImer::StartTimer(float secondsToRun, std::function<void()> callback)
{
    m_ActiveCallback = std::move(callback);
    m_Timer = m_MaxTimer = secondsToRun;
    m_StartTimer = true;
    // Stops a closing shrink from an earlier countdown, which would otherwise go on to hide the
    // object.
    m_DisplayTween.Kill();
    if (m_UIHolder)
        m_DisplayTween = Tweens::PopIn(m_UIHolder->GetGameObject(), kDisplaySeconds);
    m_FillTween.Kill();
    if (m_FillImage)
    {
        m_FillImage->SetFillAmount(1.0f);
        m_FillTween = Tweens::Fill(*m_FillImage, 0.0f, secondsToRun).SetEase(Ease::Linear);
    }
}

void TImer::OnUpdate()
{
    if (!m_StartTimer)
        return;
    m_Timer -= Time::DeltaTime();
    if (m_Timer <= 0.0f)
    {
        ShowSeconds(0.0f);
        Complete();
        return;
    }
    ShowSeconds(m_Timer);
}

void TImer::ShowSeconds(float seconds)
{
    // Rounds to the nearest second: 2.6 shows 3, 2.4 shows 2, and the label already reads 0 during
    // the last half second.
    if (m_TimerText)
        m_TimerText->SetText(std::to_string(std::lround(seconds)));
}

void TImer::Complete()
{
    // Lowered before the callback, so finding it raised afterwards can only mean a new countdown
    // has begun.
    m_StartTimer = false;
    m_Timer = 0.0f;
    // Taken first: the callback may start the countdown anew.
    if (std::function<void()> callback = std::exchange(m_ActiveCallback, {}))
        callback();
    if (m_StartTimer)
        return;
    Ref<GameObject> self(&GetGameObject());
    m_DisplayTween.Kill();
    if (!m_UIHolder)
    {
        self->SetActive(false);
        return;
    }
    m_DisplayTween =
        Tweens::ShrinkAndHide(m_UIHolder->GetGameObject(), kDisplaySeconds, Ease::InBack, Vector3::Zero(),
                              [self]
                              {
                                  // The object is deactivated only after the shrink, so that the
                                  // display can be seen closing.
                                  if (self)
                                      self->SetActive(false);
                              });
}

TL_REGISTER(TImer)
{
    type.Base<Behaviour>()
        .Field("m_UIHolder", &TImer::m_UIHolder)
        .Field("m_FillImage", &TImer::m_FillImage)
        .Field("m_TimerText", &TImer::m_TimerText)
        .Field("m_StartTimer", &TImer::m_StartTimer)
        .Field("m_Timer", &TImer::m_Timer)
        .Field("m_MaxTimer", &TImer::m_MaxTimer);
}

} // namespace tg
