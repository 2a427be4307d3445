#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl
{

/// The kinds of animator parameters.
enum class AnimatorParameterType
{
    Bool,
    Trigger, ///< A bool that stays set until a transition that tests it is taken.
    Float,
    Int,
};

/// One named parameter of a controller.
struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f; ///< Starting value: non-zero is true for bools; rounded for ints.
};

/// A named operation called on the animated object's behaviours when a clip's playhead passes `time`.
struct AnimationEvent
{
    float time = 0.0f;    ///< Seconds from the clip's start. [Limit: 0..clip length]
    std::string function; ///< Operation name, as registered with the reflection.
};

/// A clip as the state machine sees it: its length, whether it loops, and its events.
struct AnimationClip
{
    std::string name;
    float length = 1.0f; ///< Seconds. [Limit: > 0]
    bool loop = false;
    std::vector<AnimationEvent> events;
};

/// How a condition tests its parameter.
enum class AnimatorConditionMode
{
    If,       ///< Bool or trigger is set.
    IfNot,    ///< Bool is not set.
    Greater,  ///< Float or int is above the threshold.
    Less,     ///< Float or int is below the threshold.
    Equals,   ///< Int equals the threshold.
    NotEqual, ///< Int differs from the threshold.
};

struct AnimatorCondition
{
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

/// A transition between two states of a layer. It is taken when all its conditions hold and, with an
/// exit time, once the source state has played that far; triggers it tests are consumed.
struct AnimatorTransition
{
    /// The name of any-state transitions' source: they are tested first, from every state but their
    /// own destination.
    static constexpr std::string_view kAnyState = "*";

    std::string from; ///< Source state, or kAnyState.
    std::string to;   ///< Destination state.
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f; ///< Normalised time of the source state (1 = the end of its first play).
    float duration = 0.0f; ///< Seconds of cross-fade. [Limit: >= 0]
};

/// A state of a layer: a clip played at a speed.
struct AnimatorState
{
    std::string name;
    std::string clip;   ///< A clip of the controller; empty for a state without motion (length 1 s).
    float speed = 1.0f; ///< [Limit: >= 0]
};

/// One layer: its own state machine and a weight (layer 0 always weighs 1).
struct AnimatorLayer
{
    std::string name;
    float defaultWeight = 1.0f;
    std::string defaultState; ///< Empty: the first state.
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

/// The state machines of an animated character or machine, as designers write them in data.
struct AnimatorController
{
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;
};

} // namespace tl
