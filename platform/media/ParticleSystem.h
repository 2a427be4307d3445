#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace tl
{

class MediaSystem;
template <class T>
class TypeBuilder;

/// What a particle system does with its object once it has finished (stopped and every particle
/// gone).
enum class ParticleStopAction
{
    None,    ///< The object stays as it is.
    Disable, ///< The object is deactivated (a pooled or spawned effect goes quiet).
    Destroy, ///< The object is destroyed.
};

/// How Stop treats the particles already out.
enum class ParticleStopBehavior
{
    StopEmitting,         ///< They live out their lifetimes.
    StopEmittingAndClear, ///< They go at once.
};

/// One particle, simulated in world space.
struct Particle
{
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
};

/// An effect that emits particles for a duration (once, or looping), each living a lifetime. It is
/// simulated every frame only while it plays or has particles left; the particles are kept so that
/// the window can draw them and tests can count them.
class ParticleSystem : public Behaviour
{
public:
    /// Starts playing from time 0 (nothing when it already plays), with the particle systems of the
    /// children when `withChildren`.
    void Play(bool withChildren = true);
    /// Stops emitting; see ParticleStopBehavior for the particles already out.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes every particle at once.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);

    /// From Play until it has finished: stopped by Stop, or its duration is over (not looping), and
    /// every particle gone. Stop ends it at once.
    bool IsPlaying() const { return m_Playing; }
    /// True while it emits (from Play until Stop or, not looping, the end of its duration).
    bool IsEmitting() const { return m_Emitting; }
    /// True while it emits or has particles left, here or (with `withChildren`) in its children.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
    const std::vector<Particle>& Particles() const { return m_Particles; }
    /// Seconds since Play, within the current loop.
    float GetTime() const { return m_Time; }

    float GetDuration() const { return m_Duration; }
    /// Seconds of one emission cycle. [Limit: > 0]
    void SetDuration(float seconds);
    bool GetLooping() const { return m_Looping; }
    void SetLooping(bool looping) { m_Looping = looping; }
    ParticleStopAction GetStopAction() const { return m_StopAction; }
    void SetStopAction(ParticleStopAction action) { m_StopAction = action; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    float GetStartLifetime() const { return m_StartLifetime; }
    /// Seconds each new particle lives. [Limit: > 0]
    void SetStartLifetime(float seconds) { m_StartLifetime = seconds > 1e-3f ? seconds : 1e-3f; }
    float GetRateOverTime() const { return m_RateOverTime; }
    /// Particles emitted per second. [Limit: >= 0]
    void SetRateOverTime(float rate) { m_RateOverTime = rate > 0.0f ? rate : 0.0f; }
    /// Units across each particle, for the window.
    float GetStartSize() const { return m_StartSize; }
    const Color& GetStartColor() const { return m_StartColor; }
    int GetBurst() const { return m_Burst; }
    /// Particles emitted at the start of each cycle. [Limit: >= 0]
    void SetBurst(int count) { m_Burst = count > 0 ? count : 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MediaSystem;
    friend void RegisterFields(TypeBuilder<ParticleSystem>& type);

    void Simulate(float dt, float unscaledDt);
    void Spawn(int count);
    void Enlist();
    void Finish();
    RandomSource& Rng();

    float m_Duration = 5.0f; ///< Seconds. [Limit: > 0]
    bool m_Looping = true;
    bool m_PlayOnAwake = true;
    float m_StartLifetime = 5.0f; ///< Seconds a particle lives. [Limit: > 0]
    float m_StartSpeed = 5.0f;    ///< Units per second, outwards.
    float m_StartSize = 1.0f;     ///< Units, for the window.
    Color m_StartColor = Color::White();
    float m_RateOverTime = 10.0f;   ///< Particles per second while emitting. [Limit: >= 0]
    int m_Burst = 0;                ///< Particles emitted at the start of each cycle. [Limit: >= 0]
    int m_MaxParticles = 1000;      ///< [Limit: >= 0]
    float m_ShapeRadius = 1.0f;     ///< Particles start inside a sphere of this radius. [Limit: >= 0]
    float m_GravityModifier = 0.0f; ///< Multiplies gravity (9.81 down).
    bool m_UseUnscaledTime = false;
    ParticleStopAction m_StopAction = ParticleStopAction::None;
    int m_Seed = 0; ///< 0: seeded from the instance.

    std::vector<Particle> m_Particles;
    RandomSource m_Random;
    bool m_RandomSeeded = false;
    bool m_Playing = false;
    bool m_Emitting = false;
    float m_Time = 0.0f;
    float m_EmitDebt = 0.0f;
    int m_Slot = -1;
};

} // namespace tl
