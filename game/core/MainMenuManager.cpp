/*
 * Drives the settings panel and the two player switches. At start the sprites are set from the
 * stored settings; after that a switch writes the store first and then changes its sprite, and no
 * copy of a setting is kept here. Opening and closing share isSettingsPanelOpen, which flips when
 * a tween begins, not when it ends. A press can therefore reverse a panel in motion, after the
 * running tween is killed.
 */
#include "game/core/MainMenuManager.h"

#include "game/core/AudioManager.h"
#include "game/core/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace tg
{

using namespace tl;

void MainMenuManager::OnStart()
{
    ShowSprite(soundButton, PlayerSettings::IsSoundOn() ? soundOnSPrite : soundOffSprite);
    ShowSprite(hapticButton, PlayerSettings::IsHapticOn() ? hapticOnSprite : hapticOffSprite);
}

void MainMenuManager::SettingsButton()
{
    // The flag is tested first, so a repeated press returns quietly and only a press that would
    // act reports a missing panel.
    if (isSettingsPanelOpen || !HasPanel("SettingsButton"))
        return;
    isSettingsPanelOpen = true;
    KillPanelTweens();
    Transform& panel = settingsPanel->GetTransform();
    // Zero scale is set before activation so that the panel does not appear at its old size.
    // Reopening in the middle of a close also starts from zero.
    panel.SetLocalScale(Vector3::Zero());
    settingsPanel->SetActive(true);
    Tweens::Scale(panel, 1.0f, kPanelTweenSeconds).SetEase(Ease::OutBack);
}

void MainMenuManager::CloseButton()
{
    if (!isSettingsPanelOpen || !HasPanel("CloseButton"))
        return;
    isSettingsPanelOpen = false;
    // Closing begins from the scale reached so far, say 0.5 if the opening was cut off there.
    KillPanelTweens();
    // The callback holds a Ref copy instead of this, so it does not depend on this component and
    // skips a panel already destroyed.
    Ref<GameObject> panel = settingsPanel;
    Tweens::Scale(panel->GetTransform(), 0.0f, kPanelTweenSeconds)
        .SetEase(Ease::InBack)
        .OnComplete(
            [panel]
            {
                if (panel)
                    panel->SetActive(false);
            });
}

void MainMenuManager::SoundButton()
{
    const int sound = PlayerSettings::Read(PlayerSettings::kSoundKey);
    if (sound == PlayerSettings::kOn)
    {
        PlayerSettings::Write(PlayerSettings::kSoundKey, PlayerSettings::kOff);
        ShowSprite(soundButton, soundOffSprite);
        // Sounds already playing are cut here; without an AudioManager the setting is still
        // stored.
        if (AudioManager::Instance)
            AudioManager::Instance->StopAllAudio();
    }
    else if (sound == PlayerSettings::kOff)
    {
        PlayerSettings::Write(PlayerSettings::kSoundKey, PlayerSettings::kOn);
        ShowSprite(soundButton, soundOnSPrite);
    }
}

void MainMenuManager::HapticButton()
{
    const int haptic = PlayerSettings::Read(PlayerSettings::kHapticKey);
    if (haptic == PlayerSettings::kOn)
    {
        PlayerSettings::Write(PlayerSettings::kHapticKey, PlayerSettings::kOff);
        ShowSprite(hapticButton, hapticOffSprite);
    }
    else if (haptic == PlayerSettings::kOff)
    {
        PlayerSettings::Write(PlayerSettings::kHapticKey, PlayerSettings::kOn);
        ShowSprite(hapticButton, hapticOnSprite);
    }
}

void MainMenuManager::ShowSprite(const Ref<Image>& button, const std::string& sprite)
{
    if (button)
        button->SetSprite(sprite);
}

bool MainMenuManager::HasPanel(const char* operation) const
{
    if (settingsPanel)
        return true;
    Log::Error("MainMenuManager on ", GetGameObject().GetName(), ": ", operation, " without a settingsPanel");
    return false;
}

// Needs settingsPanel to be set; both callers check it through HasPanel first.
void MainMenuManager::KillPanelTweens()
{
    Tweens::Kill(settingsPanel->GetTransform());
}

TL_REGISTER(MainMenuManager)
{
    type.Base<Behaviour>()
        .Field("settingsPanel", &MainMenuManager::settingsPanel)
        .Field("isSettingsPanelOpen", &MainMenuManager::isSettingsPanelOpen)
        .Field("soundButton", &MainMenuManager::soundButton)
        .Field("soundOnSPrite", &MainMenuManager::soundOnSPrite)
        .Field("soundOffSprite", &MainMenuManager::soundOffSprite)
        .Field("hapticButton", &MainMenuManager::hapticButton)
        .Field("hapticOnSprite", &MainMenuManager::hapticOnSprite)
        .Field("hapticOffSprite", &MainMenuManager::hapticOffSprite)
        .Operation("SettingsButton", &MainMenuManager::SettingsButton)
        .Operation("CloseButton", &MainMenuManager::CloseButton)
        .Operation("SoundButton", &MainMenuManager::SoundButton)
        .Operation("HapticButton", &MainMenuManager::HapticButton);
}

} // namespace tg
