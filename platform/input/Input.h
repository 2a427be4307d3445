#pragma once

#include "platform/input/InputEvent.h"
#include "platform/input/KeyNames.h"
#include "platform/math/Vector2.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tl
{

/// The player's input as the game sees it during one frame: the primary touch (mouse button 0 is the
/// same touch), keys (see Key), and a virtual joystick. Everything is injected — by the window, by
/// tests, by the autopilot or by an input track — and injected input becomes visible only at the next
/// BeginFrame, so a frame reads one consistent state. Screen points are pixels with the origin at the
/// bottom-left and y up. The rules are in docs/input.md.
class Input
{
public:
    /// Called at the start of every BeginFrame, before the frame's input is applied; may inject.
    using FrameSource = std::function<void(Input& input, std::int64_t frame)>;
    /// Called for every injected event as it is applied, stamped with its frame and time.
    using EventObserver = std::function<void(const InputEvent& event)>;

    /// Makes the input injected since the previous call the state of `frame`; the previous frame's
    /// edges (went down, went up) end. `frame` must grow from call to call; `time` (seconds) is only
    /// stamped on recorded events.
    void BeginFrame(std::int64_t frame, double time = 0.0);
    /// The frame of the last BeginFrame; -1 before the first.
    std::int64_t Frame() const { return m_Frame; }

    /// The primary touch goes down at `point` (pixels). A down while the touch is held only moves it.
    void InjectTouchDown(Vector2 point);
    /// The primary touch (or the mouse, when no button is held) moves to `point` (pixels).
    void InjectTouchMove(Vector2 point);
    /// The primary touch goes up at `point` (pixels). Ignored while the touch is not held.
    void InjectTouchUp(Vector2 point);
    /// Key `name` goes down; a down while held (key repeat) is ignored. An unknown name is logged
    /// as a warning and ignored.
    void InjectKeyDown(std::string_view name);
    /// Key `name` goes up; ignored while not held. An unknown name is logged and ignored.
    void InjectKeyUp(std::string_view name);
    /// Sets the injected joystick deflection, clamped to the unit disc (non-finite parts count as 0).
    /// While it is non-zero it wins over the touch-driven stick; zero hands the stick back to touch.
    void SetJoystick(Vector2 deflection);
    /// Injects a track event (its frame and time are ignored; it applies at the next BeginFrame).
    void Inject(const InputEvent& event);

    /// True in the frame the primary touch went down.
    bool GetTouchDown() const { return m_TouchDown; }
    /// True while the primary touch is held (after the frame's last event).
    bool GetTouch() const { return m_TouchHeld; }
    /// True in the frame the primary touch went up.
    bool GetTouchUp() const { return m_TouchUp; }
    /// Last known point of the primary touch or the mouse, in pixels.
    Vector2 TouchPosition() const { return m_TouchPosition; }

    /// GetTouchDown for button 0; false for any other button.
    bool GetMouseButtonDown(int button) const { return button == 0 && m_TouchDown; }
    /// GetTouch for button 0; false for any other button.
    bool GetMouseButton(int button) const { return button == 0 && m_TouchHeld; }
    /// GetTouchUp for button 0; false for any other button.
    bool GetMouseButtonUp(int button) const { return button == 0 && m_TouchUp; }
    /// Same as TouchPosition.
    Vector2 MousePosition() const { return m_TouchPosition; }

    /// True in the frame `key` went down.
    bool GetKeyDown(Key key) const { return m_KeysDown[static_cast<size_t>(key.Index())]; }
    /// True while `key` is held.
    bool GetKey(Key key) const { return m_KeysHeld[static_cast<size_t>(key.Index())]; }
    /// True in the frame `key` went up.
    bool GetKeyUp(Key key) const { return m_KeysUp[static_cast<size_t>(key.Index())]; }

    /// The joystick deflection of this frame, in the unit disc: the injected one while non-zero,
    /// else the touch-driven one.
    Vector2 Joystick() const { return m_Joystick; }
    /// Joystick().x, -1..1 (right is positive).
    float Horizontal() const { return m_Joystick.x; }
    /// Joystick().y, -1..1 (up is positive).
    float Vertical() const { return m_Joystick.y; }
    /// The injected deflection as last applied (zero when none).
    Vector2 InjectedJoystick() const { return m_InjectedJoystick; }
    /// Where the touch-driven stick is centred: the point the held touch went down at.
    Vector2 JoystickCentre() const { return m_JoystickCentre; }
    /// Pixels of touch travel from the centre that give full deflection. [Limit: > 0] Default 100.
    void SetJoystickRadius(float pixels);
    float JoystickRadius() const { return m_JoystickRadius; }

    /// Installs the frame source (an InputPlayer); an empty function removes it.
    void SetFrameSource(FrameSource source) { m_FrameSource = std::move(source); }
    bool HasFrameSource() const { return static_cast<bool>(m_FrameSource); }
    /// Installs the event observer (an InputRecorder); an empty function removes it.
    void SetEventObserver(EventObserver observer) { m_EventObserver = std::move(observer); }
    bool HasEventObserver() const { return static_cast<bool>(m_EventObserver); }

private:
    void Apply(const InputEvent& event);
    void ApplyKey(const InputEvent& event);

    std::int64_t m_Frame = -1;
    std::vector<InputEvent> m_Pending;
    std::vector<InputEvent> m_Applying;
    FrameSource m_FrameSource;
    EventObserver m_EventObserver;

    bool m_TouchDown = false;
    bool m_TouchHeld = false;
    bool m_TouchUp = false;
    Vector2 m_TouchPosition;

    std::bitset<KeyCount> m_KeysDown;
    std::bitset<KeyCount> m_KeysHeld;
    std::bitset<KeyCount> m_KeysUp;

    Vector2 m_Joystick;
    Vector2 m_InjectedJoystick;
    Vector2 m_JoystickCentre;
    float m_JoystickRadius = 100.0f;
};

/// `v` scaled back onto the unit circle when longer than 1; zero when a part is not finite.
Vector2 ClampToUnitDisc(Vector2 v);

} // namespace tl
