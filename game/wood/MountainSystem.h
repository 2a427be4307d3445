#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/routine/Routine.h"

#include <string>

namespace tg
{

class MountainBase;
class PlayerController;

/// Starts its mountain and, when the player gets off a machine after wood of this mountain was
/// cut, plays the rain scene: the sky darkens, it rains, the stumps grow back, fair weather returns.
class MountainSystem : public tl::Behaviour
{
public:
    static constexpr float kRainBeforeRegrowth = 0.5f;
    static constexpr float kRainAfterRegrowth = 3.0f;
    static constexpr float kClearingSeconds = 1.0f;
    static constexpr float kTintSpeed = 10.0f;
    static constexpr const char* kTintProperty = "_Tint";

    /// True while a rain scene runs.
    bool IsRaining() const { return m_RainScene.IsRunning(); }

    void OnStart() override;
    void OnUpdate() override;

    tl::Ref<MountainBase> m_MountainBase; ///< The mountain this system starts and rains on.
    tl::Ref<tl::GameObject> m_Rain;       ///< Shown only during the rain.
    tl::Ref<tl::GameObject> m_RainCam;    ///< Declared, not used.
    /// The name of the sky material in the world's library.
    std::string m_SkyboxMat = "Sky";
    tl::Color m_NormalWeatherColor;               ///< Sky tint in fair weather.
    tl::Color m_RainyWeatherColor;                ///< Sky tint during the rain.
    tl::Color m_CurrentColor;                     ///< The tint last written.
    tl::Color m_SelectedColor;                    ///< The tint being approached.
    tl::Ref<PlayerController> m_PlayerController; ///< Taken at start, not used further.
    tl::Ref<MountainBase> m_ChoppedBase;          ///< Declared, not used.
    bool m_HasBaseSet = false;                    ///< Wood was cut since the last rain began.
    bool m_ChangeColor = false;                   ///< The tint moves toward its target.

private:
    void OnWoodChopped();
    void GotOffMachine();
    void WriteTint();
    tl::Routine Rain();
    tl::RoutineHandle m_RainScene;
};

} // namespace tg
