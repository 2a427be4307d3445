#pragma once

#include <cstdint>
#include <string_view>

namespace tl
{

/// Easing curves: the standard Penner formulas, each in, out and in-out.
enum class Ease : uint8_t
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

namespace Easing
{

/// Overshoot of the back eases (about 10% past the end). [Limit: >= 0]
inline constexpr float kDefaultOvershoot = 1.70158f;
/// Amplitude of the elastic eases, as a multiple of the change; values below 1 count as 1.
inline constexpr float kDefaultAmplitude = 1.0f;
/// Period of the elastic eases in units of the duration (0.45 for in-out). [Limit: > 0]
inline constexpr float kDefaultPeriod = 0.3f;
inline constexpr float kDefaultInOutPeriod = 0.45f;

/// The eased progress at `t` (0..1; outside that range the formulas are extrapolated), with the
/// default overshoot, amplitude and period. Every ease gives exactly 0 at 0 and exactly 1 at 1.
float Evaluate(Ease ease, float t);
/// As Evaluate(ease, t), with `overshootOrAmplitude` used by the back eases (overshoot) and the
/// elastic eases (amplitude), and `period` by the elastic eases (0 or less: the default period).
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

/// The ease's name as written in code and data ("OutQuad"); empty for a value outside the enum.
std::string_view NameOf(Ease ease);
/// The ease of a name; false when there is none.
bool FromName(std::string_view name, Ease& ease);

} // namespace Easing

} // namespace tl
