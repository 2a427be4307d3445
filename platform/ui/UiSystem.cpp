/*
 * Finds which interface element lies under a screen point and turns touches into pointer calls on
 * controls. Raycast goes through the canvases from the top down, takes the last drawn graphic
 * containing the point, and climbs from it to a control. Update refits the canvases first, so that
 * hit tests use the current screen, then handles touch down before touch up; the pressed control
 * is remembered between the two.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/media/MediaSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiRect.h"

#include <algorithm>

namespace tl
{
namespace
{

// The last graphic in drawing order (depth first, children after their parent) that contains the point.
void FindTopmost(const Transform& t, Vector2 point, Graphic*& hit)
{
    const GameObject& object = t.GetGameObject();
    if (!object.ActiveInHierarchy())
        return;
    // A panel that lets touches through hides its whole subtree from the search, not just its own
    // graphic.
    if (const Panel* panel = object.GetComponent<Panel>();
        panel != nullptr && panel->IsEnabled() && !panel->GetBlocksRaycasts())
        return;
    // A later match overwrites an earlier one, because what is drawn later lies on top.
    if (Graphic* graphic = object.GetComponent<Graphic>();
        graphic != nullptr && graphic->IsActiveAndEnabled() && graphic->GetRaycastTarget() &&
        graphic->GetRect().ContainsScreenPoint(point))
        hit = graphic;
    for (const Transform* child : t.Children())
        FindTopmost(*child, point, hit);
}

Selectable* HandlerOf(const Graphic& graphic)
{
    // Whether the control is interactable is not asked here, so one that is not still takes the
    // hit instead of passing it to a control above it.
    for (const Transform* t = &graphic.GetTransform(); t != nullptr; t = t->GetParent())
        for (Selectable* s : t->GetGameObject().GetComponents<Selectable>())
            if (s->IsActiveAndEnabled())
                return s;
    return nullptr;
}

} // namespace

UiSystem& UiSystem::Of(World& world)
{
    if (auto* system = world.GetSystem<UiSystem>())
        return *system;
    return world.AddSystem<UiSystem>(world);
}

std::vector<Canvas*> UiSystem::DrawOrder()
{
    std::vector<Canvas*> order;
    m_Canvases.ForEach([&](Canvas& canvas) { order.push_back(&canvas); });
    // The sort must be stable to keep canvases of equal order in the order the list gave them.
    std::stable_sort(order.begin(), order.end(),
                     [](const Canvas* a, const Canvas* b)
                     { return a->GetSortingOrder() < b->GetSortingOrder(); });
    return order;
}

UiHit UiSystem::Raycast(Vector2 screenPoint)
{
    const std::vector<Canvas*> order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        Canvas* canvas = *it;
        if (!canvas->IsScreenSpace())
            continue;
        Graphic* graphic = nullptr;
        FindTopmost(canvas->GetTransform(), screenPoint, graphic);
        // The first canvas with a hit ends the search, even if the graphic has no control; it
        // still covers the canvases below.
        if (graphic != nullptr)
            return {graphic, HandlerOf(*graphic), canvas};
    }
    return {};
}

void UiSystem::Update(float, float)
{
    const uint64_t screen = MediaSystem::Of(m_World).ScreenVersion();
    if (screen != m_ScreenVersion)
    {
        m_ScreenVersion = screen;
        m_Canvases.ForEach([](Canvas& canvas) { canvas.FitToScreen(); });
    }

    const Input& input = m_World.GetInput();
    if (input.GetTouchDown())
    {
        m_Pressed = Raycast(input.TouchPosition()).selectable;
        if (Selectable* pressed = m_Pressed.Get(); pressed != nullptr)
        {
            if (pressed->IsActiveAndEnabled() && pressed->IsInteractable())
                pressed->OnPointerDown();
            else
                m_Pressed = nullptr;
        }
    }
    // A separate test, not an else, so a touch that goes down and up within one frame still
    // clicks.
    if (input.GetTouchUp())
    {
        Selectable* pressed = m_Pressed.Get();
        // Cleared before the calls below, so GetPressed gives null while they run.
        m_Pressed = nullptr;
        if (pressed == nullptr)
            return;
        pressed->OnPointerUp();
        // The hit test runs after OnPointerUp and so sees what that call changed. Releasing over
        // another element gives no click.
        if (Raycast(input.TouchPosition()).selectable == pressed && pressed->IsActiveAndEnabled() &&
            pressed->IsInteractable())
            pressed->OnPointerClick();
    }
}

} // namespace tl
