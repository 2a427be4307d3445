/*
 * Runs tweens on materials and audio sources and checks the values on the way, at the end and
 * after their target is gone. Each tween starts from the target's current value and writes through
 * to it as the world runs, so the tests read the material or source itself, not the tween. Linear
 * easing is set where a halfway value is checked, because only then is half the time also half the
 * change.
 */
#include "platform/media/MediaTweens.h"

#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace tl
{
namespace
{

// Channels are compared one by one with a small tolerance, as interpolated floats seldom match
// exactly.
void ExpectColor(const Color& actual, const Color& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

TEST(MediaTweensTest, MaterialColoursAlphaAndFloats)
{
    test::TestWorld w;
    Material& sky = Sky::GetMaterial();
    // Must equal the sky's default tint. The tween starts from that value, and the halfway colour
    // below is computed from this one.
    const Color fair(0.5f, 0.5f, 0.5f, 1.0f);
    const Color rainy(0.1f, 0.1f, 0.3f, 1.0f);
    Tweens::Tint(sky, "_Tint", rainy, 1.0f).SetEase(Ease::Linear);
    // A second tween on the same material. Both must run side by side, which works because they
    // drive different properties.
    Tweens::Float(sky, "_Rotation", 40.0f, 1.0f).SetEase(Ease::Linear);
    w.RunFor(0.5);
    ExpectColor(sky.GetColor("_Tint"), Color::Lerp(fair, rainy, 0.5f), "halfway to rain");
    EXPECT_NEAR(sky.GetFloat("_Rotation"), 20.0f, 1e-3f);
    // 1.1 s in all, past the end of both tweens. The colour is then compared exactly, so the last
    // step must write the target value itself.
    w.RunFor(0.6);
    EXPECT_EQ(sky.GetColor("_Tint"), rainy);
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 40.0f);
    EXPECT_EQ(sky.GetColor(), Color::White()) << "a named colour leaves the main one be";

    Material& glass = MediaSystem::Of(w.Get()).CreateMaterial("Glass");
    glass.SetColor(Color(0.2f, 0.6f, 0.9f, 1.0f));
    Tweens::Fade(glass, 0.0f, 0.5f);
    EXPECT_TRUE(Tweens::IsTweening(glass)) << "the material is the target";
    w.RunFor(0.6);
    ExpectColor(glass.GetColor(), Color(0.2f, 0.6f, 0.9f, 0.0f), "alpha alone");
    // The glass is fully transparent at this point. A tint drives alpha along with the other
    // channels, so it ends as plain red.
    Tweens::Tint(glass, Color::Red(), 0.5f);
    w.RunFor(0.6);
    EXPECT_EQ(glass.GetColor(), Color::Red());
}

TEST(MediaTweensTest, TweenOfARenderersOwnMaterialStopsWithTheRenderer)
{
    test::TestWorld w;
    auto& shape = w.Add<MeshRenderer>("Star");
    // GetMaterial makes a copy that belongs to this renderer. The Ref turns false once the copy is
    // destroyed, where a plain reference would dangle.
    Ref<Material> own(shape.GetMaterial());
    bool completed = false;
    Tween tint = Tweens::Tint(*own, Color::Red(), 1.0f).OnComplete([&] { completed = true; });
    w.RunFor(0.3);
    // Destroyed at 0.3 s of a one-second tween. The wait that follows runs past its planned end,
    // so a late completion would be noticed.
    w->Destroy(shape.GetGameObject());
    w.RunFor(1.0);
    EXPECT_FALSE(own) << "the material went with its renderer";
    EXPECT_FALSE(tint.IsActive());
    EXPECT_FALSE(completed) << "killed quietly once its material was gone";
}

TEST(MediaTweensTest, VolumeFadesAndTheSourcePlaysOnAfterwards)
{
    test::TestWorld w;
    auto& chainsaw = w.Add<AudioSource>("Chainsaw");
    chainsaw.SetClip({"ChainsawIdle", 2.0f});
    chainsaw.SetLoop(true);
    chainsaw.Play();
    Tweens::Volume(chainsaw, 0.0f, 0.1f)
        .SetEase(Ease::Linear)
        .OnComplete(
            [&]
            {
                // The tween must not write the volume again after this callback, or the 0.4 set
                // here would be lost.
                chainsaw.SetVolume(0.4f);
                chainsaw.Play();
            });
    w.RunFor(0.05);
    // Halfway from 1 to 0. A single frame is a large part of a 0.1 s fade, hence the wide
    // tolerance.
    EXPECT_NEAR(chainsaw.GetVolume(), 0.5f, 0.1f);
    w.RunFor(0.1);
    EXPECT_FLOAT_EQ(chainsaw.GetVolume(), 0.4f);
    EXPECT_TRUE(chainsaw.IsPlaying());
    // The second play comes from the callback, and its record carries the volume that was set just
    // before it.
    EXPECT_EQ(MediaSystem::Of(w.Get()).Mixer().PlayCount("ChainsawIdle"), 2u);
    EXPECT_FLOAT_EQ(MediaSystem::Of(w.Get()).Mixer().History().back().volume, 0.4f);

    Tweens::Volume(chainsaw, 3.0f, 0.2f);
    w.RunFor(0.3);
    EXPECT_FLOAT_EQ(chainsaw.GetVolume(), 1.0f) << "the source keeps its volume in range";
}

} // namespace
} // namespace tl
