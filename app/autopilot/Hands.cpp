/*
 * Turns walking, steering and tapping into touches and stick values on the injected input. The
 * thumb's touch and the stick are tracked separately, and Press, Lift and SetStick send something
 * only when their state changes. Repeating the same call every frame therefore adds no input.
 */
#include "app/autopilot/Hands.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace tl::autopilot
{

void Hands::Walk(Vector3 direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    // Dividing by a length near zero would give a meaningless direction. Otherwise (3, 7, 4) has
    // length 5 and becomes the stick (0.6, 0.8), since height is ignored.
    if (length < 1e-4f)
    {
        Release();
        return;
    }
    Hold({direction.x / length, direction.z / length});
}

void Hands::Hold(Vector2 deflection)
{
    Press();
    SetStick(deflection);
}

void Hands::Steer(Vector2 deflection)
{
    Lift();
    SetStick(deflection);
}

void Hands::Release()
{
    SetStick({});
    Lift();
}

bool Hands::TapButton(World& world, const Button& button)
{
    const UiRect* rect = button.GetComponent<UiRect>();
    if (rect == nullptr || !button.IsInteractable())
        return false;
    const Vector2 point = rect->GetScreenRect().Center();
    // The raycast must return this very button; a panel covering its centre stops the tap.
    if (UiSystem::Of(world).Raycast(point).selectable != &button)
        return false;
    Tap(point);
    return true;
}

void Hands::Tap(Vector2 screenPoint)
{
    Release();
    m_Input.InjectTouchDown(screenPoint);
    m_Input.InjectTouchUp(screenPoint);
}

void Hands::FitThumbTo(Vector2 screenSize)
{
    // A held thumb stays put, so that its lift is sent at the same point as its press.
    if (!m_Touching)
        m_Thumb = {std::round(screenSize.x * 0.5f), std::round(screenSize.y * 0.15f)};
}

void Hands::SetStick(Vector2 deflection)
{
    // Cut to three places (towards zero, so never off the unit disc) so that a recorded track carries short
    // numbers and replays the same stick.
    const Vector2 rounded{std::trunc(deflection.x * 1000.0f) / 1000.0f,
                          std::trunc(deflection.y * 1000.0f) / 1000.0f};
    if (rounded.x == m_Stick.x && rounded.y == m_Stick.y)
        return;
    m_Stick = rounded;
    m_Input.SetJoystick(rounded);
}

void Hands::Press()
{
    if (m_Touching)
        return;
    m_Touching = true;
    m_Input.InjectTouchDown(m_Thumb);
}

void Hands::Lift()
{
    if (!m_Touching)
        return;
    m_Touching = false;
    m_Input.InjectTouchUp(m_Thumb);
}

} // namespace tl::autopilot
