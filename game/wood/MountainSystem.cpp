/*
 * Links the cutting of one mountain to a rain scene that regrows it. A chop only sets a flag;
 * getting off a machine spends that flag and starts a routine, which switches the rain object,
 * asks the mountain to regrow and picks a target tint. The routine never writes the sky itself:
 * OnUpdate moves the colour toward the target while m_ChangeColor is on.
 */
#include "game/wood/MountainSystem.h"

#include "game/player/PlayerController.h"
#include "game/wood/ChopMachineController.h"
#include "game/wood/MountainBase.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"

#include <algorithm>

namespace tg
{

void MountainSystem::OnStart()
{
    m_PlayerController = PlayerController::Instance;
    if (m_MountainBase)
        m_MountainBase->OnAwake();
    m_CurrentColor = m_NormalWeatherColor;
    WriteTint();
    // Chops are heard while disabled too (only the getting off is muted then); the handler goes with
    // this component.
    if (m_MountainBase)
        m_MountainBase->OnWoodChoppedEvent.Add(this, &MountainSystem::OnWoodChopped);
    Listen(ChopMachineController::GotOffMachineEvent, &MountainSystem::GotOffMachine);
}

void MountainSystem::OnWoodChopped()
{
    m_HasBaseSet = true;
}

void MountainSystem::GotOffMachine()
{
    // A second rain while one runs would end the first's weather in the middle of its own; the
    // chops it missed wait for the next ride's end.
    if (!m_HasBaseSet || IsRaining())
        return;
    // Cleared as the scene begins, not as it ends, so a chop made during the rain sets it again
    // instead of being wiped.
    m_HasBaseSet = false;
    m_RainScene = StartRoutine(Rain());
}

tl::Routine MountainSystem::Rain()
{
    m_ChangeColor = true;
    m_SelectedColor = m_RainyWeatherColor;
    if (m_Rain)
        m_Rain->SetActive(true);
    co_await tl::Wait(kRainBeforeRegrowth);
    if (m_MountainBase)
        m_MountainBase->UnlockAndAnimateAllWoods();
    co_await tl::Wait(kRainAfterRegrowth);
    if (m_Rain)
        m_Rain->SetActive(false);
    m_SelectedColor = m_NormalWeatherColor;
    // The tint still needs frames to travel back, so m_ChangeColor stays on for this second;
    // switching it off at once would leave the sky at its rainy colour.
    co_await tl::Wait(kClearingSeconds);
    m_ChangeColor = false;
}

void MountainSystem::OnUpdate()
{
    if (!m_ChangeColor || m_CurrentColor == m_SelectedColor)
        return;
    // Each step covers a share of the remaining gap, so the change slows as it nears the target:
    // at 0.02 s a frame t is 0.2, and a gap of 1 shrinks to 0.8, then 0.64. The cap keeps a frame
    // longer than 0.1 s from overshooting.
    const float t = std::min(tl::Time::DeltaTime() * kTintSpeed, 1.0f);
    m_CurrentColor = tl::Color::Lerp(m_CurrentColor, m_SelectedColor, t);
    WriteTint();
}

void MountainSystem::WriteTint()
{
    tl::MediaSystem& media = tl::MediaSystem::Of(GetGameObject().GetWorld());
    tl::Material& sky =
        m_SkyboxMat.empty() || m_SkyboxMat == "Sky" ? media.GetSky() : media.GetMaterial(m_SkyboxMat);
    sky.SetColor(kTintProperty, m_CurrentColor);
}

TL_REGISTER(MountainSystem)
{
    type.Base<tl::Behaviour>()
        .Field("m_MountainBase", &MountainSystem::m_MountainBase)
        .Field("m_Rain", &MountainSystem::m_Rain)
        .Field("m_RainCam", &MountainSystem::m_RainCam)
        .Field("m_SkyboxMat", &MountainSystem::m_SkyboxMat)
        .Field("m_NormalWeatherColor", &MountainSystem::m_NormalWeatherColor)
        .Field("m_RainyWeatherColor", &MountainSystem::m_RainyWeatherColor)
        .Field("m_CurrentColor", &MountainSystem::m_CurrentColor)
        .Field("m_SelectedColor", &MountainSystem::m_SelectedColor)
        .Field("m_PlayerController", &MountainSystem::m_PlayerController)
        .Field("m_ChoppedBase", &MountainSystem::m_ChoppedBase)
        .Field("m_HasBaseSet", &MountainSystem::m_HasBaseSet)
        .Field("m_ChangeColor", &MountainSystem::m_ChangeColor);
}

} // namespace tg
