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

    float m_WoodChopForce = 0.0f;           ///< Impulse given to the thrown log.
    tl::Ref<tl::BoxCollider> m_BoxCollider; ///< The point's collider; off while chopped.
    tl::Ref<tl::GameObject> m_SingleModel;  ///< The grown log or tree.
    tl::Ref<tl::Transform>
        m_ChoppedDynamicModelPlaceholder;         ///< Where the thrown log starts, placed and turned.
    tl::Ref<tl::GameObject> m_ChoppedStaticModel; ///< The stump shown while chopped.
    tl::Ref<tl::ParticleSystem> m_ChoppedVFX;     ///< Chips played at the chop.
    tl::Ref<tl::Text> m_TimerText;                ///< Regrowth countdown label; not shown by the live flow.
    tl::Ref<tl::GameObject> m_MeterHolder;        ///< Holds the countdown; hidden at regrowth.
    tl::Ref<tl::SpriteRenderer> m_FillImage;      ///< Declared, not used.
    float m_TimeRequiredToChop = 0.5f; ///< Seconds; declared, not used (the mountain's chop time governs).
    int m_Health = kFullHealth;        ///< Axe hits still taken before the cut.
    bool m_CanPlayHaptic = false;      ///< Pulse while sawn; copied from the mountain.
    bool m_IsActive = false;           ///< Grown: from creation or regrowth until the cut.
    float m_ScaleFactor = 0.3f;        ///< Size factor of the models.
    float m_RotationFactor = 0.0f;     ///< Degrees of roll of the models.
    float m_ResetTime = 0.0f;          ///< Seconds; the per-point reset time, not read by the rain.
    tl::Ref<WoodPool> m_WoodPool;      ///< The mountain's pool of logs.
    tl::Ref<HapticManager> m_HapticManager;       ///< Taken before the first frame.
    tl::Ref<AudioManager> m_AudioManager;         ///< Taken before the first frame.
    tl::Ref<WoodFinder> m_WoodFinder;             ///< Where thrown logs are registered: the machine's finder.
    tl::Ref<ChopMachineController> m_ChopMachine; ///< The mountain's machine, told at the cut.
    tl::Ref<MountainBase> m_MountainBase;         ///< The point's mountain.
    int m_ID = 0;                                 ///< Index of the point's placeholder.
    bool IsWoodAvailable = false;                 ///< The point can be cut.
    float m_Timer = 0.0f;                         ///< Countdown value; not run by the live flow.
    float m_RadialFillCounter = 0.0f;             ///< Not used by the live flow.
    bool m_IsChopping = false;                    ///< A saw touches the point.
    float m_ChopTimer = 0.0f;                     ///< Seconds of sawing toward the cut.
    float m_HapticTimer = 0.0f;                   ///< Seconds since the last pulse.

private:
    void ThrowWood();
    void SetCollider(bool enabled);
    tl::Vector3 GrownScale() const;
};

} // namespace tg
