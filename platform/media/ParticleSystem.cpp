/*
 * Emits particles, moves them and drops them when their lifetime is over. Play and Emit spawn
 * particles and enlist the system in the world's list held by MediaSystem, where m_Slot is its
 * place and a value below 0 means not listed. Simulate ages the particles first, then emits for
 * the elapsed time, and calls Finish once emission is over and none remain. Finish does nothing
 * for an unlisted system, and otherwise takes it off the list and runs the stop action.
 */
#include "platform/media/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/media/MediaSystem.h"

#include <algorithm>
#include <cmath>

namespace tl
{
namespace
{

constexpr float kGravity = 9.81f;

} // namespace

RandomSource& ParticleSystem::Rng()
{
    if (!m_RandomSeeded)
    {
        // Runs on the first draw only, so a change of m_Seed after that has no effect.
        m_Random.SetSeed(m_Seed != 0 ? static_cast<uint64_t>(m_Seed) : GetInstanceID());
        m_RandomSeeded = true;
    }
    return m_Random;
}

void ParticleSystem::Play(bool withChildren)
{
    if (!IsActiveAndEnabled())
    {
        Log::Warning("ParticleSystem on ", GetGameObject().GetName(), ": cannot play while inactive");
    }
    else if (!m_Playing)
    {
        // A one-shot system whose cycle is over still counts as playing while particles remain, so
        // Play restarts it only after Finish or Stop.
        m_Playing = true;
        m_Emitting = true;
        m_Time = 0.0f;
        m_EmitDebt = 0.0f;
        Spawn(m_Burst);
        Enlist();
    }
    // Children are started even when this system could not play. Passing false keeps each child
    // from walking its own children again.
    if (withChildren)
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>())
            if (child != this)
                child->Play(false);
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior)
{
    m_Playing = false;
    m_Emitting = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear)
        m_Particles.clear();
    // Children come before Finish, whose stop action may deactivate or destroy this object.
    if (withChildren)
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>())
            if (child != this)
                child->Stop(false, behavior);
    // Particles still out keep the system listed, and Simulate calls Finish when the last one
    // dies.
    if (m_Particles.empty())
        Finish();
}

void ParticleSystem::Clear(bool withChildren)
{
    m_Particles.clear();
    if (withChildren)
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>())
            if (child != this)
                child->Clear(false);
    if (!m_Emitting)
        Finish();
}

void ParticleSystem::Emit(int count)
{
    if (!IsActiveAndEnabled())
        return;
    // The emission flags stay as they are, so a stopped system is listed just until these
    // particles die, and then its stop action runs.
    Spawn(count);
    Enlist();
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (m_Emitting || !m_Particles.empty())
        return true;
    if (withChildren)
        for (ParticleSystem* child : GetGameObject().GetComponentsInChildren<ParticleSystem>())
            if (child != this && child->IsAlive(false))
                return true;
    return false;
}

void ParticleSystem::SetDuration(float seconds)
{
    // The negated test refuses NaN as well.
    if (!(seconds > 0.0f))
    {
        Log::Error("ParticleSystem on ", GetGameObject().GetName(), ": duration ", seconds,
                   " must be above 0");
        return;
    }
    m_Duration = seconds;
}

void ParticleSystem::Spawn(int count)
{
    const Vector3 origin = GetTransform().GetPosition();
    // With a cap of 1000 and 990 particles out, a request for 25 spawns 10. A negative room or
    // count makes the loop run zero times.
    const int room = std::max(m_MaxParticles, 0) - static_cast<int>(m_Particles.size());
    count = std::min(count, room);
    RandomSource& rng = Rng();
    for (int i = 0; i < count; ++i)
    {
        Vector3 offset = rng.InsideUnitSphere() * std::max(m_ShapeRadius, 0.0f);
        Vector3 direction = offset.Normalized();
        // An offset of zero, as with radius 0, gives no direction to fly in, so a random one is
        // drawn.
        if (direction == Vector3::Zero())
            direction = rng.OnUnitSphere();
        m_Particles.push_back(
            {origin + offset, direction * m_StartSpeed, 0.0f, std::max(m_StartLifetime, 1e-3f)});
    }
}

void ParticleSystem::Simulate(float dt, float unscaledDt)
{
    const float d = m_UseUnscaledTime ? unscaledDt : dt;
    const Vector3 gravity = Vector3::Down() * (kGravity * m_GravityModifier);
    std::erase_if(m_Particles,
                  [&](Particle& p)
                  {
                      p.age += d;
                      // Velocity changes before position, so the particle already moves at its new
                      // speed in this step.
                      p.velocity += gravity * d;
                      p.position += p.velocity * d;
                      return p.age >= p.lifetime;
                  });

    // Emission follows the ageing, so particles born in this step keep age 0 until the next one.
    if (m_Emitting)
    {
        float left = d;
        // One step may cross a cycle's end. With a duration of 1, m_Time at 0.8 and d of 0.5, a
        // looping system runs 0.2 to the end, spawns the next burst, then runs the other 0.3.
        while (left > 0.0f && m_Emitting)
        {
            // Emission runs up to the end of the cycle, then the next cycle (looping) or nothing.
            const float step = std::min(left, m_Duration - m_Time);
            // The debt carries fractions of a particle over to later steps. At 10 per second and a
            // step of 0.25 it reaches 2.5, so 2 spawn and 0.5 stays; the next such step makes 3.0
            // and spawns 3.
            m_EmitDebt += std::max(m_RateOverTime, 0.0f) * step;
            const int n = static_cast<int>(std::floor(m_EmitDebt));
            m_EmitDebt -= static_cast<float>(n);
            Spawn(n);
            m_Time += step;
            left -= step;
            if (m_Time >= m_Duration)
            {
                if (m_Looping)
                {
                    m_Time = 0.0f;
                    Spawn(m_Burst);
                }
                else
                {
                    m_Time = m_Duration;
                    // Ends the loop above, while m_Playing stays set until Finish.
                    m_Emitting = false;
                }
            }
        }
    }

    if (!m_Emitting && m_Particles.empty())
        Finish();
}

// Nothing left to show: a system that was alive leaves the frame's work and its stop action runs.
void ParticleSystem::Finish()
{
    // Without this, Stop on a system that never ran would trigger its stop action.
    if (m_Slot < 0)
        return;
    m_Playing = false;
    MediaSystem::Of(GetGameObject().GetWorld()).ParticleSystems().Remove(m_Slot);
    switch (m_StopAction)
    {
    case ParticleStopAction::None:
        break;
    case ParticleStopAction::Disable:
        GetGameObject().SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        GetGameObject().GetWorld().Destroy(GetGameObject());
        break;
    }
}

void ParticleSystem::Enlist()
{
    auto& systems = MediaSystem::Of(GetGameObject().GetWorld()).ParticleSystems();
    if (IsActiveAndEnabled() && (m_Emitting || !m_Particles.empty()))
        systems.Add(*this, m_Slot);
    else
        systems.Remove(m_Slot);
}

void ParticleSystem::OnEnable()
{
    if (m_PlayOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable()
{
    // Clears the state directly instead of calling Stop, so disabling does not run the stop
    // action.
    m_Playing = false;
    m_Emitting = false;
    m_Particles.clear();
    MediaSystem::Of(GetGameObject().GetWorld()).ParticleSystems().Remove(m_Slot);
}

void RegisterFields(TypeBuilder<ParticleSystem>& type)
{
    // Only settings are registered; the particles, clock, flags and slot are run state.
    type.Base<Behaviour>()
        .Field("m_Duration", &ParticleSystem::m_Duration)
        .Field("m_Looping", &ParticleSystem::m_Looping)
        .Field("m_PlayOnAwake", &ParticleSystem::m_PlayOnAwake)
        .Field("m_StartLifetime", &ParticleSystem::m_StartLifetime)
        .Field("m_StartSpeed", &ParticleSystem::m_StartSpeed)
        .Field("m_StartSize", &ParticleSystem::m_StartSize)
        .Field("m_StartColor", &ParticleSystem::m_StartColor)
        .Field("m_RateOverTime", &ParticleSystem::m_RateOverTime)
        .Field("m_Burst", &ParticleSystem::m_Burst)
        .Field("m_MaxParticles", &ParticleSystem::m_MaxParticles)
        .Field("m_ShapeRadius", &ParticleSystem::m_ShapeRadius)
        .Field("m_GravityModifier", &ParticleSystem::m_GravityModifier)
        .Field("m_UseUnscaledTime", &ParticleSystem::m_UseUnscaledTime)
        .Field("m_StopAction", &ParticleSystem::m_StopAction)
        .Field("m_Seed", &ParticleSystem::m_Seed);
}

TL_REGISTER(ParticleSystem)
{
    RegisterFields(type);
}

[[maybe_unused]] static const bool particleEnums =
    (RegisterEnum<ParticleStopAction>("ParticleStopAction", {{"None", ParticleStopAction::None},
                                                             {"Disable", ParticleStopAction::Disable},
                                                             {"Destroy", ParticleStopAction::Destroy}}),
     true);

} // namespace tl
