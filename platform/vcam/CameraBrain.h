#pragma once

#include "platform/core/Behaviour.h"
#include "platform/vcam/VirtualCamera.h"

#include <optional>
#include <string>
#include <vector>

namespace tl
{

class VirtualCameraSystem;
template <class T>
class TypeBuilder;

/// The shape of a blend's weight over its time.
enum class CameraBlendStyle
{
    Cut,       ///< No blend: the new camera is live at once.
    EaseInOut, ///< Slow, fast, slow (smoothstep).
    EaseIn,
    EaseOut,
    Linear,
};

struct CameraBlendDefinition
{
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f; ///< Seconds. [Limit: >= 0]
};

/// A blend for going from one virtual camera to another, by their objects' names; "*" is any camera.
struct CameraBlendRule
{
    std::string from;
    std::string to;
    CameraBlendDefinition blend;
};

/// A blend under way.
struct CameraBlend
{
    Ref<VirtualCamera> from; ///< Null when the blend began inside another blend (it starts from a snapshot).
    Ref<VirtualCamera> to;
    CameraState fromState; ///< Where it started; used while `from` is gone or inactive.
    float elapsed = 0.0f;
    float duration = 0.0f;
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;

    /// The destination's share, 0..1, eased by the style.
    float Weight() const;
};

/// Drives the camera on its object from the virtual cameras: each frame, after the late updates, it
/// makes the best active virtual camera live (highest priority, most recently activated among
/// equals), blends from the one that was live over the blend the rules give, and writes the result
/// to its object's Transform and Camera. With no virtual camera active it leaves the camera be.
class CameraBrain : public Behaviour
{
public:
    /// The live virtual camera (the destination while blending); null when none is active.
    VirtualCamera* GetActiveVirtualCamera() const { return m_Live.Get(); }
    bool IsBlending() const { return m_Blend.has_value(); }
    /// The blend under way, or null.
    const CameraBlend* GetActiveBlend() const { return m_Blend ? &*m_Blend : nullptr; }
    /// What the camera was given in the last frame.
    const CameraState& GetOutput() const { return m_Output; }

    const CameraBlendDefinition& GetDefaultBlend() const { return m_DefaultBlend; }
    void SetDefaultBlend(const CameraBlendDefinition& blend) { m_DefaultBlend = blend; }
    void SetCustomBlends(std::vector<CameraBlendRule> rules) { m_CustomBlends = std::move(rules); }
    /// The blend for going from the camera named `from` to the one named `to`: the first rule naming
    /// both, else one naming `to` from any, else `from` to any, else the default.
    CameraBlendDefinition BlendFor(std::string_view from, std::string_view to) const;
    /// Blends count real time instead of game time.
    void SetIgnoreTimeScale(bool ignore) { m_IgnoreTimeScale = ignore; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    friend void RegisterFields(TypeBuilder<CameraBrain>& type);

    void Step(VirtualCamera* best, float dt, float unscaledDt);
    void Apply();

    CameraBlendDefinition m_DefaultBlend;
    std::vector<CameraBlendRule> m_CustomBlends;
    bool m_IgnoreTimeScale = false;

    Ref<VirtualCamera> m_Live;
    std::optional<CameraBlend> m_Blend;
    CameraState m_Output;
    bool m_HasOutput = false;
    int m_Slot = -1;
};

} // namespace tl
