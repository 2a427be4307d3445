/*
 * Runs a state machine described by an AnimatorController asset: the game sets parameters,
 * transitions test them, and events placed on clips call operations on behaviours of the same
 * GameObject. Compiling resolves the asset's names into indices over m_Values, m_Clips and
 * m_Layers, so a step does no name lookup until it delivers events. Step takes at most one
 * transition per layer, moves the playheads and queues the events they pass, then fires the queue
 * once every layer has moved. Replacing the controller marks the tables stale, and the rebuild
 * returns parameters and layers to their starting values.
 */
#include "platform/media/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"

#include <algorithm>
#include <cmath>

namespace tl
{
namespace
{

// Limits how many further rounds of a looping clip one step scans for events. A 0.01 s clip
// stepped by 1 s spans about 100 rounds; the first 65 are scanned and events of the rest are
// dropped, while the playhead still moves the whole second.
constexpr int kMaxLoopsPerStep = 64;

std::string_view KindName(AnimatorParameterType type)
{
    switch (type)
    {
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "?";
}

// Names the GameObject in front of the message. Compilation carries on afterwards: the caller
// keeps the entry, puts in a fallback or drops it.
template <class... Args>
void CompileError(const Animator& animator, const Args&... args)
{
    Log::Error("Animator on ", animator.GetGameObject().GetName(), ": ", args...);
}

// Index of the first or the last element called `name` in a list of named records; -1 if none is.
template <class List>
int FirstIndexByName(const List& list, std::string_view name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Scans to the end so that a later duplicate wins. Clips are looked up this way, whereas states
// and parameters take the first of a name.
template <class List>
int LastIndexByName(const List& list, std::string_view name)
{
    int found = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            found = static_cast<int>(i);
    return found;
}

} // namespace

// Without an asset this yields one shared empty controller, so callers can loop over its lists
// without a null test and the reference stays valid.
const AnimatorController& Animator::Controller() const
{
    static const AnimatorController none;
    const AnimatorController* controller = m_Controller.Get();
    return controller != nullptr ? *controller : none;
}

void Animator::SetController(AnimatorController controller)
{
    // The name is copied out first: function arguments have no fixed evaluation order, so reading
    // it in the call below could find the controller already moved from.
    std::string name = controller.name;
    SetController(Asset<AnimatorController>(std::make_shared<const AnimatorController>(std::move(controller)),
                                            std::move(name)));
}

void Animator::SetController(Asset<AnimatorController> controller)
{
    m_Controller = std::move(controller);
    // Marks the tables stale. Both queues hold pointers into m_Clips, which the rebuild clears, so
    // their entries must go too.
    m_Compiled = false;
    m_Pending.clear();
    m_Firing.clear();
    // Enlist compiles through HasController, so an active animator reports errors in its new
    // controller right here.
    if (IsActiveAndEnabled())
        Enlist();
}

// Only an enabled animator with something to play is stepped each frame.
void Animator::Enlist()
{
    auto& animators = MediaSystem::Of(GetGameObject().GetWorld()).Animators();
    // The enabled test comes first, so a disabled animator is not compiled just to be left out.
    // The other branch also takes out an animator whose new controller has no layers.
    if (IsActiveAndEnabled() && HasController())
        animators.Add(*this, m_Slot);
    else
        animators.Remove(m_Slot);
}

// A controller with parameters or clips but no layers counts as nothing to play.
bool Animator::HasController() const
{
    Compile();
    return !m_Layers.empty();
}

void Animator::CompileNow() const
{
    m_Compiled = true;
    // Step compares this count to notice that an event receiver caused a rebuild.
    ++m_Generation;
    m_Values.clear();
    m_Layers.clear();
    m_Clips.clear();
    // Parameters and clips go before the layers, because states store indices into m_Clips.
    CompileParameters();
    CompileClips();
    for (size_t li = 0; li < Controller().layers.size(); ++li)
        m_Layers.push_back(CompileLayer(Controller().layers[li], li == 0));
}

// Fills m_Values in parallel with the controller's parameter list: entry i belongs to parameter i.
// A duplicate still gets its own entry, otherwise every later index would shift.
void Animator::CompileParameters() const
{
    for (const AnimatorParameter& p : Controller().parameters)
    {
        // m_Values holds one entry per parameter already handled, so its size limits the search to
        // the parameters before p.
        for (size_t i = 0; i < m_Values.size(); ++i)
            if (Controller().parameters[i].name == p.name)
                CompileError(*this, "parameter '", p.name, "' is defined twice; the first one counts");
        switch (p.type)
        {
        case AnimatorParameterType::Bool:
            m_Values.push_back(p.defaultValue != 0.0f ? 1.0f : 0.0f);
            break;
        case AnimatorParameterType::Trigger:
            // A trigger starts unset whatever default the asset gives.
            m_Values.push_back(0.0f);
            break;
        case AnimatorParameterType::Float:
            m_Values.push_back(p.defaultValue);
            break;
        case AnimatorParameterType::Int:
            // Rounds to the nearest whole number with halves away from zero: 2.5 becomes 3 and
            // -2.5 becomes -3.
            m_Values.push_back(static_cast<float>(std::lround(p.defaultValue)));
            break;
        }
    }
}

void Animator::CompileClips() const
{
    for (const AnimationClip& c : Controller().clips)
    {
        // Works on a copy, since the length may be replaced and the events get sorted while the
        // asset is const.
        ClipData clip{c.name, c.length, c.loop, c.events};
        // Written as a negation so that NaN is caught along with zero and negative lengths.
        // StateLength is used as a divisor and relies on this.
        if (!(clip.length > 0.0f))
        {
            CompileError(*this, "clip '", c.name, "' has length ", c.length, "; it plays as 1 s");
            clip.length = 1.0f;
        }
        // Events are queued in this order; the stable sort keeps events of equal time in the order
        // the asset lists them.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        // Only reported: the event stays in the list.
        for (const AnimationEvent& e : clip.events)
            if (e.time < 0.0f || e.time > clip.length)
                CompileError(*this, "event '", e.function, "' of clip '", c.name, "' at ", e.time,
                             " s lies outside the clip");
        m_Clips.push_back(std::move(clip));
    }
}

// Builds one layer with its states first and its transitions last, as these are resolved against
// the finished state list and stored inside it.
Animator::Layer Animator::CompileLayer(const AnimatorLayer& def, bool first) const
{
    Layer layer;
    // The first layer is fixed at full weight and its defaultWeight is ignored; SetLayerWeight
    // keeps to the same rule.
    layer.weight = first ? 1.0f : Mathf::Clamp01(def.defaultWeight);
    for (const AnimatorState& s : def.states)
    {
        // Clip -1 means the state plays none: it then lasts 1 s and has no events. Negative speeds
        // become 0, so a playhead does not run backwards.
        State state{s.name, -1, std::max(s.speed, 0.0f), {}};
        if (!s.clip.empty())
        {
            state.clip = LastIndexByName(m_Clips, s.clip);
            // An empty clip name is accepted silently; an unknown one is reported and the state is
            // kept without a clip.
            if (state.clip < 0)
                CompileError(*this, "state '", s.name, "' of layer '", def.name, "' plays unknown clip '",
                             s.clip, "'");
        }
        layer.states.push_back(std::move(state));
    }
    if (!def.defaultState.empty())
    {
        layer.defaultState = FirstIndexByName(layer.states, def.defaultState);
        if (layer.defaultState < 0)
        {
            CompileError(*this, "layer '", def.name, "' starts in unknown state '", def.defaultState, "'");
            // Falls back to the first state. Should the layer have no states at all, the check
            // further down keeps this index from being used.
            layer.defaultState = 0;
        }
    }
    for (const AnimatorTransition& t : def.transitions)
        CompileTransition(def, t, layer);
    if (!layer.states.empty())
    {
        layer.current = layer.defaultState;
        // Marks the state as just entered, so an event at time 0 fires on the first step.
        layer.entered = true;
    }
    return layer;
}

// Turns one transition into indices and files it under its source state or in the any-state list.
// An invalid one is left out altogether.
void Animator::CompileTransition(const AnimatorLayer& def, const AnimatorTransition& t, Layer& layer) const
{
    const bool any = t.from == AnimatorTransition::kAnyState;
    const int from = any ? -1 : FirstIndexByName(layer.states, t.from);
    // A negative duration becomes 0, which Begin treats as an immediate cut.
    Transition compiled{
        FirstIndexByName(layer.states, t.to), {}, t.hasExitTime, t.exitTime, std::max(t.duration, 0.0f)};
    // Collects failures instead of returning at the first, so that one compile reports everything
    // wrong with the transition.
    bool ok = true;
    if (!any && from < 0)
    {
        CompileError(*this, "transition of layer '", def.name, "' from unknown state '", t.from, "'");
        ok = false;
    }
    if (compiled.to < 0)
    {
        CompileError(*this, "transition of layer '", def.name, "' to unknown state '", t.to, "'");
        ok = false;
    }
    for (const AnimatorCondition& c : t.conditions)
    {
        const int parameter = FirstIndexByName(Controller().parameters, c.parameter);
        if (parameter < 0)
        {
            CompileError(*this, "transition ", t.from, " -> ", t.to, " tests unknown parameter '",
                         c.parameter, "'");
            ok = false;
        }
        // Pushed even with index -1. That is harmless because ok is false by then and the whole
        // transition is discarded, so ConditionsHold sees valid indices only.
        compiled.conditions.push_back({parameter, c.mode, c.threshold});
    }
    // ConditionsHold is true for an empty list, so such a transition would be taken at the first
    // chance and its source state would hardly play.
    if (t.conditions.empty() && !t.hasExitTime)
    {
        CompileError(*this, "transition ", t.from, " -> ", t.to, " has neither a condition nor an exit time");
        ok = false;
    }
    if (!ok)
        return;
    // The order of the asset is kept, and it sets the priority: ReadyTransition takes the first
    // that is ready.
    if (any)
        layer.anyState.push_back(std::move(compiled));
    else
        layer.states[static_cast<size_t>(from)].transitions.push_back(std::move(compiled));
}

// Returns an index valid for both the parameter list and m_Values, or -1 after a warning. The
// first parameter of that name decides: if its type is wrong, later duplicates are not tried.
int Animator::FindParameter(std::string_view name, AnimatorParameterType type,
                            std::string_view operation) const
{
    // Has to precede the search, so that m_Values matches the controller the index is taken from.
    Compile();
    // Called by name every frame by the game: the lengths rule out most names before any compare.
    const std::vector<AnimatorParameter>& parameters = Controller().parameters;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const AnimatorParameter& p = parameters[i];
        if (p.name.size() != name.size() || p.name != name)
            continue;
        // GetBool may also read a trigger. SetBool passes another operation name and is refused.
        const bool readsTrigger = p.type == AnimatorParameterType::Trigger &&
                                  type == AnimatorParameterType::Bool && operation == "GetBool";
        if (p.type != type && !readsTrigger)
        {
            Log::Warning("Animator on ", GetGameObject().GetName(), ": ", operation, " on parameter '", name,
                         "', which is a ", KindName(p.type));
            return -1;
        }
        return static_cast<int>(i);
    }
    Log::Warning("Animator on ", GetGameObject().GetName(), ": ", operation, ": no parameter '", name, "'");
    return -1;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (int i = FindParameter(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
        m_Values[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// An unknown name or a wrong type reads as false; the float and integer getters give 0 in that
// case.
bool Animator::GetBool(std::string_view name) const
{
    int i = FindParameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && m_Values[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (int i = FindParameter(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
        m_Values[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const
{
    int i = FindParameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? m_Values[static_cast<size_t>(i)] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (int i = FindParameter(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        m_Values[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const
{
    int i = FindParameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(m_Values[static_cast<size_t>(i)]) : 0;
}

// The trigger stays set until a transition testing it begins, ResetTrigger clears it or the tables
// are rebuilt. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view name)
{
    if (int i = FindParameter(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
        m_Values[static_cast<size_t>(i)] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name)
{
    if (int i = FindParameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        m_Values[static_cast<size_t>(i)] = 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const
{
    int i = FindParameter(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && m_Values[static_cast<size_t>(i)] != 0.0f;
}

// Looks at the asset directly and logs nothing, so a name can be probed without the warning
// FindParameter gives. The type is not considered.
bool Animator::HasParameter(std::string_view name) const
{
    return std::any_of(Controller().parameters.begin(), Controller().parameters.end(),
                       [name](const AnimatorParameter& p) { return p.name == name; });
}

int Animator::GetLayerCount() const
{
    Compile();
    return static_cast<int>(m_Layers.size());
}

// The result fits the layer arguments of the other methods, since CompileNow builds m_Layers in
// the asset's order. The first layer of a name wins.
int Animator::GetLayerIndex(std::string_view name) const
{
    for (size_t i = 0; i < Controller().layers.size(); ++i)
        if (Controller().layers[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    Compile();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size()))
    {
        Log::Error("Animator on ", GetGameObject().GetName(), ": SetLayerWeight: no layer ", layer,
                   " (it has ", m_Layers.size(), ")");
        return;
    }
    // Layer 0 is skipped without a message and keeps weight 1.
    if (layer > 0)
        m_Layers[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const
{
    Compile();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size()))
        return 0.0f;
    return m_Layers[static_cast<size_t>(layer)].weight;
}

// Greater than zero in either case, so callers may divide by it.
float Animator::StateLength(const State& state) const
{
    return state.clip >= 0 ? m_Clips[static_cast<size_t>(state.clip)].length : 1.0f;
}

// During a fade this describes the outgoing state; the incoming one takes over when the fade
// completes. A bad layer index or a layer with no current state gives a default-constructed info.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const
{
    Compile();
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size()))
        return info;
    const Layer& l = m_Layers[static_cast<size_t>(layer)];
    if (l.current < 0)
        return info;
    const State& s = l.states[static_cast<size_t>(l.current)];
    info.name = s.name;
    info.time = l.time;
    info.length = StateLength(s);
    // Not wrapped: a looping 2 s clip at time 5 reports 2.5, two full rounds and a half.
    info.normalizedTime = l.time / info.length;
    info.loop = s.clip >= 0 && m_Clips[static_cast<size_t>(s.clip)].loop;
    return info;
}

std::string Animator::GetCurrentStateName(int layer) const
{
    return GetCurrentStateInfo(layer).name;
}

bool Animator::IsInTransition(int layer) const
{
    Compile();
    return layer >= 0 && layer < static_cast<int>(m_Layers.size()) &&
           m_Layers[static_cast<size_t>(layer)].next >= 0;
}

std::string Animator::GetNextStateName(int layer) const
{
    // Also checks the layer index and compiles, so the accesses below need no test of their own.
    if (!IsInTransition(layer))
        return {};
    const Layer& l = m_Layers[static_cast<size_t>(layer)];
    return l.states[static_cast<size_t>(l.next)].name;
}

// Cuts straight to a state and abandons any fade in progress. Parameters and triggers stay as they
// are, and an unknown state name leaves the layer running as before.
void Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    Compile();
    if (layer < 0 || layer >= static_cast<int>(m_Layers.size()))
    {
        Log::Error("Animator on ", GetGameObject().GetName(), ": Play: no layer ", layer);
        return;
    }
    Layer& l = m_Layers[static_cast<size_t>(layer)];
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == state)
        {
            l.current = static_cast<int>(i);
            // The start is given in clip lengths: 0.5 on a 2 s clip starts at 1 s. Negative values
            // start at 0, and values above 1 are accepted.
            l.time = std::max(normalizedTime, 0.0f) * StateLength(l.states[i]);
            // Lets an event lying exactly at the start time fire on the next step.
            l.entered = true;
            l.next = -1;
            return;
        }
    Log::Error("Animator on ", GetGameObject().GetName(), ": Play: no state '", state, "' in layer ", layer);
}

void Animator::SetSpeed(float speed)
{
    // At speed 0 the playheads stand still, but Step goes on testing transitions.
    m_Speed = std::max(speed, 0.0f);
}

// All conditions must hold, and an empty list holds. Bools and triggers are stored as 0 or 1, so
// every mode can work on the same float.
inline bool Animator::ConditionsHold(const Transition& transition) const
{
    for (const Condition& c : transition.conditions)
    {
        const float v = m_Values[static_cast<size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode)
        {
        case AnimatorConditionMode::If:
            holds = v != 0.0f;
            break;
        case AnimatorConditionMode::IfNot:
            holds = v == 0.0f;
            break;
        case AnimatorConditionMode::Greater:
            holds = v > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = v < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // Exact comparison: dependable for integer parameters, while a computed float may miss
            // its threshold by a rounding error.
            holds = v == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            holds = v != c.threshold;
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

// Starts a transition that ReadyTransition has chosen, either as a cut or as a fade.
void Animator::Begin(Layer& layer, const Transition& transition)
{
    // Uses up every trigger the transition tests, so one SetTrigger drives one transition. Step
    // visits layers in order, so a later layer already sees the trigger cleared in the same step.
    for (const Condition& c : transition.conditions)
        if (Controller().parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            m_Values[static_cast<size_t>(c.parameter)] = 0.0f;
    if (transition.duration <= 0.0f)
    {
        layer.current = transition.to;
        layer.time = 0.0f;
        layer.entered = true;
        layer.next = -1;
        return;
    }
    // The current state remains current and keeps playing beside the next one until Step sees the
    // fade time used up.
    layer.next = transition.to;
    layer.nextTime = 0.0f;
    layer.nextEntered = true;
    layer.fadeElapsed = 0.0f;
    layer.fadeDuration = transition.duration;
}

// Moves one playhead. Time and entered come in by reference, so the same code serves the current
// state and the one being faded in.
void Animator::Advance(Layer& layer, int stateIndex, float& time, bool& entered, float dt, bool fire)
{
    const State& state = layer.states[static_cast<size_t>(stateIndex)];
    const float t0 = time;
    const float t1 = time + dt * state.speed;
    const bool fromEntry = entered;
    // The playhead moves and the entry mark is cleared even when events are suppressed. Time is
    // not wrapped at the clip's end, because exit times and the loop count rely on the running
    // total.
    time = t1;
    entered = false;
    if (fire && state.clip >= 0 && !m_Clips[static_cast<size_t>(state.clip)].events.empty())
        QueueEvents(m_Clips[static_cast<size_t>(state.clip)], t0, t1, fromEntry);
}

void Animator::QueueEvents(const ClipData& clip, float t0, float t1, bool fromEntry)
{
    // An event is due when the playhead passes it: after t0 (or at t0 on entry) and up to t1.
    auto due = [&](float at, bool first) { return (first && fromEntry ? at >= t0 : at > t0) && at <= t1; };
    if (!clip.loop)
    {
        // The playhead leaves the clip's end behind for good, so each event is passed once per
        // entry.
        for (const AnimationEvent& e : clip.events)
            if (due(e.time, true))
                m_Pending.push_back({&clip, &e});
        return;
    }
    // Numbers the rounds touched by the step. With length 1, an event at 0.25 and a step from 0.9
    // to 2.3, rounds 0 to 2 place it at 0.25, 1.25 and 2.25; the first lies before the step, so it
    // is queued twice.
    const int k0 = static_cast<int>(std::floor(t0 / clip.length));
    const int k1 = std::min(static_cast<int>(std::floor(t1 / clip.length)), k0 + kMaxLoopsPerStep);
    for (int k = k0; k <= k1; ++k)
        for (const AnimationEvent& e : clip.events)
            if (due(e.time + static_cast<float>(k) * clip.length, k == k0))
                m_Pending.push_back({&clip, &e});
}

// Picks the transition to take, or null. Any-state transitions go before the state's own, and
// within each list the first that is ready wins.
inline const Animator::Transition* Animator::ReadyTransition(const Layer& layer) const
{
    const State& current = layer.states[static_cast<size_t>(layer.current)];
    auto ready = [&](const Transition& t)
    { return (!t.hasExitTime || layer.time / StateLength(current) >= t.exitTime) && ConditionsHold(t); };
    for (const Transition& t : layer.anyState)
        if (t.to != layer.current && ready(t))
            return &t;
    for (const Transition& t : current.transitions)
        if (ready(t))
            return &t;
    return nullptr;
}

void Animator::Step(float dt, float unscaledDt)
{
    Compile();
    const float d = (m_UpdateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt) * m_Speed;
    for (size_t li = 0; li < m_Layers.size(); ++li)
    {
        Layer& layer = m_Layers[li];
        if (layer.current < 0)
            continue;
        // A running fade is not interrupted by another transition; Play can still end it. The
        // tests for empty lists spare a layer without candidates the search.
        if (layer.next < 0 && (!layer.anyState.empty() ||
                               !layer.states[static_cast<size_t>(layer.current)].transitions.empty()))
            if (const Transition* taken = ReadyTransition(layer))
                Begin(layer, *taken);
        // A layer of weight 0 runs its state machine as usual but queues no events.
        const bool fire = li == 0 || layer.weight > 0.0f;
        Advance(layer, layer.current, layer.time, layer.entered, d, fire);
        if (layer.next >= 0)
        {
            // The incoming state already moves in the step that began the fade, and both states
            // can queue events while it lasts.
            Advance(layer, layer.next, layer.nextTime, layer.nextEntered, d, fire);
            layer.fadeElapsed += d;
            // With a duration of 0.25 and steps of 0.1 the fade ends on the third step. The new
            // state keeps the time it has played so far instead of restarting at 0.
            if (layer.fadeElapsed >= layer.fadeDuration)
            {
                layer.current = layer.next;
                layer.time = layer.nextTime;
                layer.entered = layer.nextEntered;
                layer.next = -1;
            }
        }
    }
    if (m_Pending.empty())
        return;
    // Receivers may change this animator (or switch it off): the frame's events go out after its
    // step, and stop when a receiver has given it another controller.
    const uint64_t generation = m_Generation;
    // Swapping leaves m_Pending empty for new events and reuses the storage of both lists.
    m_Firing.swap(m_Pending);
    for (const PendingEvent& event : m_Firing)
    {
        // Tested before every event: after a rebuild the remaining entries would point into clips
        // that no longer exist.
        if (!IsActiveAndEnabled() || m_Generation != generation || !m_Compiled)
            break;
        Fire(event);
    }
    m_Firing.clear();
}

// Calls the operation named by the event on every active behaviour of this GameObject that has it.
void Animator::Fire(const PendingEvent& pending)
{
    const AnimationEvent& event = *pending.event;
    // Receivers may add or remove components: gather them first.
    m_Receivers.clear();
    for (const auto& component : GetGameObject().Components())
        if (auto* b = dynamic_cast<Behaviour*>(component.get()); b != nullptr && b->IsActiveAndEnabled())
            if (const OperationInfo* op = b->Type().FindOperation(event.function); op != nullptr && op->call)
                m_Receivers.emplace_back(b, op);
    if (m_Receivers.empty())
    {
        Log::Error("Animator on ", GetGameObject().GetName(), ": event '", event.function, "' of clip '",
                   pending.clip->name, "' at ", event.time, " s has no receiver");
        return;
    }
    // Looked up and tested again, because an earlier receiver may have destroyed or disabled a
    // later one.
    for (auto& [ref, op] : m_Receivers)
        if (Behaviour* b = ref.Get(); b != nullptr && b->IsActiveAndEnabled())
            op->call(*b);
    m_Receivers.clear();
}

void Animator::OnEnable()
{
    // Playback is not rewound here: with tables still valid, the layers go on from where they
    // stopped.
    Enlist();
}

void Animator::OnDisable()
{
    // Only leaves the stepping list; parameters, states and playheads are kept.
    MediaSystem::Of(GetGameObject().GetWorld()).Animators().Remove(m_Slot);
}

// Registers the controller reference and two settings. Parameter values and layer states are left
// out, as compiling recreates them from the controller.
void RegisterFields(TypeBuilder<Animator>& type)
{
    type.Base<Behaviour>()
        .Field("m_Controller", &Animator::m_Controller)
        .Field("m_Speed", &Animator::m_Speed)
        .Field("m_UpdateMode", &Animator::m_UpdateMode);
}

TL_REGISTER(Animator)
{
    RegisterFields(type);
}

// Exists for the side effect of its initialiser, which runs the lambda once during static
// initialisation. It registers the enums and the records that make up a controller, down to its
// conditions and events.
[[maybe_unused]] static const bool animatorData = []
{
    RegisterEnum<AnimatorParameterType>("AnimatorParameterType", {{"Bool", AnimatorParameterType::Bool},
                                                                  {"Trigger", AnimatorParameterType::Trigger},
                                                                  {"Float", AnimatorParameterType::Float},
                                                                  {"Int", AnimatorParameterType::Int}});
    RegisterEnum<AnimatorConditionMode>("AnimatorConditionMode",
                                        {{"If", AnimatorConditionMode::If},
                                         {"IfNot", AnimatorConditionMode::IfNot},
                                         {"Greater", AnimatorConditionMode::Greater},
                                         {"Less", AnimatorConditionMode::Less},
                                         {"Equals", AnimatorConditionMode::Equals},
                                         {"NotEqual", AnimatorConditionMode::NotEqual}});
    RegisterEnum<AnimatorUpdateMode>(
        "AnimatorUpdateMode",
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    RecordBuilder<AnimatorParameter>()
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultValue", &AnimatorParameter::defaultValue);
    RecordBuilder<AnimationEvent>()
        .Field("time", &AnimationEvent::time)
        .Field("function", &AnimationEvent::function);
    RecordBuilder<AnimationClip>()
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("events", &AnimationClip::events);
    RecordBuilder<AnimatorCondition>()
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    RecordBuilder<AnimatorTransition>()
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration);
    RecordBuilder<AnimatorState>()
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed);
    RecordBuilder<AnimatorLayer>()
        .Field("name", &AnimatorLayer::name)
        .Field("defaultWeight", &AnimatorLayer::defaultWeight)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("transitions", &AnimatorLayer::transitions);
    RecordBuilder<AnimatorController>()
        .Field("name", &AnimatorController::name)
        .Field("parameters", &AnimatorController::parameters)
        .Field("clips", &AnimatorController::clips)
        .Field("layers", &AnimatorController::layers);
    return true;
}();

} // namespace tl
