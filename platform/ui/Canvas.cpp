/*
 * Sizes a root screen canvas to the screen and keeps root canvases listed with the interface
 * system while they are enabled. FitToScreen computes one scale from the reference resolution,
 * then sets the canvas size and transform from it. OnCreate fits first, and OnEnable fits again
 * only when the stored screen version is out of date.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace tl
{

Vector2 Canvas::GetCanvasSize() const
{
    if (CoversScreen())
        return m_Size;
    const UiRect* rect = GetComponent<UiRect>();
    return rect != nullptr ? rect->GetSize() : Vector2::Zero();
}

bool Canvas::IsRoot() const
{
    // Starts at the parent, so the canvas does not count itself.
    for (const Transform* t = GetTransform().GetParent(); t != nullptr; t = t->GetParent())
        if (t->GetComponent<Canvas>() != nullptr)
            return false;
    return true;
}

void Canvas::FitToScreen()
{
    if (!CoversScreen())
        return;
    const MediaSystem& media = MediaSystem::Of(GetGameObject().GetWorld());
    const Vector2 screen(static_cast<float>(media.ScreenWidth()), static_cast<float>(media.ScreenHeight()));
    // Between fitting the width and fitting the height, in log space, so that 0.5 treats a screen
    // twice as wide and half as high as the reference alike.
    const float logWidth = std::log2(screen.x / std::fmax(m_ReferenceResolution.x, 1.0f));
    // fmax keeps a zero or negative reference side from reaching the division.
    const float logHeight = std::log2(screen.y / std::fmax(m_ReferenceResolution.y, 1.0f));
    // With a 1080x1920 reference and a 2160x960 screen the logs are 1 and -1; a match of 0.5 gives
    // 0, so the scale is 1. Averaging the plain ratios 2 and 0.5 would give 1.25.
    const float scale = std::exp2(Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight));
    UiRect::Of(GetGameObject())
        .KeepAnchoredPositions(
            [&]
            {
                m_Scale = scale;
                m_Size = screen / scale;
                Transform& t = GetTransform();
                // The screen's centre, which matches the centre pivot set in OnCreate.
                t.SetPositionAndRotation({screen.x * 0.5f, screen.y * 0.5f, 0.0f}, Quaternion::Identity());
                t.SetLocalScale({scale, scale, scale});
            });
    m_FittedScreen = media.ScreenVersion();
    m_Fitted = true;
}

void Canvas::OnCreate()
{
    UiRect& rect = UiRect::Of(GetGameObject());
    // Set before the fit, which places the canvas by its centre.
    if (CoversScreen())
        rect.m_Pivot = {0.5f, 0.5f};
    FitToScreen();
}

void Canvas::OnEnable()
{
    if (!IsRoot())
        return;
    UiSystem& ui = UiSystem::Of(GetGameObject().GetWorld());
    ui.Canvases().Add(*this, m_Slot);
    if (IsScreenSpace() &&
        (!m_Fitted || m_FittedScreen != MediaSystem::Of(GetGameObject().GetWorld()).ScreenVersion()))
        FitToScreen();
}

void Canvas::OnDisable()
{
    // Has no root check: a canvas may have been moved under another since it was added.
    UiSystem::Of(GetGameObject().GetWorld()).Canvases().Remove(m_Slot);
}

void RegisterFields(TypeBuilder<Canvas>& type)
{
    type.Base<Behaviour>()
        .Field("m_RenderMode", &Canvas::m_RenderMode)
        .Field("m_SortingOrder", &Canvas::m_SortingOrder)
        .Field("m_ReferenceResolution", &Canvas::m_ReferenceResolution)
        .Field("m_MatchWidthOrHeight", &Canvas::m_MatchWidthOrHeight);
}

TL_REGISTER(Canvas)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool canvasModes =
    (RegisterEnum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpace", CanvasRenderMode::ScreenSpace},
                                                         {"WorldSpace", CanvasRenderMode::WorldSpace}}),
     true);

} // namespace tl
