/*
 * Builds a canvas in a test world and hangs UI elements under it, so that a test describes its
 * layout in a few calls. Images are made by the same helper as bare rectangles, with a centred
 * pivot. The rig holds references only, so the test world has to outlive it.
 */
#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl::test
{

/// A screen canvas and helpers to put rectangles on it.
struct UiRig
{
    // Initialisers run in this declaration order: the canvas is added to the object created just
    // before it.
    TestWorld& w;
    GameObject& canvasObject;
    Canvas& canvas;

    explicit UiRig(TestWorld& world, const char* name = "Canvas")
        : w(world), canvasObject(world.Create(name)), canvas(canvasObject.AddComponent<Canvas>())
    {
    }

    /// An element under `parent` (the canvas when null) with point anchors.
    UiRect& Element(const char* name, Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 position,
                    GameObject* parent = nullptr)
    {
        GameObject& object = w.Create(name, parent != nullptr ? parent : &canvasObject);
        UiRect& rect = UiRect::Of(object);
        // The same anchor twice pins the element to one point, so the size delta is its full size.
        rect.SetAnchors(anchor, anchor);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    /// An image filling an element.
    Image& ImageAt(const char* name, Vector2 anchor, Vector2 size, Vector2 position,
                   GameObject* parent = nullptr)
    {
        UiRect& rect = Element(name, anchor, {0.5f, 0.5f}, size, position, parent);
        return rect.GetGameObject().AddComponent<Image>();
    }
};

inline void ExpectRect(const ScreenRect& r, Vector2 min, Vector2 max, const char* what)
{
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

} // namespace tl::test
