/*
 * Picks the state a real camera gets from the live virtual camera, easing over when another takes
 * its place. Step compares the best candidate with the live one, begins, advances or drops a
 * blend, computes the output and hands it to Apply, which writes it to the Transform and Camera.
 * The last output is kept between steps, as it is the starting point of the next blend. Enabling
 * and disabling add the brain to the virtual camera system's list and take it out.
 */
#include "platform/vcam/CameraBrain.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/media/Camera.h"
#include "platform/vcam/VirtualCameraSystem.h"

namespace tl
{
namespace
{

constexpr std::string_view kAny = "*";

} // namespace

float CameraBlend::Weight() const
{
    // A blend with no duration counts as finished, which also avoids dividing by zero.
    const float t = duration > 0.0f ? Mathf::Clamp01(elapsed / duration) : 1.0f;
    switch (style)
    {
    case CameraBlendStyle::Cut:
        return 1.0f;
    case CameraBlendStyle::EaseInOut:
        // At t = 0.25 this gives 0.0625 * 2.5 = 0.15625; EaseIn gives 0.0625 and EaseOut 0.4375.
        return t * t * (3.0f - 2.0f * t);
    case CameraBlendStyle::EaseIn:
        return t * t;
    case CameraBlendStyle::EaseOut:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case CameraBlendStyle::Linear:
        return t;
    }
    // Reached only by a style value outside the enumeration.
    return t;
}

CameraBlendDefinition CameraBrain::BlendFor(std::string_view from, std::string_view to) const
{
    // One pass for each degree of precision, so an exact rule wins even when it stands after a
    // wildcard one. Within a pass the first match wins.
    for (const CameraBlendRule& r : m_CustomBlends)
        if (r.from == from && r.to == to)
            return r.blend;
    for (const CameraBlendRule& r : m_CustomBlends)
        if (r.from == kAny && r.to == to)
            return r.blend;
    for (const CameraBlendRule& r : m_CustomBlends)
        if (r.from == from && r.to == kAny)
            return r.blend;
    return m_DefaultBlend;
}

void CameraBrain::Step(VirtualCamera* best, float dt, float unscaledDt)
{
    const float d = m_IgnoreTimeScale ? unscaledDt : dt;
    VirtualCamera* live = m_Live.Get();
    if (best != live && best != nullptr)
    {
        const CameraBlendDefinition blend =
            BlendFor(live != nullptr ? live->GetGameObject().GetName() : "", best->GetGameObject().GetName());
        // Before the first output there is nowhere to blend from, so the camera jumps straight to
        // its place.
        if (!m_HasOutput || blend.style == CameraBlendStyle::Cut || blend.time <= 0.0f)
        {
            m_Blend.reset();
        }
        else
        {
            // A blend that begins inside another starts from where the camera is now.
            CameraBlend next;
            // Inside a running blend the camera is somewhere between two virtual cameras, so
            // following the live one would make it jump; a null source makes the snapshot the
            // start. Elapsed time stays at zero this frame, so the output begins where the last
            // one ended.
            next.from = m_Blend ? nullptr : live;
            next.to = best;
            next.fromState = m_Output;
            next.duration = blend.time;
            next.style = blend.style;
            m_Blend = next;
        }
        m_Live = best;
    }
    else if (best == nullptr)
    {
        // The last output is kept, so a virtual camera that becomes active later blends from
        // there.
        m_Live = nullptr;
        m_Blend.reset();
    }
    else if (m_Blend)
    {
        m_Blend->elapsed += d;
        // Dropping the finished blend makes this frame's output exactly the target.
        if (m_Blend->elapsed >= m_Blend->duration)
            m_Blend.reset();
    }

    // Read again, since the branches above may have replaced or cleared it.
    live = m_Live.Get();
    if (live == nullptr)
        return;
    const CameraState target = live->GetState();
    if (m_Blend)
    {
        // While the source is active its current state is used, so a moving source keeps moving
        // during the blend.
        const VirtualCamera* from = m_Blend->from.Get();
        const CameraState start =
            from != nullptr && from->IsActiveAndEnabled() ? from->GetState() : m_Blend->fromState;
        m_Output = CameraState::Lerp(start, target, m_Blend->Weight());
    }
    else
    {
        m_Output = target;
    }
    m_HasOutput = true;
    Apply();
}

void CameraBrain::Apply()
{
    GetTransform().SetPositionAndRotation(m_Output.position, m_Output.rotation);
    if (Camera* camera = GetComponent<Camera>())
    {
        camera->SetFieldOfView(m_Output.fieldOfView);
        // The order keeps near below far after each write. Going from 0.3..100 to 200..1000, far
        // must rise first; going back, the new far of 100 lies below the old near of 200, so near
        // must drop first.
        if (m_Output.farClipPlane > camera->GetNearClipPlane())
        {
            camera->SetFarClipPlane(m_Output.farClipPlane);
            camera->SetNearClipPlane(m_Output.nearClipPlane);
        }
        else
        {
            camera->SetNearClipPlane(m_Output.nearClipPlane);
            camera->SetFarClipPlane(m_Output.farClipPlane);
        }
    }
}

void CameraBrain::OnEnable()
{
    // Add is given the slot along with the brain, and OnDisable removes the entry by that slot
    // alone.
    VirtualCameraSystem::Of(GetGameObject().GetWorld()).Brains().Add(*this, m_Slot);
}

void CameraBrain::OnDisable()
{
    VirtualCameraSystem::Of(GetGameObject().GetWorld()).Brains().Remove(m_Slot);
}

void RegisterFields(TypeBuilder<CameraBrain>& type)
{
    type.Base<Behaviour>()
        .Field("m_DefaultBlend", &CameraBrain::m_DefaultBlend)
        .Field("m_CustomBlends", &CameraBrain::m_CustomBlends)
        .Field("m_IgnoreTimeScale", &CameraBrain::m_IgnoreTimeScale);
}

TL_REGISTER(CameraBrain)
{
    RegisterFields(type);
}

// The lambda is called at once, so the names are registered during static initialization; the
// variable only gives it a place to run.
[[maybe_unused]] static const bool blendData = []
{
    RegisterEnum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", CameraBlendStyle::Cut},
                                                        {"EaseInOut", CameraBlendStyle::EaseInOut},
                                                        {"EaseIn", CameraBlendStyle::EaseIn},
                                                        {"EaseOut", CameraBlendStyle::EaseOut},
                                                        {"Linear", CameraBlendStyle::Linear}});
    RecordBuilder<CameraBlendDefinition>()
        .Field("style", &CameraBlendDefinition::style)
        .Field("time", &CameraBlendDefinition::time);
    RecordBuilder<CameraBlendRule>()
        .Field("from", &CameraBlendRule::from)
        .Field("to", &CameraBlendRule::to)
        .Field("blend", &CameraBlendRule::blend);
    return true;
}();

} // namespace tl
