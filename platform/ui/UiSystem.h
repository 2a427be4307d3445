#pragma once

#include "platform/core/World.h"
#include "platform/math/Vector2.h"
#include "platform/media/WorkList.h"

#include <vector>

namespace tl
{

class Canvas;
class Graphic;
class Selectable;

/// What a screen point hits: the topmost graphic that takes touches, and the control that handles
/// touches on it (the nearest enabled one on its object or above), if any.
struct UiHit
{
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    Canvas* canvas = nullptr;

    explicit operator bool() const { return graphic != nullptr; }
};

/// The interface of a world: its root canvases, hit-testing of screen points, and the touch that
/// clicks controls (down and up on the same interactable control). Each frame, after the updates, it
/// fits the screen canvases to a changed screen and handles the frame's touch. Found or made on
/// first use with UiSystem::Of.
class UiSystem : public WorldSystem
{
public:
    explicit UiSystem(World& world) : m_World(world) {}

    /// The interface system of `world`, added on first use.
    static UiSystem& Of(World& world);

    /// Enabled root canvases (they join and leave themselves).
    WorkList<Canvas>& Canvases() { return m_Canvases; }
    /// Root canvases as drawn: by sorting order, then in the order they were enabled; the last is on top.
    std::vector<Canvas*> DrawOrder();
    /// The topmost element of the screen canvases under `screenPoint` (pixels). World canvases are not
    /// hit-tested: they carry labels, not controls.
    UiHit Raycast(Vector2 screenPoint);
    bool IsPointerOverUi(Vector2 screenPoint) { return static_cast<bool>(Raycast(screenPoint)); }
    /// The control the held touch went down on; null when none.
    Selectable* GetPressed() const { return m_Pressed.Get(); }

    void Update(float dt, float unscaledDt) override;

private:
    World& m_World;
    WorkList<Canvas> m_Canvases;
    Ref<Selectable> m_Pressed;
    uint64_t m_ScreenVersion = 0;
};

} // namespace tl
