#pragma once

#include "platform/core/World.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/Material.h"
#include "platform/media/WorkList.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tl
{

class Animator;
class Camera;
class ParticleSystem;
class Rope;

/// The presentation service of a world: the screen, the audio mixer, the material library with the
/// sky material, and the components with per-frame work (playing animators and particle systems,
/// ropes). Found or made on first use with MediaSystem::Of; it keeps everything the window draws.
class MediaSystem : public WorldSystem
{
public:
    explicit MediaSystem(World& world) : m_World(world) {}

    /// The media system of `world`, added on first use.
    static MediaSystem& Of(World& world);

    World& GetWorld() const { return m_World; }

    // Screen, in pixels.
    int ScreenWidth() const { return m_ScreenWidth; }
    int ScreenHeight() const { return m_ScreenHeight; }
    /// Sets the screen size; sizes below 1 are refused with an error. [Default: 1080 x 1920]
    void SetScreenSize(int width, int height);
    /// Changes whenever the screen size changes.
    uint64_t ScreenVersion() const { return m_ScreenVersion; }

    AudioMixer& Mixer() { return m_Mixer; }

    /// Whether anything shows this world (a window does, once open). Work that only the eye needs,
    /// stepping the ropes' chains, is left undone while nothing shows it: a headless run skips it.
    bool IsShown() const { return m_Shown; }
    void SetShown(bool shown) { m_Shown = shown; }

    // Material library: shared materials by name, alive as long as the world.
    /// A new shared material; the existing one (with a warning) when the name is taken.
    Material& CreateMaterial(std::string_view name, std::string_view shader = "Standard");
    /// The shared material called `name`, or null.
    Material* FindMaterial(std::string_view name) const;
    /// The shared material called `name`, made plain white on first use.
    Material& GetMaterial(std::string_view name);
    /// Gives the shared material of the definition's name (made when missing) the definition's values.
    Material& DefineMaterial(const MaterialDefinition& definition);
    /// The sky material: "Sky" of the library, made on first use with a grey "_Tint", "_Exposure" 1
    /// and "_Rotation" 0 (degrees about the vertical axis).
    Material& GetSky();
    /// Makes `material` the sky; it should live in the library (a renderer's copy dies with it).
    void SetSky(Material& material);

    // Components with per-frame work (they join and leave themselves).
    WorkList<Animator>& Animators() { return m_Animators; }
    WorkList<ParticleSystem>& ParticleSystems() { return m_ParticleSystems; }
    WorkList<Rope>& Ropes() { return m_Ropes; }
    /// Enabled cameras, in the order they were enabled.
    WorkList<Camera>& Cameras() { return m_Cameras; }

    // Frame hooks: animators, particles and audio after the sequences; ropes after late updates
    // (while shown).
    void Animate(float dt, float unscaledDt) override;
    void LateUpdate() override;

private:
    World& m_World;
    int m_ScreenWidth = 1080;
    int m_ScreenHeight = 1920;
    uint64_t m_ScreenVersion = 0;
    bool m_Shown = false;
    AudioMixer m_Mixer;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> m_Materials;
    Ref<Material> m_Sky;
    WorkList<Animator> m_Animators;
    WorkList<ParticleSystem> m_ParticleSystems;
    WorkList<Rope> m_Ropes;
    WorkList<Camera> m_Cameras;
};

/// The screen of the current world, for game code: `Screen::Width()`.
struct Screen
{
    static int Width();
    static int Height();
    /// Sets the size in pixels (the window does, and tests that need another shape).
    static void SetSize(int width, int height);
};

/// The sky of the current world, for game code: `Sky::GetMaterial().SetFloat("_Rotation", a)`.
struct Sky
{
    static Material& GetMaterial();
    static void SetMaterial(Material& material);
};

} // namespace tl
