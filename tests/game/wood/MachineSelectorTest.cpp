/*
 * Checks how a player stepping on a button becomes the selector's one current choice, passed on to
 * a machine that merely logs what it receives. SetUp wires three buttons and runs one frame, so
 * the default choice is already logged when a test body starts. The tests call the trigger handler
 * directly instead of moving bodies through physics, then compare the log with what the buttons
 * show.
 */
#include "game/wood/MachineSelector.h"

#include "game/wood/IMachine.h"
#include "game/wood/MachineButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Reflection.h"
#include "platform/media/Material.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "tests/game/TestGameWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace tg::test
{

/// A machine that records the categories it is given, in order.
class RecordingMachine : public IMachine
{
public:
    // Repeats are kept, so choosing the same category twice leaves two entries.
    void SelectButton(ButtonCategory category) override { chosen.push_back(category); }
    std::vector<ButtonCategory> chosen;
};

TL_REGISTER(RecordingMachine)
{
    // Names the base in the reflection data, so the type is known there as an IMachine.
    type.Base<IMachine>();
}

namespace
{

using namespace tl;
using Category = MachineButton::ButtonCategory;

const Color kActive{0.2f, 0.9f, 0.3f, 1.0f};
const Color kInactive{0.5f, 0.5f, 0.5f, 1.0f};

class MachineSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        machine = &world.Add<RecordingMachine>("Convertor");
        selector = &world.Add<MachineSelector>("Selector");
        selector->m_Machine = machine;
        // The order fixes the indexes used below: button 0 is A, 1 is B and 2 is C.
        for (Category category : {Category::A, Category::B, Category::C})
            selector->m_AllButtonsAttached.push_back(&AddButton(category));
        // The first frame makes the default choice. The machine and the buttons must be attached
        // before it, and every test then starts with one logged A.
        world.Step();
    }
    MachineButton& AddButton(Category category)
    {
        GameObject& object = world.Create("Button");
        // A child of the button, so the tween can move the top in local space while the trigger
        // object stays put.
        GameObject& top = world.Create("Top", &object);
        MachineButton& button = object.AddComponent<MachineButton>();
        button.m_ButtonCategory = category;
        button.m_TweenModel = &top.GetTransform();
        ParticleSystem& vfx = world.Create("VFX", &object).AddComponent<ParticleSystem>();
        // Without this stop, a playing effect would not prove that the selector started it.
        vfx.Stop(); // it played on creation
        button.m_VFX = &vfx;
        button.m_Renderer = &top.AddComponent<MeshRenderer>();
        button.m_ActiveColor = kActive;
        button.m_InactiveColor = kInactive;
        // The selected top rests lower than the others, at 0.05 against 0.25, as if pressed in.
        button.m_ActiveTweenYPos = 0.05f;
        button.m_InactiveTweenYPos = 0.25f;
        return button;
    }
    MachineButton& Button(int i) { return *selector->m_AllButtonsAttached[static_cast<size_t>(i)]; }
    /// Which buttons show the selected state: flag, colour, and top height once the tweens end.
    std::vector<bool> Shown()
    {
        // The margin of 0.05 s takes the clock past the tween's end, so the heights can be
        // compared with their final values.
        world.RunFor(MachineButton::kTweenSeconds + 0.05);
        std::vector<bool> shown;
        for (int i = 0; i < 3; ++i)
        {
            MachineButton& b = Button(i);
            const bool active = b.IsButtonActive();
            // These expectations do not end the test, and the index in the message tells which
            // button disagrees with its flag.
            EXPECT_EQ(b.m_Renderer->GetMaterial().GetColor(), active ? kActive : kInactive) << i;
            EXPECT_FLOAT_EQ(b.m_TweenModel->GetLocalPosition().y, active ? 0.05f : 0.25f) << i;
            shown.push_back(active);
        }
        return shown;
    }
    /// An object tagged `tag` with a collider, entering button `i`'s trigger.
    void Enter(int i, const char* tag)
    {
        // A new object for each entry, so an earlier walker's tag or collider has no effect on
        // this one.
        GameObject& walker = world.Create("Walker");
        walker.SetTag(tag);
        Button(i).OnTriggerEnter(walker.AddComponent<BoxCollider>());
    }

    TestGameWorld world;
    RecordingMachine* machine = nullptr;
    MachineSelector* selector = nullptr;
};

TEST_F(MachineSelectorTest, TheFirstButtonIsTheChoiceBeforeAnyIsPressed)
{
    // Checked before Shown runs the clock on, so this is the effect's state right after the first
    // frame.
    EXPECT_TRUE(Button(0).m_VFX->IsPlaying());
    EXPECT_FALSE(Button(1).m_VFX->IsPlaying());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(machine->chosen, (std::vector<Category>{Category::A}));
}

TEST_F(MachineSelectorTest, ThePlayerSteppingOnAButtonSelectsItAndOthersDoNothing)
{
    Enter(2, "Untagged");
    // Still just the default A: an object without the player's tag adds nothing.
    EXPECT_EQ(machine->chosen.size(), 1u);

    Enter(2, "Player");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(machine->chosen.back(), Category::C);

    // Stopped by hand so that the effect playing again can only come from the second entry.
    Button(2).m_VFX->Stop();
    Enter(2, "Player"); // already selected: replayed
    EXPECT_EQ(machine->chosen, (std::vector<Category>{Category::A, Category::C, Category::C}));
    EXPECT_TRUE(Button(2).m_VFX->IsPlaying()) << "replayed";
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(MachineSelectorTest, ADisabledSelectorHearsNoButton)
{
    selector->SetEnabled(false);
    Enter(1, "Player");
    // The press is dropped, not queued: after enabling, the selector needs a new entry to choose
    // B.
    EXPECT_EQ(machine->chosen, (std::vector<Category>{Category::A}));
    selector->SetEnabled(true);
    Enter(1, "Player");
    EXPECT_EQ(machine->chosen.back(), Category::B);
}

} // namespace
} // namespace tg::test
