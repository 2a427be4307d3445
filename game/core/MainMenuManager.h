#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

#include <string>

namespace tl
{
class GameObject;
class Image;
} // namespace tl

namespace tg
{

/// The settings panel: opens and closes with a scale tween, and switches sound and haptics on and
/// off in the preferences store ("Sound", "Haptic"), showing each switch's sprite. Its operations are
/// bound to the panel's buttons.
class MainMenuManager : public tl::Behaviour
{
public:
    /// Seconds the panel takes to open or close.
    static constexpr float kPanelTweenSeconds = 0.3f;

    /// Opens the panel unless it is open: from scale zero to one with back-out easing.
    void SettingsButton();
    /// Closes the panel if it is open: to scale zero with back-in easing, then hides it.
    void CloseButton();
    /// Turns sound off (stopping every sound) when it is on, on when it is off.
    void SoundButton();
    /// Turns haptics off when they are on, on when they are off.
    void HapticButton();

    void OnStart() override;

    tl::Ref<tl::GameObject> settingsPanel; ///< The settings panel, opened and closed by scale.
    bool isSettingsPanelOpen = false;      ///< The panel is open or opening.
    tl::Ref<tl::Image> soundButton;        ///< Shows the sound setting.
    std::string soundOnSPrite;             ///< Sprite name of the sound button with sound on.
    std::string soundOffSprite;            ///< Sprite name of the sound button with sound off.
    tl::Ref<tl::Image> hapticButton;       ///< Shows the haptics setting.
    std::string hapticOnSprite;            ///< Sprite name of the haptics button with haptics on.
    std::string hapticOffSprite;           ///< Sprite name of the haptics button with haptics off.

private:
    /// False (and an error naming the operation) when settingsPanel is not set.
    bool HasPanel(const char* operation) const;
    void ShowSprite(const tl::Ref<tl::Image>& button, const std::string& sprite);
    /// Ends a panel tween still under way, so that an open never meets a late close's hide.
    void KillPanelTweens();
};

} // namespace tg
