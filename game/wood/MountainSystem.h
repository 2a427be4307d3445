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

    tl::Ref<MountainBase> m_MountainBase;
    tl::Ref<tl::GameObject> m_Rain;
    tl::Ref<tl::GameObject> m_RainCam;
    /// The name of the sky material in the world's library.
    std::string m_SkyboxMat = "Sky";
    tl::Color m_NormalWeatherColor;
    tl::Color m_RainyWeatherColor;
    tl::Color m_CurrentColor;
    tl::Color m_SelectedColor;
    tl::Ref<PlayerController> m_PlayerController;
    tl::Ref<MountainBase> m_ChoppedBase;
    bool m_HasBaseSet = false;
    bool m_ChangeColor = false;

private:
    void OnWoodChopped();
    void GotOffMachine();
    void WriteTint();
    tl::Routine Rain();
    tl::RoutineHandle m_RainScene;
};

} // namespace tg
