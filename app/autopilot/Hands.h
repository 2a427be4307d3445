#pragma once

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace tl
{
class Button;
class Input;
class World;
} // namespace tl

namespace tl::autopilot
{

/// What the autopilot does with the screen: a thumb on the virtual joystick and taps at screen
/// points, injected into the world's input as a player's hands would. Each call describes this frame;
/// the input becomes visible at the next frame, as any injected input does.
class Hands
{
public:
    explicit Hands(Input& input) : m_Input(input) {}

    /// Walks along the ground direction `direction` (x and z; its length is ignored): a touch held on
    /// the joystick area and the stick deflected that way. A zero direction stands still.
    void Walk(Vector3 direction);
    /// Holds a touch on the joystick area and deflects the stick (a machine that reads the touch too).
    void Hold(Vector2 deflection);
    /// Deflects the stick without a touch (the machines read the stick alone). (0, 0) centres it.
    void Steer(Vector2 deflection);
    /// Lets go of everything: no touch, the stick centred.
    void Release();
    /// A tap at `screenPoint` (pixels, bottom-left origin): the walking thumb lifts first, then the
    /// touch goes down and up at the point within one frame.
    void Tap(Vector2 screenPoint);
    /// Taps the middle of `button` if a touch there reaches it (it is interactable and nothing lies on
    /// top); false, with no tap, otherwise.
    bool TapButton(World& world, const Button& button);
    /// Puts the walking thumb, for the next press, low in the middle of a screen of this size (away
    /// from the panels' controls).
    void FitThumbTo(Vector2 screenSize);

private:
    void SetStick(Vector2 deflection);
    void Press();
    void Lift();

    Input& m_Input;
    Vector2 m_Thumb{540.0f, 300.0f};
    bool m_Touching = false;
    Vector2 m_Stick{};
};

} // namespace tl::autopilot
