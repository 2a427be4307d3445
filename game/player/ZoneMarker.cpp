#include "game/player/ZoneMarker.h"

#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace tg
{

void ZoneMarker::Record(tl::Transform* marker)
{
    m_Marker = marker;
    if (marker != nullptr)
        m_Scale = marker->GetLocalScale();
}

void ZoneMarker::Swell(tl::Ease ease, float factor, float seconds)
{
    ScaleTo(m_Scale * factor, ease, seconds);
}

void ZoneMarker::Restore(tl::Ease ease, float seconds)
{
    ScaleTo(m_Scale, ease, seconds);
}

void ZoneMarker::ScaleTo(const tl::Vector3& scale, tl::Ease ease, float seconds)
{
    if (!m_Marker)
        return;
    // Stepping in and out quickly: the later scale takes over instead of two fighting.
    m_Tween.Kill();
    m_Tween = tl::Tweens::Scale(*m_Marker, scale, seconds).SetEase(ease);
}

} // namespace tg
