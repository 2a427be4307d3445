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
    if (!m_ParticlesToConfigDict.Built())
        m_ParticlesToConfigDict.Build(m_Configs, &Config::ParticleName, *this, "m_Configs");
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
    const Config* found = m_ParticlesToConfigDict.Find(particle);
    if (found == nullptr || !found->ParticlesVFX)
    {
        Log::Error("ParticlesManager on ", GetGameObject().GetName(), ": SpawnParticle for ",
                   EnumName(particle), ", which has no config with a ParticlesVFX in m_Configs");
        return nullptr;
    }
    const Config& config = *found;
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


TL_REGISTER(ParticlesManager)
{
    type.Enum<Particles>("Particles",
                         {{"COIN_PICKUP", Particles::COIN_PICKUP}, {"CONFETTI", Particles::CONFETTI}});
    type.Record<ParticlesManager::Config>()
        .Field("ParticleName", &ParticlesManager::Config::ParticleName)
        .Field("ParticlesVFX", &ParticlesManager::Config::ParticlesVFX)
        .Field("Offset", &ParticlesManager::Config::Offset);
    type.Base<Behaviour>().Field("m_Configs", &ParticlesManager::m_Configs);
}

} // namespace tg
