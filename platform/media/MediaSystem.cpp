/*
 * Holds a world's screen size, shared materials, sky and lists of components with per-frame work,
 * and steps those components from the frame hooks. Of finds the system in its world or adds it,
 * and the static Screen and Sky calls go through it with the current world. GetMaterial and GetSky
 * create what they cannot find, so they can return a reference.
 */
#include "platform/media/MediaSystem.h"

#include "platform/core/Log.h"
#include "platform/media/Animator.h"
#include "platform/media/Camera.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Rope.h"

namespace tl
{

MediaSystem& MediaSystem::Of(World& world)
{
    if (auto* system = world.GetSystem<MediaSystem>())
        return *system;
    return world.AddSystem<MediaSystem>(world);
}

void MediaSystem::SetScreenSize(int width, int height)
{
    if (width < 1 || height < 1)
    {
        Log::Error("SetScreenSize: ", width, " x ", height, " is not a screen");
        return;
    }
    // An unchanged size leaves the version alone, so a new version means a real change of size.
    if (width == m_ScreenWidth && height == m_ScreenHeight)
        return;
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    ++m_ScreenVersion;
}

Material& MediaSystem::CreateMaterial(std::string_view name, std::string_view shader)
{
    auto it = m_Materials.find(name);
    if (it != m_Materials.end())
    {
        Log::Warning("CreateMaterial: a material called '", name, "' exists already; it is kept");
        return *it->second;
    }
    auto material = std::make_unique<Material>(std::string(name), std::string(shader));
    // Taken before the pointer moves into the map; the material itself stays put on the heap, so
    // the reference holds.
    Material& ref = *material;
    m_Materials.emplace(std::string(name), std::move(material));
    return ref;
}

Material* MediaSystem::FindMaterial(std::string_view name) const
{
    auto it = m_Materials.find(name);
    return it == m_Materials.end() ? nullptr : it->second.get();
}

Material& MediaSystem::GetMaterial(std::string_view name)
{
    if (Material* material = FindMaterial(name))
        return *material;
    return CreateMaterial(name);
}

Material& MediaSystem::DefineMaterial(const MaterialDefinition& definition)
{
    // "Sky" goes through GetSky, so the definition lands on the material now used as the sky,
    // whatever its name.
    Material& material = definition.name == "Sky" ? GetSky() : GetMaterial(definition.name);
    material.Apply(definition);
    return material;
}

Material& MediaSystem::GetSky()
{
    if (Material* sky = m_Sky.Get())
        return *sky;
    // With no live sky set, a library material already called "Sky" is taken with its values
    // untouched; the defaults are for a new one.
    Material* sky = FindMaterial("Sky");
    if (sky == nullptr)
    {
        sky = &CreateMaterial("Sky", "Skybox");
        sky->SetColor("_Tint", Color(0.5f, 0.5f, 0.5f, 1.0f));
        sky->SetFloat("_Exposure", 1.0f);
        sky->SetFloat("_Rotation", 0.0f);
    }
    m_Sky = sky;
    return *sky;
}

void MediaSystem::SetSky(Material& material)
{
    m_Sky = &material;
}

void MediaSystem::Animate(float dt, float unscaledDt)
{
    m_Animators.ForEach([&](Animator& animator) { animator.Step(dt, unscaledDt); });
    m_ParticleSystems.ForEach([&](ParticleSystem& system) { system.Simulate(dt, unscaledDt); });
    // The mixer gets unscaled time alone, so it keeps its pace when game time is slowed.
    m_Mixer.Advance(unscaledDt);
}

void MediaSystem::LateUpdate()
{
    if (!m_Shown)
        return;
    // This hook is given no time step, so it reads the clock's.
    const float dt = m_World.GetClock().DeltaTime();
    m_Ropes.ForEach([dt](Rope& rope) { rope.Simulate(dt); });
}

int Screen::Width()
{
    return MediaSystem::Of(World::Current()).ScreenWidth();
}

int Screen::Height()
{
    return MediaSystem::Of(World::Current()).ScreenHeight();
}

void Screen::SetSize(int width, int height)
{
    MediaSystem::Of(World::Current()).SetScreenSize(width, height);
}

Material& Sky::GetMaterial()
{
    return MediaSystem::Of(World::Current()).GetSky();
}

void Sky::SetMaterial(Material& material)
{
    MediaSystem::Of(World::Current()).SetSky(material);
}

} // namespace tl
