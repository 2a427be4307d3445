/*
 * Drives a ring-shaped timer: the holder pops open with a bounce or is hidden at once, and the
 * ring fills over a given time. Opening and filling are separate calls, and both empty the ring
 * first, so a fill has to be started after opening.
 */
#include "game/monetisation/RadialMeter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace tg
{

using namespace tl;

void RadialMeter::EmptyRing()
{
    if (!m_RadialFill)
        return;
    // Only this meter's ring: other meters share the tween id.
    Tweens::Kill(*m_RadialFill);
    m_RadialFill->SetFillAmount(0.0f);
}

void RadialMeter::OpenRadialTimer()
{
    EmptyRing();
    if (!m_RadialTimerHolder)
        return;
    Transform& holder = *m_RadialTimerHolder;
    // Stops a bounce still running from an earlier opening, which would otherwise fight the new
    // one over the scale.
    Tweens::Kill(holder);
    // Zeroed before activation so that the holder does not appear at its old size.
    holder.SetLocalScale(Vector3::Zero());
    holder.GetGameObject().SetActive(true);
    // The sequence is targeted at the holder so that killing the holder's tweens, here or in
    // CloseRadialTimer, reaches it.
    Tweens::NewSequence()
        .Append(Tweens::Scale(holder, kOvershootScale, kOvershootSeconds).SetEase(Ease::InOutSine))
        .Append(Tweens::Scale(holder, kUndershootScale, kUndershootSeconds).SetEase(Ease::InOutSine))
        .Append(Tweens::Scale(holder, 1.0f, kSettleSeconds).SetEase(Ease::InOutSine))
        .SetTarget(holder);
}

void RadialMeter::CloseRadialTimer()
{
    if (!m_RadialTimerHolder)
        return;
    Tweens::Kill(*m_RadialTimerHolder);
    m_RadialTimerHolder->GetGameObject().SetActive(false);
}

void RadialMeter::CirculateRadialTimer(float timeToCompleteOneCircle)
{
    EmptyRing();
    // Linear easing keeps the ring proportional to elapsed time: with 4 seconds per circle it is
    // half full after 2.
    if (m_RadialFill)
        Tweens::Fill(*m_RadialFill, 1.0f, timeToCompleteOneCircle).SetEase(Ease::Linear).SetId(kFillTweenId);
}

TL_REGISTER(RadialMeter)
{
    type.Base<Behaviour>()
        .Field("m_RadialTimerHolder", &RadialMeter::m_RadialTimerHolder)
        .Field("m_RadialFill", &RadialMeter::m_RadialFill)
        .Operation("OpenRadialTimer", &RadialMeter::OpenRadialTimer)
        .Operation("CloseRadialTimer", &RadialMeter::CloseRadialTimer);
}

} // namespace tg
