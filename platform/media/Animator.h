#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Asset.h"
#include "platform/media/AnimatorController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl
{

class MediaSystem;
struct OperationInfo;
template <class T>
class TypeBuilder;

/// Which clock drives an animator.
enum class AnimatorUpdateMode
{
    Normal,       ///< Game time: slows and stops with the time scale.
    UnscaledTime, ///< Real time.
};

/// Where a layer's state machine is.
struct AnimatorStateInfo
{
    std::string name;  ///< Empty when the layer has no state.
    float time = 0.0f; ///< Seconds played in the state (at its speed), not wrapped.
    float normalizedTime =
        0.0f;            ///< time / length: 1 at the end of the first play, 2.5 halfway through a third loop.
    float length = 0.0f; ///< Seconds of the state's clip.
    bool loop = false;
};

/// Plays the state machines of an AnimatorController (usually a shared asset: every customer plays
/// the same one with parameters of its own): parameters (bool, trigger, float, int) drive
/// transitions between states; each layer has its own machine and a weight; clips raise animation
/// events that call operations by name on the behaviours of this object. Runs after the timed
/// sequences of each frame while enabled. Errors in the controller are logged once, naming the object.
class Animator : public Behaviour
{
public:
    /// Replaces the controller with a shared one (an asset, "asset:name" in data); parameters, layers
    /// and states start over from its defaults.
    void SetController(Asset<AnimatorController> controller);
    /// Replaces the controller with one of this animator's own.
    void SetController(AnimatorController controller);
    /// The controller, or null.
    const AnimatorController* GetController() const { return m_Controller.Get(); }
    /// True when the controller has at least one layer.
    bool HasController() const;

    // Parameters. An unknown name, or a parameter of another kind, is an error naming the object
    // and the parameter, and changes nothing; getters then return false or 0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it is taken (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// True while the trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Layers.
    int GetLayerCount() const;
    /// The index of the layer called `name`, or -1.
    int GetLayerIndex(std::string_view name) const;
    /// Sets a layer's weight, clamped to 0..1; layer 0 always weighs 1. An index out of range is an error.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // States.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    /// The name of the current state of `layer`; empty when there is none.
    std::string GetCurrentStateName(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    /// The destination of the transition under way; empty when none.
    std::string GetNextStateName(int layer = 0) const;
    /// Jumps to `state` at `normalizedTime`, ending any transition; an unknown state is an error.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);

    float GetSpeed() const { return m_Speed; }
    /// Playback speed of every layer. [Limit: >= 0]
    void SetSpeed(float speed);
    AnimatorUpdateMode GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_UpdateMode = mode; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MediaSystem;
    friend void RegisterFields(TypeBuilder<Animator>& type);

    struct Condition
    {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition
    {
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
    };
    struct State
    {
        std::string name;
        int clip; ///< Index into m_Controller.clips, or -1.
        float speed;
        std::vector<Transition> transitions;
    };
    struct Layer
    {
        std::vector<State> states;
        std::vector<Transition> anyState;
        int defaultState = 0;
        float weight = 1.0f;
        int current = -1;
        float time = 0.0f;
        bool entered = false; ///< The current state has not advanced yet: events at 0 are still due.
        int next = -1;
        float nextTime = 0.0f;
        bool nextEntered = false;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
    };
    struct ClipData
    {
        std::string name;
        float length;
        bool loop;
        std::vector<AnimationEvent> events; ///< By time.
    };
    struct PendingEvent
    {
        const ClipData* clip;
        const AnimationEvent* event;
    };

    const AnimatorController& Controller() const;
    void Compile() const
    {
        if (!m_Compiled)
            CompileNow();
    }
    void CompileNow() const;
    void CompileParameters() const;
    void CompileClips() const;
    Layer CompileLayer(const AnimatorLayer& def, bool first) const;
    /// Adds transition `t` of layer `def` to `layer`; one naming what is not there is reported and left out.
    void CompileTransition(const AnimatorLayer& def, const AnimatorTransition& t, Layer& layer) const;
    void Enlist();
    int FindParameter(std::string_view name, AnimatorParameterType type, std::string_view operation) const;
    bool ConditionsHold(const Transition& transition) const;
    /// The first transition out of the layer's current state that may be taken now, or null.
    const Transition* ReadyTransition(const Layer& layer) const;
    void Begin(Layer& layer, const Transition& transition);
    float StateLength(const State& state) const;
    void Advance(Layer& layer, int state, float& time, bool& entered, float dt, bool fire);
    /// Queues the events of `clip` that the playhead passes from `t0` to `t1`.
    void QueueEvents(const ClipData& clip, float t0, float t1, bool fromEntry);
    /// One frame: transitions, time, then the events it passed.
    void Step(float dt, float unscaledDt);
    void Fire(const PendingEvent& event);

    Asset<AnimatorController> m_Controller;
    float m_Speed = 1.0f;
    AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;

    // The controller compiled to indices, and the machines' state; built on first use.
    mutable bool m_Compiled = false;
    mutable std::vector<float> m_Values;
    mutable std::vector<Layer> m_Layers;
    mutable std::vector<ClipData> m_Clips;
    mutable uint64_t m_Generation = 0; ///< Counts compilations: pending events point into m_Clips.
    std::vector<PendingEvent> m_Pending;
    std::vector<PendingEvent> m_Firing;
    std::vector<std::pair<Ref<Behaviour>, const OperationInfo*>> m_Receivers;
    int m_Slot = -1;
};

} // namespace tl
