/*
 * Checks the main menu: its sound and haptic buttons, and the settings panel that grows open and
 * shrinks shut. The toggles write to the same preferences that PlayerSettings reads, so the tests
 * compare the stored value, the sprite and the setting as the game sees it. The panel is followed
 * through its scale and its active flag, frame by frame, because it may be hidden only when the
 * closing animation has ended. Each test calls Make itself, which leaves room to store preferences
 * before the menu exists.
 */
#include "game/core/MainMenuManager.h"

#include "game/core/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "tests/game/core/FeedbackWorld.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tg::test
{
namespace
{

using namespace tl;

class MainMenuManagerTest : public ::testing::Test
{
protected:
    void Make()
    {
        World& world = f.W().Get();
        // The batch stays open while the fields are filled in, so the menu has its panel, buttons
        // and sprites by its first step.
        world.BeginBatch();
        panel = &f.W().Create("Settings Panel");
        panel->SetActive(false);
        menu = &f.W().Add<MainMenuManager>("Menu");
        menu->settingsPanel = panel;
        menu->soundButton = &f.W().Add<Image>("Sound Button");
        menu->hapticButton = &f.W().Add<Image>("Haptic Button");
        menu->soundOnSPrite = "sound_on";
        menu->soundOffSprite = "sound_off";
        menu->hapticOnSprite = "haptic_on";
        menu->hapticOffSprite = "haptic_off";
        world.EndBatch();
        f.W().Step();
    }
    float Scale() const { return panel->GetTransform().GetLocalScale().x; }

    FeedbackWorld f;
    GameObject* panel = nullptr;
    MainMenuManager* menu = nullptr;
};

TEST_F(MainMenuManagerTest, TheButtonsShowTheStoredSettingsBeforeTheFirstFrame)
{
    struct Case
    {
        bool store;
        int sound;
        int haptic;
        const char* soundSprite;
        const char* hapticSprite;
    };
    // The case that stores nothing must come first: the preferences live on in the fixture's world
    // through the loop, and only untouched ones show that both settings default to on.
    for (const Case& c :
         {Case{false, 0, 0, "sound_on", "haptic_on"}, Case{true, 0, 1, "sound_off", "haptic_on"},
          Case{true, 1, 0, "sound_on", "haptic_off"}})
    {
        if (c.store)
        {
            f.Prefs().SetInt("Sound", c.sound);
            f.Prefs().SetInt("Haptic", c.haptic);
        }
        Make();
        EXPECT_EQ(menu->soundButton->GetSprite(), c.soundSprite);
        EXPECT_EQ(menu->hapticButton->GetSprite(), c.hapticSprite);
    }
}

TEST_F(MainMenuManagerTest, TheTogglesFlipTheStoredSettingAndTheSprite)
{
    Make();
    menu->HapticButton();
    // The fallback of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(f.Prefs().GetInt("Haptic", -1), 0);
    EXPECT_EQ(menu->hapticButton->GetSprite(), "haptic_off");
    EXPECT_FALSE(PlayerSettings::IsHapticOn());
    menu->HapticButton();
    EXPECT_EQ(f.Prefs().GetInt("Haptic", -1), 1);
    EXPECT_EQ(menu->hapticButton->GetSprite(), "haptic_on");

    menu->SoundButton();
    EXPECT_EQ(f.Prefs().GetInt("Sound", -1), 0);
    EXPECT_EQ(menu->soundButton->GetSprite(), "sound_off");
    menu->SoundButton();
    EXPECT_EQ(f.Prefs().GetInt("Sound", -1), 1);
    EXPECT_EQ(menu->soundButton->GetSprite(), "sound_on");

    // A value the game never writes is left alone by the toggles (and counts as off).
    f.Prefs().SetInt("Sound", 3);
    menu->SoundButton();
    EXPECT_EQ(f.Prefs().GetInt("Sound", -1), 3);
    EXPECT_FALSE(PlayerSettings::IsSoundOn());
}

TEST_F(MainMenuManagerTest, ThePanelOpensWithBackOutAndClosesWithBackInThenHides)
{
    Make();
    menu->SettingsButton();
    EXPECT_TRUE(menu->isSettingsPanelOpen);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    float highest = 0.0f;
    // 18 frames at 60 a second are the 0.3 s of the opening. The highest scale is kept because the
    // overshoot above 1 is over by the last frame.
    for (int frame = 0; frame < 18; ++frame)
    {
        f.W().Step();
        highest = std::max(highest, Scale());
    }
    EXPECT_GT(highest, 1.0f) << "back-out overshoots";
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "open after 0.3 s";

    // A real opening sets the scale to 0 at once, as checked above, so a scale still at 1 shows
    // that this press did nothing.
    menu->SettingsButton();
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "an open panel is not opened again";

    menu->CloseButton();
    EXPECT_FALSE(menu->isSettingsPanelOpen);
    float lowest = 1.0f;
    // One frame short of the 0.3 s, so the panel must still be active; the 18th frame below ends
    // the close and hides it.
    for (int frame = 0; frame < 17; ++frame)
    {
        f.W().Step();
        lowest = std::min(lowest, Scale());
        EXPECT_TRUE(panel->ActiveSelf());
    }
    EXPECT_LT(lowest, 1.0f);
    f.W().Step();
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden when the close ends";
}

TEST_F(MainMenuManagerTest, OpeningWhileAClosesIsUnderWayKeepsThePanelOpen)
{
    Make();
    menu->SettingsButton();
    f.W().RunFor(0.4);
    menu->CloseButton();
    // The close is a third done. The 0.5 s after reopening cover both the 0.2 s it had left and
    // the whole new opening, so a hide left over from it would show.
    f.W().RunFor(0.1);
    menu->SettingsButton();
    f.W().RunFor(0.5);
    EXPECT_TRUE(panel->ActiveSelf()) << "the interrupted close does not hide the reopened panel";
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

} // namespace
} // namespace tg::test
