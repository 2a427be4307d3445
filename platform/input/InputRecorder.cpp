/*
 * Hooks into the input's event observer for its own lifetime and appends each applied event to a
 * track, skipping joystick settings that change nothing.
 */
#include "platform/input/InputRecorder.h"

#include "platform/input/Input.h"

#include <cassert>

namespace tl
{

// Starts from the deflection already in force, so setting that same value again is not recorded.
InputRecorder::InputRecorder(Input& input) : m_Input(input), m_Joystick(input.InjectedJoystick())
{
    assert(!m_Input.HasEventObserver() && "an input has at most one recorder");
    m_Input.SetEventObserver([this](const InputEvent& event) { Record(event); });
}

InputRecorder::~InputRecorder()
{
    m_Input.SetEventObserver({});
}

void InputRecorder::Record(const InputEvent& event)
{
    if (event.type == InputEventType::Joystick)
    {
        if (event.value == m_Joystick)
            return;
        m_Joystick = event.value;
    }
    m_Track.inputs.push_back(event);
}

} // namespace tl
