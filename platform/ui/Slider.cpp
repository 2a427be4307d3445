/*
 * Keeps a number between two ends and stretches a fill rectangle to show it. Changes to the value,
 * the ends or the rounding all pass through Apply, which clamps, stores, redraws the fill and then
 * raises the event if asked.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace tl
{

float Slider::Clamped(float value) const
{
    // A range given upside down still keeps the value between its two ends.
    const float lo = std::min(m_MinValue, m_MaxValue);
    const float hi = std::max(m_MinValue, m_MaxValue);
    // NaN compares unequal even to itself, so a stored NaN would make Apply see a change on each
    // call.
    if (std::isnan(value))
        value = lo;
    value = Mathf::Clamp(value, lo, hi);
    return m_WholeNumbers ? std::round(value) : value;
}

void Slider::Apply(float value, bool notify)
{
    const float clamped = Clamped(value);
    const bool changed = clamped != m_Value;
    m_Value = clamped;
    // Done even when the value stays the same, since a moved end shifts its share: 5 fills half of
    // 0..10 but a quarter of 0..20.
    UpdateFill();
    if (changed && notify)
        m_ValueChanged.Raise(m_Value);
}

void Slider::SetValue(float value)
{
    Apply(value, true);
}

void Slider::SetValueWithoutNotify(float value)
{
    Apply(value, false);
}

void Slider::SetMinValue(float minimum)
{
    m_MinValue = minimum;
    Apply(m_Value, true);
}

void Slider::SetMaxValue(float maximum)
{
    m_MaxValue = maximum;
    Apply(m_Value, true);
}

void Slider::SetWholeNumbers(bool whole)
{
    m_WholeNumbers = whole;
    Apply(m_Value, true);
}

float Slider::GetNormalizedValue() const
{
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, m_Value);
}

void Slider::SetNormalizedValue(float normalized)
{
    // With ends 10 and 20, 0.25 gives 12.5, which whole numbers turn into 13.
    SetValue(Mathf::LerpUnclamped(m_MinValue, m_MaxValue, Mathf::Clamp01(normalized)));
}

void Slider::SetFillRect(UiRect* fill)
{
    m_FillRect = fill;
    UpdateFill();
}

void Slider::UpdateFill()
{
    if (UiRect* fill = m_FillRect.Get())
        fill->SetAnchors({0.0f, 0.0f}, {GetNormalizedValue(), 1.0f});
}

void Slider::OnCreate()
{
    Selectable::OnCreate();
    // Registered fields are written without the setters, so the starting value is clamped here,
    // silently.
    Apply(m_Value, false);
}

void RegisterFields(TypeBuilder<Slider>& type)
{
    type.Base<Selectable>()
        .Field("m_MinValue", &Slider::m_MinValue)
        .Field("m_MaxValue", &Slider::m_MaxValue)
        .Field("m_Value", &Slider::m_Value)
        .Field("m_WholeNumbers", &Slider::m_WholeNumbers)
        .Field("m_FillRect", &Slider::m_FillRect);
}

TL_REGISTER(Slider)
{
    RegisterFields(type);
}

} // namespace tl
