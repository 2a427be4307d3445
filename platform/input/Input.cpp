/*
 * Turns injected events into one steady input state per frame. Inject checks and normalises an
 * event and queues it in m_Pending; BeginFrame takes the queue, stamps each event, shows it to the
 * observer and applies it in order, then works out the joystick. Held flags carry over between
 * frames, while the down and up flags last for one.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"

#include <cassert>
#include <cmath>

namespace tl
{
namespace
{

InputEvent MakeEvent(InputEventType type, Vector2 value, std::string_view key = {})
{
    InputEvent event;
    event.type = type;
    event.value = value;
    event.key = key;
    return event;
}

} // namespace

Vector2 ClampToUnitDisc(Vector2 v)
{
    // Must come before the division: infinity divided by an infinite length would give NaN.
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        return Vector2::Zero();
    float length = v.Magnitude();
    return length > 1.0f ? v / length : v;
}

void Input::BeginFrame(std::int64_t frame, double time)
{
    assert(frame > m_Frame && "Input::BeginFrame: frames must grow");
    m_Frame = frame;
    // Runs before the queue is taken, so what the source injects still lands in this frame.
    if (m_FrameSource)
        m_FrameSource(*this, frame);

    m_TouchDown = false;
    m_TouchUp = false;
    m_KeysDown.reset();
    m_KeysUp.reset();

    // Swap the queue out first: whatever the observer injects belongs to the next frame.
    m_Applying.swap(m_Pending);
    for (InputEvent& event : m_Applying)
    {
        event.frame = frame;
        event.time = time;
        if (m_EventObserver)
            m_EventObserver(event);
        Apply(event);
    }
    m_Applying.clear();

    Vector2 fromTouch = Vector2::Zero();
    // With centre (200, 300) and radius 100, a touch at (260, 300) gives (0.6, 0), and one at
    // (200, 500) gives (0, 2), clamped to (0, 1).
    if (m_TouchHeld)
        fromTouch = ClampToUnitDisc((m_TouchPosition - m_JoystickCentre) / m_JoystickRadius);
    m_Joystick = m_InjectedJoystick != Vector2::Zero() ? m_InjectedJoystick : fromTouch;
}

void Input::Apply(const InputEvent& event)
{
    switch (event.type)
    {
    case InputEventType::Joystick:
        m_InjectedJoystick = event.value;
        break;
    case InputEventType::TouchDown:
        m_TouchPosition = event.value;
        // The centre and the down edge are set only on the first down. A down and an up in one
        // frame leave both edges true and the touch not held.
        if (!m_TouchHeld)
        {
            m_TouchHeld = true;
            m_TouchDown = true;
            m_JoystickCentre = event.value;
        }
        break;
    case InputEventType::TouchMove:
        m_TouchPosition = event.value;
        break;
    case InputEventType::TouchUp:
        if (m_TouchHeld)
        {
            m_TouchPosition = event.value;
            m_TouchHeld = false;
            m_TouchUp = true;
        }
        break;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
        ApplyKey(event);
        break;
    }
}

// Only a change of the held state makes an edge, so repeats are dropped. The index relies on
// Inject having turned away unknown names, since it is the only way into the queue.
void Input::ApplyKey(const InputEvent& event)
{
    int index = KeyIndex(event.key);
    assert(index >= 0 && "unknown keys are refused when injected");
    auto i = static_cast<size_t>(index);
    if (event.type == InputEventType::KeyDown && !m_KeysHeld[i])
    {
        m_KeysHeld[i] = true;
        m_KeysDown[i] = true;
    }
    else if (event.type == InputEventType::KeyUp && m_KeysHeld[i])
    {
        m_KeysHeld[i] = false;
        m_KeysUp[i] = true;
    }
}

// Works on a copy; the frame and time it carries are overwritten in BeginFrame.
void Input::Inject(const InputEvent& event)
{
    bool isKey = event.type == InputEventType::KeyDown || event.type == InputEventType::KeyUp;
    if (isKey && !IsKeyName(event.key))
    {
        Log::Warning("Input: unknown key \"", event.key, "\" ignored (key names are case-sensitive)");
        return;
    }
    InputEvent queued = event;
    // Clamped before queueing, so the observer and the stored deflection both see the value in
    // use.
    if (queued.type == InputEventType::Joystick)
        queued.value = ClampToUnitDisc(queued.value);
    if (!isKey)
        queued.key.clear();
    m_Pending.push_back(std::move(queued));
}

void Input::InjectTouchDown(Vector2 point)
{
    Inject(MakeEvent(InputEventType::TouchDown, point));
}

void Input::InjectTouchMove(Vector2 point)
{
    Inject(MakeEvent(InputEventType::TouchMove, point));
}

void Input::InjectTouchUp(Vector2 point)
{
    Inject(MakeEvent(InputEventType::TouchUp, point));
}

void Input::InjectKeyDown(std::string_view name)
{
    Inject(MakeEvent(InputEventType::KeyDown, {}, name));
}

void Input::InjectKeyUp(std::string_view name)
{
    Inject(MakeEvent(InputEventType::KeyUp, {}, name));
}

void Input::SetJoystick(Vector2 deflection)
{
    Inject(MakeEvent(InputEventType::Joystick, deflection));
}

void Input::SetJoystickRadius(float pixels)
{
    // The negated comparison also refuses NaN. BeginFrame divides by the radius, so zero must
    // never be stored; a new radius shows in the joystick at the next BeginFrame.
    if (!(pixels > 0.0f) || !std::isfinite(pixels))
    {
        Log::Warning("Input: joystick radius ", pixels, " refused (it must be a positive number of pixels)");
        return;
    }
    m_JoystickRadius = pixels;
}

} // namespace tl
