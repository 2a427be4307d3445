/*
 * Loads one scene text that uses the presentation components together, then checks that its data
 * arrived and that the loaded objects work with each other. The scene takes its animator
 * controller from a file in a scratch folder, so that folder has to be filled before the content
 * library is installed on it. After loading, the test drives the objects: it fires a trigger,
 * changes a rope's length and taps a button. It then sees the effect on a small registered
 * component that counts the calls made to it by name.
 */
#include "platform/data/ContentLibrary.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/MeshFilter.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Rope.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/CameraNoise.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{

// The lock of a portal: its animation calls "_Opened" when the unlock clip ends.
class PortalLock : public Behaviour
{
public:
    // Plain counters, so a test can tell a call that came once from one that came twice or not at
    // all.
    int opened = 0;
    int taps = 0;
    void Opened() { ++opened; }
    void Tapped() { ++taps; }
};

// Scene and controller data refer to these operations by the registered names, including the
// underscore. Changing a name here breaks the link to the texts below, not the build.
TL_REGISTER(PortalLock)
{
    type.Base<Behaviour>()
        .Operation("_Opened", &PortalLock::Opened)
        .Operation("_Tapped", &PortalLock::Tapped);
}

namespace
{

// Closed moves to Open when the Unlock trigger is set. The event sits at 0.5, exactly at the end
// of the 0.5 s clip, so an animator that skipped events on the last moment of a clip would never
// call "_Opened".
constexpr const char* kController = R"({
  "type": "AnimatorController",
  "fields": {
    "name": "Lock",
    "parameters": [{"name": "Unlock", "type": "Trigger"}],
    "clips": [{"name": "Closed", "length": 1, "loop": true},
              {"name": "Opening", "length": 0.5, "events": [{"time": 0.5, "function": "_Opened"}]}],
    "layers": [{"name": "Base", "states": [{"name": "Closed", "clip": "Closed"}, {"name": "Open", "clip": "Opening"}],
                "transitions": [{"from": "Closed", "to": "Open",
                                 "conditions": [{"parameter": "Unlock", "mode": "If"}]}]}]
  }
})";

// "@id" refers to another object in this text, and "@lock:PortalLock" names one component on it.
// The bar points to its own child "fill", which is described after it, so references can only be
// resolved once the objects exist. "asset:animators/Lock" stands for the controller file, without
// its extension. Several values are out of range or left out on purpose, and the checks below
// depend on that.
constexpr const char* kScene = R"({
  "objects": [
    {"id": "materials", "name": "Materials", "components": [{"type": "MaterialSet", "fields": {"m_Materials": [
      {"name": "Wood", "color": "#996633", "floats": [{"name": "_Glossiness", "value": 0.2}]},
      {"name": "Sky", "colors": [{"name": "_Tint", "value": [0.4, 0.5, 0.6, 1]}]}]}}]},
    {"id": "lock", "name": "Lock", "components": [
      {"type": "Animator", "fields": {"m_Controller": "asset:animators/Lock"}},
      {"type": "PortalLock"},
      {"type": "AudioSource", "fields": {"m_Clip": {"name": "Unlock", "length": 0.7}, "m_Volume": 0.4,
                                          "m_Clips": [{"name": "Click", "length": 0.1}]}},
      {"type": "ParticleSystem", "fields": {"m_Looping": false, "m_Duration": 0.5, "m_StartLifetime": 0.2,
                                             "m_StopAction": "Disable", "m_PlayOnAwake": false}},
      {"type": "MeshFilter", "fields": {"m_Shape": "Capsule"}},
      {"type": "MeshRenderer", "fields": {"m_Material": "Wood"}}]},
    {"id": "rope", "name": "Rope", "transform": {"position": [0, 30, 0]}, "components": [
      {"type": "Rope", "fields": {"m_RestLength": 4, "m_End": "@lock"}},
      {"type": "RopeCursor", "fields": {"m_MaxLength": 6}}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "bar", "name": "Bar", "components": [
        {"type": "UiRect", "fields": {"m_SizeDelta": [400, 40], "m_AnchoredPosition": [0, -300]}},
        {"type": "Slider", "fields": {"m_MaxValue": 10, "m_Value": 14, "m_FillRect": "@fill"}}],
       "children": [{"id": "fill", "name": "Fill", "components": [{"type": "UiRect"},
                                                                  {"type": "Image", "fields": {"m_Color": "#33CC33"}}]}]},
      {"id": "tap", "name": "TapButton", "components": [
        {"type": "Image", "fields": {"m_Sprite": "button_green", "m_Type": "Filled", "m_FillAmount": 0.5}},
        {"type": "Button", "fields": {"m_OnClick": [{"target": "@lock:PortalLock", "operation": "_Tapped"}]}}],
       "children": [{"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"m_Text": "TAP"}}]}]}]},
    {"id": "player", "name": "Player", "transform": {"position": [3, 0, 4]}},
    {"id": "vcam", "name": "DefaultCamera", "components": [
      {"type": "VirtualCamera", "fields": {"m_Follow": "@player", "m_LookAt": "@player", "m_FollowOffset": [0, 10, -8]}},
      {"type": "CameraNoise", "fields": {"m_AmplitudeGain": 0, "m_FrequencyGain": 0}}]},
    {"id": "main", "name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"m_FieldOfView": 50}},
      {"type": "CameraBrain", "fields": {"m_DefaultBlend": {"style": "Linear", "time": 1},
                                          "m_CustomBlends": [{"from": "*", "to": "PortalCamera", "blend": {"style": "Cut"}}]}}]}
  ]
})";

TEST(MediaDataTest, EveryPresentationComponentLoadsFromAScene)
{
    test::ScratchFolder folder;
    // The list of scenes is empty because the scene is handed over as text further down.
    test::WriteFileBytes(folder / "build.json", R"({"scenes": []})");
    std::filesystem::create_directories(folder / "animators");
    // The folder and file name must match the "asset:animators/Lock" reference in the scene.
    test::WriteFileBytes(folder / "animators/Lock.json", kController);

    test::TestWorld w;
    DataErrors errors;
    ContentLibrary& content = ContentLibrary::Install(w.Get(), folder.Path(), errors);
    SceneLoadResult loaded = content.LoadSceneText(kScene, "scenes/Portal.json");
    // Stops here with the loader's messages, since the lines below dereference objects and
    // components that would be missing after a failed load.
    ASSERT_TRUE(loaded.Ok()) << ToString(loaded.errors);
    w.Step();

    GameObject& lock = *w->Find("Lock");
    auto& animator = *lock.GetComponent<Animator>();
    ASSERT_NE(animator.GetController(), nullptr);
    EXPECT_EQ(animator.GetController()->name, "Lock");
    EXPECT_EQ(animator.GetCurrentStateName(), "Closed");
    animator.SetTrigger("Unlock");
    // 0.6 s takes the Opening clip past its event at 0.5 s. The count of exactly 1 also shows that
    // the event does not fire again on later frames.
    w.RunFor(0.6);
    EXPECT_EQ(lock.GetComponent<PortalLock>()->opened, 1) << "the asset's event calls the operation by name";

    auto& audio = *lock.GetComponent<AudioSource>();
    EXPECT_EQ(audio.GetClip(), (AudioClip{"Unlock", 0.7f}));
    EXPECT_FLOAT_EQ(audio.GetVolume(), 0.4f);
    EXPECT_NE(audio.FindClip("Click"), nullptr);

    auto& particles = *lock.GetComponent<ParticleSystem>();
    EXPECT_EQ(particles.GetStopAction(), ParticleStopAction::Disable);
    // Frames have been running since the load, so this shows that play-on-awake was really read as
    // false.
    EXPECT_FALSE(particles.IsPlaying());

    // Primitive meshes are shared, so comparing the pointers is enough to identify the shape.
    EXPECT_EQ(lock.GetComponent<MeshFilter>()->GetMesh(), Mesh::Primitive(PrimitiveShape::Capsule));
    auto& renderer = *lock.GetComponent<MeshRenderer>();
    // The hex digits are bytes divided by 255: 0x99 is 153 / 255 = 0.6, 0x66 is 0.4 and 0x33 is
    // 0.2. The text gives no alpha, and it comes out as 1.
    EXPECT_EQ(renderer.GetDrawnColor(), Color(0.6f, 0.4f, 0.2f, 1.0f));
    EXPECT_FLOAT_EQ(renderer.GetDrawnFloat("_Glossiness"), 0.2f);
    EXPECT_EQ(renderer.GetSharedMaterial(), MediaSystem::Of(w.Get()).FindMaterial("Wood"));
    // An entry called "Sky" in the material set reaches the material that the sky itself uses.
    EXPECT_EQ(Sky::GetMaterial().GetColor("_Tint"), Color(0.4f, 0.5f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(Sky::GetMaterial().GetFloat("_Rotation"), 0.0f)
        << "what the set leaves out keeps its default";

    auto& cursor = *w->Find("Rope")->GetComponent<RopeCursor>();
    // 9 is more than the cursor's m_MaxLength of 6, so the rope stops at 6 instead of refusing the
    // change.
    cursor.ChangeLength(9.0f);
    EXPECT_FLOAT_EQ(cursor.GetRope()->GetRestLength(), 6.0f);
    // "@lock" names an object, but this field holds a transform, so the reference resolves to the
    // object's transform.
    EXPECT_EQ(cursor.GetRope()->GetEnd(), &lock.GetTransform());

    auto& slider = *w->Find("Bar")->GetComponent<Slider>();
    // The file asks for 14 with a maximum of 10.
    EXPECT_FLOAT_EQ(slider.GetValue(), 10.0f) << "the value in the file is brought into range";
    EXPECT_EQ(slider.GetFillRect(), w->Find("Fill")->GetComponent<UiRect>());
    GameObject& tap = *w->Find("TapButton");
    EXPECT_EQ(tap.GetComponentInChildren<Text>()->GetText(), "TAP");
    EXPECT_FLOAT_EQ(tap.GetComponent<Image>()->GetFillAmount(), 0.5f);
    // Press and release each get a frame of their own, at the same point, so the button sees a
    // complete tap. The button has no position in the scene text and sits in the middle of the
    // 1080 by 1920 screen, clear of the slider bar placed 300 away.
    w.TouchDown({540, 960});
    w.Step();
    w.TouchUp({540, 960});
    w.Step();
    EXPECT_EQ(lock.GetComponent<PortalLock>()->taps, 1)
        << "the button in the middle of the screen was tapped";

    auto& brain = *w->Find("Main Camera")->GetComponent<CameraBrain>();
    EXPECT_EQ(brain.GetActiveVirtualCamera(), w->Find("DefaultCamera")->GetComponent<VirtualCamera>());
    // "*" matches any camera to blend from. The lookup works on names alone: the scene has no
    // camera called PortalCamera.
    EXPECT_EQ(brain.BlendFor("DefaultCamera", "PortalCamera").style, CameraBlendStyle::Cut);
    EXPECT_EQ(brain.GetDefaultBlend().style, CameraBlendStyle::Linear);
    const Vector3 at = w->Find("Main Camera")->GetTransform().GetPosition();
    // The player at (3, 0, 4) plus the follow offset (0, 10, -8) gives (3, 10, -4). The noise
    // gains are 0 in the scene, so no shake moves the camera off that point.
    EXPECT_NEAR(at.y, 10.0f, 1e-4f);
    EXPECT_NEAR(at.z, -4.0f, 1e-4f);
}

} // namespace
} // namespace tl
