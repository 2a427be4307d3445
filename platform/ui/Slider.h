#pragma once

#include "platform/event/Event.h"
#include "platform/ui/Selectable.h"

namespace tl
{

class UiRect;
template <class T>
class TypeBuilder;

/// A bar showing a value between a minimum and a maximum (progress and loading bars). The value is
/// always kept in range; the fill rectangle, when set, spans the part of the bar the value fills.
class Slider : public Selectable
{
public:
    float GetValue() const { return m_Value; }
    /// Sets the value, clamped to the range (and rounded with whole numbers); raises OnValueChanged
    /// when it changes.
    void SetValue(float value);
    /// The same without raising OnValueChanged.
    void SetValueWithoutNotify(float value);
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    /// Sets the minimum; the value is brought back into range.
    void SetMinValue(float minimum);
    /// Sets the maximum; the value is brought back into range.
    void SetMaxValue(float maximum);
    bool GetWholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool whole);
    /// Where the value lies between minimum and maximum, 0..1 (0 for an empty range).
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);
    UiRect* GetFillRect() const { return m_FillRect.Get(); }
    void SetFillRect(UiRect* fill);

    Event<float>& OnValueChanged() { return m_ValueChanged; }

    void OnCreate() override;

private:
    friend void RegisterFields(TypeBuilder<Slider>& type);

    float Clamped(float value) const;
    void Apply(float value, bool notify);
    void UpdateFill();

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    float m_Value = 0.0f;
    bool m_WholeNumbers = false;
    Ref<UiRect> m_FillRect;
    Event<float> m_ValueChanged;
};

} // namespace tl
