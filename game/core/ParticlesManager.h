#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/data/ConfigTable.h"
#include "platform/data/Reflection.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace tl
{
class ParticleSystem;
}

namespace tg
{

/// The particle effects the game spawns by kind.
enum class Particles : int32_t
{
    COIN_PICKUP = 0,
    CONFETTI = 1,
};

/// Spawns particle effects by kind: a copy of the kind's template, played where asked. A copy is
/// destroyed once its effect (its children's included) has ended.
class ParticlesManager : public tl::Behaviour
{
public:
    /// The template of one kind of effect.
    struct Config
    {
        Particles ParticleName = Particles::COIN_PICKUP; ///< The kind this template plays.
        tl::Ref<tl::ParticleSystem> ParticlesVFX; ///< Usually a template's system: "template:Confetti".
        tl::Vector3 Offset;                       ///< Added to the spawn position.
    };

    inline static tl::Ref<ParticlesManager> Instance;

    /// Plays a new copy of `particle`'s template at `position` + its offset, with no rotation.
    /// Returns the copy's system; null (and an error) when the kind has no config with a template.
    tl::ParticleSystem* SpawnParticle(Particles particle, const tl::Vector3& position);

    void OnCreate() override;
    void OnStart() override;

private:
    TL_REFLECTED(ParticlesManager);

    std::vector<Config> m_Configs; ///< Designer data: one per kind.
    tl::ConfigTable<Particles, Config> m_ParticlesToConfigDict;

    void BuildMap();
};

} // namespace tg
