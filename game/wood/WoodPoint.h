#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace tl
{
class BoxCollider;
class ParticleSystem;
class SpriteRenderer;
class Text;
} // namespace tl

namespace tg
{

class AudioManager;
class ChopMachineController;
class HapticManager;
class MountainBase;
class WoodFinder;
class WoodPool;

/// One growable point of a mountain: a tree or log that a saw cuts by staying on it for the
/// mountain's chop time, or an axe by hitting it twice. Cut, it turns into a stump, throws one log
/// and tells its mountain; it grows back only when the mountain regrows it.
class WoodPoint : public tl::Behaviour
{
public:
    static constexpr int kFullHealth = 2;
    static constexpr float kHapticInterval = 0.06f;
    static constexpr float kDepthScale = 0.3f;
    static constexpr float kGrowSeconds = 0.2f;

    int GetID() const { return m_ID; }
    bool IsActive() const { return m_IsActive; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    float GetRotationFactor() const { return m_RotationFactor; }

    /// Sizes and rolls the models, binds the point to its machine and sets it grown.
    void InitialiseWoodPoint(float scaleFactor, float rotationFactor, ChopMachineController* chopMachine,
                             bool canPlayHaptic, int ID);
    void AssignMountianBase(MountainBase& mountainBase);
    void StartChopping();
    /// Stops sawing; the sawing time so far is kept.
    void StopChopping();
    /// One axe hit: health down by one while the point stands; the last hit cuts it.
    void TakeHitFromAxe();
    /// Cuts the point now: stump, a thrown log, the machine back to full speed, the mountain told.
    void OnWoodChopped();
    void ResetWoodScale();
    /// Grows the point back (from zero scale, cuttable at once).
    void ReInitialiseWoodPoint();
    void AnimateWoodAfterUnlocked();

    void OnStart() override;
    void OnUpdate() override;

    float m_WoodChopForce = 0.0f;
    tl::Ref<tl::BoxCollider> m_BoxCollider;
    tl::Ref<tl::GameObject> m_SingleModel;
    tl::Ref<tl::Transform> m_ChoppedDynamicModelPlaceholder;
    tl::Ref<tl::GameObject> m_ChoppedStaticModel;
    tl::Ref<tl::ParticleSystem> m_ChoppedVFX;
    tl::Ref<tl::Text> m_TimerText;
    tl::Ref<tl::GameObject> m_MeterHolder;
    tl::Ref<tl::SpriteRenderer> m_FillImage;
    float m_TimeRequiredToChop = 0.5f;
    int m_Health = kFullHealth;
    bool m_CanPlayHaptic = false;
    bool m_IsActive = false;
    float m_ScaleFactor = 0.3f;
    float m_RotationFactor = 0.0f;
    float m_ResetTime = 0.0f;
    tl::Ref<WoodPool> m_WoodPool;
    tl::Ref<HapticManager> m_HapticManager;
    tl::Ref<AudioManager> m_AudioManager;
    tl::Ref<WoodFinder> m_WoodFinder;
    tl::Ref<ChopMachineController> m_ChopMachine;
    tl::Ref<MountainBase> m_MountainBase;
    int m_ID = 0;
    bool IsWoodAvailable = false;
    float m_Timer = 0.0f;
    float m_RadialFillCounter = 0.0f;
    bool m_IsChopping = false;
    float m_ChopTimer = 0.0f;
    float m_HapticTimer = 0.0f;

private:
    void ThrowWood();
    void SetCollider(bool enabled);
    tl::Vector3 GrownScale() const;
};

} // namespace tg
