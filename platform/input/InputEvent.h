#pragma once

#include "platform/math/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tl
{

enum class InputEventType
{
    Joystick,
    TouchDown,
    TouchMove,
    TouchUp,
    KeyDown,
    KeyUp,
};

/// One injected input, as an input track stores it.
struct InputEvent
{
    InputEventType type = InputEventType::Joystick;
    std::int64_t frame = 0; ///< Frame whose BeginFrame makes it visible. [Limit: >= 0]
    double time = 0.0;      ///< Seconds at that frame, as the frame loop gave them; for reading only.
    Vector2 value;          ///< Screen point in pixels (touch) or deflection in the unit disc (joystick).
    std::string key;        ///< Key name (key events only).

    bool operator==(const InputEvent&) const = default;
};

/// The track name of a type: "joystick", "touchDown", "touchMove", "touchUp", "keyDown", "keyUp".
std::string_view ToString(InputEventType type);
/// The type with that track name; nothing for an unknown name.
std::optional<InputEventType> InputEventTypeFromString(std::string_view name);

} // namespace tl
