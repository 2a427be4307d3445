#include "game/core/ParticlesManager.h"

#include "game/core/SceneInstance.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"
#include "platform/math/Quaternion.h"
#include "platform/media/ParticleSystem.h"

namespace tg
{

using namespace tl;

std::string_view ParticlesName(Particles particle)
{
    switch (particle)
    {
    case Particles::COIN_PICKUP:
        return "COIN_PICKUP";
    case Particles::CONFETTI:
        return "CONFETTI";
    }
    return {};
}

void ParticlesManager::OnCreate()
{
    RegisterFirstInstance(Instance, *this);
}

void ParticlesManager::OnStart()
{
    BuildMap();
}

// Before the first frame, or at the first spawn if another component asks earlier.
void ParticlesManager::BuildMap()
{
    if (m_MapBuilt)
        return;
    m_MapBuilt = true;
    for (const Config& config : m_Configs)
    {
        if (!m_ParticlesToConfigDict.emplace(config.ParticleName, config).second)
            Log::Error("ParticlesManager on ", GetGameObject().GetName(), ": m_Configs has two configs for ",
                       ParticlesName(config.ParticleName), "; the first is used");
    }
}

namespace
{
Routine DestroyWhenDone(Ref<ParticleSystem> copy)
{
    // g++ 12 destroys a capturing lambda made inside a co_await expression twice; a named one is safe.
    const auto ended = [copy] { return !copy || !copy->IsAlive(true); };
    co_await WaitUntil(ended);
    if (copy)
        Destroy(copy->GetGameObject());
}
} // namespace

ParticleSystem* ParticlesManager::SpawnParticle(Particles particle, const Vector3& position)
{
    BuildMap();
    auto it = m_ParticlesToConfigDict.find(particle);
    if (it == m_ParticlesToConfigDict.end() || !it->second.ParticlesVFX)
    {
        Log::Error("ParticlesManager on ", GetGameObject().GetName(), ": SpawnParticle for ",
                   ParticlesName(particle), ", which has no config with a ParticlesVFX in m_Configs");
        return nullptr;
    }
    const Config& config = it->second;
    ParticleSystem& copy = Instantiate(*config.ParticlesVFX, position, Quaternion::Identity());
    Transform& placed = copy.GetGameObject().GetTransform();
    placed.SetPosition(placed.GetPosition() + config.Offset);
    copy.Play();

    // Copies would otherwise pile up for as long as the scene lives. The clean-up belongs to the copy,
    // so that it runs whatever becomes of the manager.
    if (copy.IsActiveAndEnabled())
        copy.StartRoutine(DestroyWhenDone(Ref<ParticleSystem>(copy)));
    else
        copy.SetStopAction(ParticleStopAction::Destroy);
    return &copy;
}

namespace
{
[[maybe_unused]] const EnumInfo& g_ParticlesEnum = RegisterEnum<Particles>(
    "Particles", {{"COIN_PICKUP", Particles::COIN_PICKUP}, {"CONFETTI", Particles::CONFETTI}});
} // namespace

TL_REGISTER(ParticlesManager)
{
    RecordBuilder<ParticlesManager::Config>()
        .Field("ParticleName", &ParticlesManager::Config::ParticleName)
        .Field("ParticlesVFX", &ParticlesManager::Config::ParticlesVFX)
        .Field("Offset", &ParticlesManager::Config::Offset);
    type.Base<Behaviour>().Field("m_Configs", &ParticlesManager::m_Configs);
}

} // namespace tg
