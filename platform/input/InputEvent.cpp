/*
 * Maps event types to their track names and back, with the switch in ToString as the only table of
 * names.
 */
#include "platform/input/InputEvent.h"

namespace tl
{

std::string_view ToString(InputEventType type)
{
    switch (type)
    {
    case InputEventType::Joystick:
        return "joystick";
    case InputEventType::TouchDown:
        return "touchDown";
    case InputEventType::TouchMove:
        return "touchMove";
    case InputEventType::TouchUp:
        return "touchUp";
    case InputEventType::KeyDown:
        return "keyDown";
    case InputEventType::KeyUp:
        return "keyUp";
    }
    return "?";
}

std::optional<InputEventType> InputEventTypeFromString(std::string_view name)
{
    // Searches by calling ToString, so a new type needs both a case there and an entry in this
    // list to be read back.
    for (InputEventType type :
         {InputEventType::Joystick, InputEventType::TouchDown, InputEventType::TouchMove,
          InputEventType::TouchUp, InputEventType::KeyDown, InputEventType::KeyUp})
        if (ToString(type) == name)
            return type;
    return std::nullopt;
}

} // namespace tl
