#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tl
{
class ParticleSystem;
}

namespace tg
{

/// A thrown axe: flies right spinning, hits the wood points it meets until its damage is spent or
/// it reaches a boundary, then shrinks away and goes back to its pool.
class Axe : public tl::Behaviour
{
public:
    static constexpr const char* kWoodPointTag = "WoodPoint";
    static constexpr const char* kBoundaryTag = "AxeBoundary";
    static constexpr float kSpeedUnit = 100.0f;
    static constexpr float kDyingSeconds = 0.4f;

    /// Launches the axe with `power` hits to deal.
    void InitialiseAxeThrow(int power);

    void OnUpdate() override;
    void OnTriggerEnter(tl::Collider& other) override;

    float m_RotSpeed = 0.0f;              ///< Spin, × 100 degrees per second.
    float m_MoveSpeed = 0.0f;             ///< Flight, × 100 units per second.
    tl::Ref<tl::ParticleSystem> m_HitVFX; ///< Played when the axe dies.
    int m_HealthCount = 0;                ///< Set to 0 at a boundary, not read.
    int m_Damage = 0;                     ///< Hits still to deal.
    bool m_CanMove = false;               ///< Flying.

private:
    void Die();
};

} // namespace tg
