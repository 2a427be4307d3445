#pragma once

#include "platform/core/Object.h"
#include "platform/math/Easing.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace tl
{
class Transform;
}

namespace tg
{

/// The marker of a zone (its ring on the ground, its unlock display): it swells while the player
/// stands in the zone and goes back to the scale it had when it was recorded.
class ZoneMarker
{
public:
    /// Remembers `marker` and its local scale now (once, before the first frame); null: no marker,
    /// and the other calls do nothing.
    void Record(tl::Transform* marker);
    /// Scales to `factor` × the recorded scale over `seconds`, with `ease`; a scale of the marker
    /// still running from an earlier call stops where it is.
    void Swell(tl::Ease ease, float factor = 1.25f, float seconds = 0.3f);
    /// Back to the recorded scale over `seconds`, with `ease`.
    void Restore(tl::Ease ease, float seconds = 0.3f);

    tl::Vector3 RecordedScale() const { return m_Scale; }

private:
    void ScaleTo(const tl::Vector3& scale, tl::Ease ease, float seconds);

    tl::Ref<tl::Transform> m_Marker;
    tl::Vector3 m_Scale{1.0f, 1.0f, 1.0f};
    tl::Tween m_Tween;
};

} // namespace tg
