/*
 * Tweens live as records in chunked slots, and Animate walks the list of active ones, advancing
 * each clock by the step. A clock time becomes a loop number and a position in that loop, then an
 * eased progress that goes to the tween's driver or, for a sequence, a timeline position that
 * moves the nested tweens in turn. User callbacks and setters can kill tweens midway, so code that
 * has run them checks the slot's generation before going on. A kill makes handles stale at once,
 * but the slot stays in place until Compact runs after the walk and frees it for reuse.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tl
{

using detail::kNoTween;
using detail::NodeState;
using detail::SequenceEntry;
using detail::TweenCallbacks;
using detail::TweenNode;

// One loop of 0.5 s played 3 times spans 1.5 s. The delay is left out, so callers that need a
// clock time add it themselves.
double TweenNode::Span() const
{
    return loops < 0 ? std::numeric_limits<double>::infinity() : duration * loops;
}

TweenSystem::TweenSystem() : m_Life(new detail::TweenSystemLife{this, 1})
{
}

TweenSystem::~TweenSystem()
{
    // Cleared before the system's own share is released: a handle that still holds the block then
    // finds null instead of a dangling pointer.
    m_Life->object = nullptr;
    detail::TweenSystemLife::Release(m_Life);
}

// Adds the system to the world on first use, whereas Find leaves the world as it is and can return
// null.
TweenSystem& TweenSystem::Of(World& world)
{
    if (auto* system = world.GetSystem<TweenSystem>())
        return *system;
    return world.AddSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Find(const World& world)
{
    return world.GetSystem<TweenSystem>();
}

// ---------------------------------------------------------------------------------------------
// Making tweens.

uint32_t TweenSystem::NewNode(std::unique_ptr<TweenDriver> driver, double duration)
{
    // Freed slots are taken before new ones. The generation is left as Compact kept it, so handles
    // to the slot's former tween do not match the new one.
    uint32_t index;
    if (!m_Free.empty())
    {
        index = m_Free.back();
        m_Free.pop_back();
    }
    else
    {
        // The mask needs a power-of-two chunk size: with 64, a chunk is added at counts 0, 64 and
        // 128. Records stay put when chunks are added, so a TweenNode reference held while a
        // callback makes new tweens remains valid.
        if ((m_NodeCount & (kChunkSize - 1)) == 0)
            m_Chunks.push_back(std::make_unique<Chunk>());
        index = m_NodeCount++;
    }
    TweenNode& n = Node(index);
    n.state = NodeState::Alive;
    n.driver = std::move(driver);
    // Written as a negation so that NaN is refused along with negative values; the tween is still
    // made, with a duration of 0.
    if (!(duration >= 0.0))
    {
        Log::Error("tween duration must be zero or more seconds, not ", duration);
        duration = 0.0;
    }
    n.duration = duration;
    m_Active.push_back(index);
    return index;
}

// A null driver gives an empty handle, on which chained settings do nothing, so the caller need
// not test the result.
Tween TweenSystem::Add(std::unique_ptr<TweenDriver> driver, float duration)
{
    if (driver == nullptr)
    {
        Log::Error("a tween needs something to change: the driver is null");
        return {};
    }
    return Handle(NewNode(std::move(driver), duration));
}

namespace
{

// The functions are taken by reference and moved from only after both are known to be set. An
// empty one would otherwise throw much later, when the driver first calls it.
template <class T>
Tween AddValueTween(TweenSystem& system, std::function<T()>& getter, std::function<void(T)>& setter, T end,
                    float duration)
{
    if (!getter || !setter)
    {
        Log::Error("a tween needs both a getter and a setter");
        return {};
    }
    return system.Add(std::make_unique<ValueDriver<T>>(std::move(getter), std::move(setter), end), duration);
}

} // namespace

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                      float duration)
{
    return AddValueTween(*this, getter, setter, end, duration);
}

Tween TweenSystem::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                      float duration)
{
    return AddValueTween(*this, getter, setter, end, duration);
}

Tween TweenSystem::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration)
{
    return AddValueTween(*this, getter, setter, end, duration);
}

Tween TweenSystem::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                      float duration)
{
    return AddValueTween(*this, getter, setter, end, duration);
}

Sequence TweenSystem::NewSequence()
{
    // A sequence starts with no driver and zero length; its duration grows as elements, callbacks
    // and intervals are added.
    const uint32_t index = NewNode(nullptr, 0.0);
    TweenNode& n = Node(index);
    if (m_SpareTimelines.empty())
    {
        n.timeline = std::make_unique<detail::SequenceTimeline>();
    }
    else
    {
        // Timelines put aside by Compact are already emptied but keep the capacity of their entry
        // list.
        n.timeline = std::move(m_SpareTimelines.back());
        m_SpareTimelines.pop_back();
    }
    // Linear makes timeline seconds equal clock seconds; the record's default ease would speed up
    // and slow down everything nested inside.
    n.ease = Ease::Linear;
    return {m_Life, index, n.generation};
}

// Both tests count: the state rules out free and killed slots, the generation a slot that now
// holds another tween. The pointer should be looked up anew after anything that may run callbacks.
TweenNode* TweenSystem::FindNode(uint32_t index, uint32_t generation)
{
    if (index >= m_NodeCount)
        return nullptr;
    TweenNode& n = Node(index);
    return (n.state == NodeState::Alive && n.generation == generation) ? &n : nullptr;
}

const TweenNode* TweenSystem::FindNode(uint32_t index, uint32_t generation) const
{
    return const_cast<TweenSystem*>(this)->FindNode(index, generation);
}

uint32_t TweenSystem::InternId(std::string_view id)
{
    if (id.empty())
        return 0;
    if (auto it = m_Ids.find(id); it != m_Ids.end())
        return it->second;
    // Keys count up from 1 because 0 means no id; the third name stored gets 3. This keeps keys
    // unique only while names are not removed from the table.
    const auto key = static_cast<uint32_t>(m_Ids.size() + 1);
    m_Ids.emplace(std::string(id), key);
    return key;
}

// Looks up without adding, so asking for unknown names does not grow the table. Callers must stop
// on 0, or they would match every tween that has no id.
uint32_t TweenSystem::FindId(std::string_view id) const
{
    if (id.empty())
        return 0;
    auto it = m_Ids.find(id);
    return it == m_Ids.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
// The step.

void TweenSystem::Animate(float dt, float unscaledDt)
{
    // Tweens made by callbacks during this walk are appended past `count`: they take their first
    // step next frame. Killed tweens keep their slots until the walk is over.
    const size_t count = m_Active.size();
    // Walks by index because a callback that makes a tween appends to m_Active, which may move its
    // storage and would break an iterator.
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t index = m_Active[i];
        TweenNode& n = Node(index);
        if (n.state != NodeState::Alive || n.parent != kNoTween || !n.playing || n.complete)
            continue;
        const double delta = n.realtime ? unscaledDt : dt;
        // A step of zero time still lets an unstarted tween through, so one without a delay reads
        // and writes its start values even while the clock stands still.
        if (delta <= 0.0 && n.started)
            continue;
        const double time = n.time + delta;
        // Most steps of most tweens stay inside the current loop: write the value and move on.
        if (n.started && n.driver != nullptr && !n.HasDeadTarget())
        {
            // With a delay of 0.5, a duration of 2 and one loop done, time 3.0 gives 0.5 and is
            // written here; time 4.6 gives 2.1, past the loop's end, and goes to GotoTime.
            const double loopTime = time - n.delay - n.completedLoops * n.duration;
            if (loopTime + kTimeSlack < n.duration)
            {
                n.time = time;
                RenderAt(index, loopTime, n.completedLoops);
                // The setter may have killed it.
                if (n.callbacks != nullptr && n.state == NodeState::Alive)
                    RunCallback(index, &TweenCallbacks::onUpdate);
                continue;
            }
        }
        GotoTime(index, time);
    }
    // Slots are released only here, when no index from the walk is still in use.
    Compact();
}

// The tween must have a callbacks record. The reference outlives a kill made by the callback,
// because the record is reset only in Compact.
void TweenSystem::RunCallback(uint32_t index, std::function<void()> TweenCallbacks::*which)
{
    TweenCallbacks& callbacks = *Node(index).callbacks;
    if (!(callbacks.*which))
        return;
    // Moved out while it runs, so that it may replace itself and cannot re-enter itself.
    std::function<void()> callback = std::move(callbacks.*which);
    // A moved-from function has an unspecified state, so it is emptied explicitly; the test after
    // the call can then tell whether the callback installed a replacement.
    callbacks.*which = nullptr;
    callback();
    if (!(callbacks.*which))
        callbacks.*which = std::move(callback);
}

bool TweenSystem::Begin(uint32_t index, uint32_t generation)
{
    TweenNode& n = Node(index);
    // Set before any user code runs, so that a getter or OnStart acting on this tween does not
    // begin it a second time.
    n.started = true;
    if (!n.captured)
    {
        // Unlike started, this flag survives a rewind: a replay keeps the first start values, and
        // the speed below is converted to a duration only once.
        n.captured = true;
        if (n.driver != nullptr)
        {
            n.driver->Capture(n.relative);
            if (n.speedBased)
            {
                // Until now the duration field held a speed: a distance of 10 at speed 4 becomes
                // 2.5 s. A speed of 0 gives a duration of 0, which avoids the division and ends
                // the tween at once.
                const double speed = n.duration;
                n.duration = speed > 0.0 ? n.driver->Distance() / speed : 0.0;
            }
        }
    }
    // An endless tween that takes no time would loop forever within one step.
    if (n.duration <= 0.0 && n.loops < 0)
        n.loops = 1;
    return Fire(index, generation, &TweenCallbacks::onStart);
}

// Moves the clock to a time that includes the delay, stopping at every loop end on the way. With 3
// loops of 1 s and no delay, going from 0.4 to 2.5 renders the ends of loops 0 and 1 with their
// callbacks, then 0.5 s into loop 2.
void TweenSystem::GotoTime(uint32_t index, double time)
{
    TweenNode& n = Node(index);
    if (n.state != NodeState::Alive)
        return;
    if (n.HasDeadTarget())
    {
        KillQuietly(index);
        return;
    }
    // An equal time takes the forward path, which is how an unstarted tween can be begun without
    // moving its clock.
    if (time < n.time)
    {
        GoBack(index, time);
        return;
    }
    const uint32_t generation = n.generation;
    if (!n.started)
    {
        // Within the delay only the clock moves: nothing is read from the target, written to it or
        // called.
        if (time + kTimeSlack < n.delay)
        {
            n.time = time;
            return;
        }
        if (!Begin(index, generation))
            return;
    }

    // Remembered because a paused tween can also be moved here, by Complete or Goto; only one that
    // was playing and stopped during this call should wait at the loop end.
    const bool wasPlaying = n.playing;
    const double elapsed = std::max(0.0, time - n.delay);
    while (n.loops < 0 || n.completedLoops < n.loops)
    {
        const double loopEnd = (n.completedLoops + 1) * n.duration;
        if (elapsed + kTimeSlack < loopEnd)
            break;
        // Counted before the callbacks run, so they see this loop as completed; the old number is
        // kept because its parity decides the direction of a yoyo loop.
        const int loop = n.completedLoops++;
        // The clock is put on the loop boundary, not on the requested time, so callbacks read a
        // position that agrees with the value just written.
        n.time = n.delay + loopEnd;
        RenderLoopEnd(index, loop);
        if (!Fire(index, generation, &TweenCallbacks::onUpdate))
            return;
        if (!Fire(index, generation, &TweenCallbacks::onStepComplete))
            return;
        const bool lastLoop = n.loops >= 0 && n.completedLoops >= n.loops;
        if (lastLoop || (n.completing && n.loops < 0))
        {
            Finish(index, generation);
            return;
        }
        // A tween that paused itself at the end of a loop waits there: the rest of the step is dropped.
        if (wasPlaying && !n.playing && !n.completing && n.parent == kNoTween)
            return;
        // A yoyo sequence is not reset, because its next loop plays the timeline backwards from
        // where it now stands.
        if (n.IsSequence() && n.loopType == LoopType::Restart)
            ResetTimeline(index);
    }
    n.time = time;
    // The slack can end a loop slightly early, which leaves a tiny negative remainder here;
    // RenderAt clamps it to 0.
    RenderAt(index, elapsed - n.completedLoops * n.duration, n.completedLoops);
    Fire(index, generation, &TweenCallbacks::onUpdate);
}

// Jumps back in one move: loops passed on the way give no OnStepComplete, just one OnUpdate at the
// new place. Clearing the complete flag lets the tween play forwards again.
void TweenSystem::GoBack(uint32_t index, double time)
{
    TweenNode& n = Node(index);
    time = std::max(0.0, time);
    n.complete = false;
    n.time = time;
    // With no start values read there is nothing to restore, so moving the clock is enough.
    if (!n.captured)
        return;
    const uint32_t generation = n.generation;
    const double elapsed = std::max(0.0, time - n.delay);
    // With a delay of 1 and a duration of 2, time 6 gives 5 s elapsed, so loop 2 at 1 s. With only
    // 3 loops, 6 s elapsed would give loop 3; the clamp makes it the end of loop 2.
    int loop = n.duration > 0.0 ? static_cast<int>(std::floor(elapsed / n.duration)) : 0;
    if (n.loops >= 0)
        loop = std::clamp(loop, 0, std::max(0, n.loops - 1));
    n.completedLoops = loop;
    RenderAt(index, elapsed - loop * n.duration, loop);
    Fire(index, generation, &TweenCallbacks::onUpdate);
}

void TweenSystem::Finish(uint32_t index, uint32_t generation)
{
    TweenNode& n = Node(index);
    n.complete = true;
    n.completing = false;
    if (!Fire(index, generation, &TweenCallbacks::onComplete))
        return;
    // A nested tween stays alive when complete, so that its sequence can still play it backwards
    // or loop over it again.
    if (n.autoKill && n.parent == kNoTween)
        KillNode(index, false);
}

void TweenSystem::RenderAt(uint32_t index, double loopTime, int loop)
{
    TweenNode& n = Node(index);
    // Loops count from 0, so the odd ones are the way back.
    const bool backward = n.loopType == LoopType::Yoyo && loop % 2 == 1;
    if (n.duration <= 0.0)
    {
        RenderLoopEnd(index, loop);
        return;
    }
    double position = std::clamp(loopTime, 0.0, n.duration);
    // Mirrored before easing, so the way back retraces the same curve: 0.5 s into loop 1 of a 2 s
    // tween is position 1.5, progress 0.75.
    if (backward)
        position = n.duration - position;
    if (n.ease == Ease::Linear && !n.customEase)
    {
        if (n.IsSequence())
            RenderSequence(index, position);
        else
            n.driver->Render(static_cast<float>(position / n.duration));
        return;
    }
    const auto t = static_cast<float>(position / n.duration);
    const float eased =
        n.customEase ? Easing::Evaluate(n.ease, t, n.easeParam, n.easePeriod) : Easing::Evaluate(n.ease, t);
    // A timeline has no positions outside its span, so overshoot is cut off: an eased 1.1 on a 4 s
    // sequence gives 4, not 4.4. A driver receives the unclamped value and does overshoot.
    if (n.IsSequence())
        RenderSequence(index, std::clamp(static_cast<double>(eased), 0.0, 1.0) * n.duration);
    else
        n.driver->Render(eased);
}

// Asks for the exact end or start value, because computing start plus change at progress 1 can
// miss the end by a rounding error.
void TweenSystem::RenderLoopEnd(uint32_t index, int loop)
{
    TweenNode& n = Node(index);
    const bool atEnd = !(n.loopType == LoopType::Yoyo && loop % 2 == 1);
    if (n.IsSequence())
        RenderSequence(index, atEnd ? n.duration : 0.0);
    else
        n.driver->RenderExact(atEnd);
}

// Moves the nested tweens of a sequence to `position` on its timeline: forwards in timeline order,
// backwards in reverse order, so that a tween that follows another starts from the value the
// other left. Callbacks run when the position passes them, in either direction.
void TweenSystem::RenderSequence(uint32_t index, double position)
{
    TweenNode& seq = Node(index);
    const uint32_t generation = seq.generation;
    detail::SequenceTimeline& timeline = *seq.timeline;
    const double from = timeline.position;
    // Stored before any entry runs, so user code that leads back to this sequence finds the new
    // position and does not pass the same callbacks again.
    timeline.position = position;
    const size_t count = timeline.entries.size();
    if (position >= from)
    {
        for (size_t i = 0; i < count; ++i)
        {
            SequenceEntry& entry = timeline.entries[i];
            if (entry.start > position + kTimeSlack)
                break;
            if (entry.child == kNoTween)
            {
                // The first render has no earlier position and so includes callbacks at 0. After
                // that the old position is excluded: moving from 1 to 2 runs a callback at 2 but
                // not one at 1, and the next step does not repeat the one at 2.
                if (from < 0.0 || entry.start > from + kTimeSlack)
                    entry.callback();
            }
            else
            {
                TweenNode& child = Node(entry.child);
                if (child.complete)
                    continue;
                // The child's clock includes its own delay, so the limit does too. A child placed
                // at 1 with delay 0.5 and a 1 s loop stands at 1.5 when the timeline reaches 3.
                const double span = child.delay + child.Span();
                GotoTime(entry.child, std::clamp(position - entry.start, 0.0, span));
            }
            // The callback or nested tween just run may have killed this sequence, which ends the
            // walk.
            if (!Alive(index, generation))
                return;
        }
        return;
    }
    for (size_t i = count; i-- > 0;)
    {
        SequenceEntry& entry = timeline.entries[i];
        if (entry.start > from + kTimeSlack)
            continue;
        if (entry.child == kNoTween)
        {
            // The mirror of the forward rule: moving from 3 back to 1 runs a callback at 1 but not
            // one at 3, which was already reached going forwards.
            if (entry.start >= position - kTimeSlack && entry.start < from - kTimeSlack)
                entry.callback();
        }
        else
        {
            TweenNode& child = Node(entry.child);
            const double span = child.delay + child.Span();
            const double local = std::clamp(position - entry.start, 0.0, span);
            // Children that have not read their start values, or whose clock is not ahead of the
            // new place, have nothing to undo. For one placed at 2 and 1 s long, moving from 4 to
            // 2.5 takes its clock from 1 to 0.5.
            if (child.captured && local < child.time)
                GotoTime(entry.child, local);
        }
        if (!Alive(index, generation))
            return;
    }
}

// A restarting loop plays the timeline again from its start; nested tweens keep the start values
// they read the first time.
void TweenSystem::ResetTimeline(uint32_t index)
{
    detail::SequenceTimeline& timeline = *Node(index).timeline;
    // A negative position makes the next render count as the first, so callbacks at 0 run again.
    timeline.position = -1.0;
    for (const SequenceEntry& entry : timeline.entries)
    {
        if (entry.child == kNoTween)
            continue;
        TweenNode& child = Node(entry.child);
        // The fields are set directly, so nothing is written to the targets and no callback runs.
        // The started flag is left alone, so OnStart of nested tweens does not run again for each
        // loop.
        child.time = 0.0;
        child.completedLoops = 0;
        child.complete = false;
        if (child.IsSequence())
            ResetTimeline(entry.child);
    }
}

// ---------------------------------------------------------------------------------------------
// Control.

void TweenSystem::CompleteNode(uint32_t index)
{
    TweenNode& n = Node(index);
    if (n.state != NodeState::Alive || n.complete)
        return;
    const uint32_t generation = n.generation;
    if (!n.started)
    {
        if (n.HasDeadTarget())
        {
            KillQuietly(index);
            return;
        }
        // Skips what is left of the delay, then begins the tween first, because a speed-based
        // duration is unknown until then.
        n.time = std::max(n.time, n.delay);
        if (!Begin(index, generation))
            return;
    }
    // Tells GotoTime to finish an endless tween at its next loop end and not to stop if a callback
    // pauses it.
    n.completing = true;
    // An endless tween of 2 s loops with 3 of them done ends at 8 s; a finite one goes to the end
    // of its last loop.
    const double end = n.loops < 0 ? (n.completedLoops + 1) * n.duration : n.Span();
    GotoTime(index, n.delay + end);
    if (Alive(index, generation))
        n.completing = false;
}

void TweenSystem::RewindNode(uint32_t index)
{
    TweenNode& n = Node(index);
    const uint32_t generation = n.generation;
    if (n.HasDeadTarget())
    {
        KillQuietly(index);
        return;
    }
    // Has to come before the resets below: it writes the start values and runs OnUpdate, which may
    // kill the tween.
    GoBack(index, 0.0);
    if (!Alive(index, generation))
        return;
    n.completedLoops = 0;
    n.started = false;
    n.complete = false;
    n.completing = false;
    n.playing = false;
    if (n.IsSequence())
        ResetTimeline(index);
}

void TweenSystem::RestartNode(uint32_t index, bool includeDelay)
{
    const uint32_t generation = Node(index).generation;
    RewindNode(index);
    if (!Alive(index, generation))
        return;
    TweenNode& n = Node(index);
    n.playing = true;
    // Nothing is rendered here; with the clock at the end of the delay, the next step starts the
    // tween.
    if (!includeDelay)
        n.time = n.delay;
}

void TweenSystem::GotoNode(uint32_t index, double seconds, bool andPlay)
{
    TweenNode& n = Node(index);
    const uint32_t generation = n.generation;
    if (!n.started)
    {
        // The span of a speed-based tween is only known once it has started.
        GotoTime(index, std::max(n.time, n.delay));
        if (!Alive(index, generation))
            return;
    }
    const double span = n.Span();
    // Seconds past the span land on the end and complete the tween: 5 on a 3 s tween means 3.
    // Auto-kill may then remove it, hence the check before the pause flag is set.
    GotoTime(index, n.delay + std::clamp(seconds, 0.0, span));
    if (Alive(index, generation))
        n.playing = andPlay && !n.complete;
}

void TweenSystem::KillNode(uint32_t index, bool complete)
{
    TweenNode& n = Node(index);
    if (n.state != NodeState::Alive)
        return;
    if (n.HasDeadTarget())
    {
        KillQuietly(index);
        return;
    }
    if (complete)
    {
        // Completing may already have killed the tween through auto-kill or a callback; returning
        // then keeps it from being queued for release twice.
        const uint32_t generation = n.generation;
        CompleteNode(index);
        if (!Alive(index, generation))
            return;
    }
    MarkKilled(index, true);
    if (n.parent == kNoTween)
    {
        // Counts entries of m_Active that no longer belong there, which tells Compact that it has
        // work. A nested tween is not queued here, as its slot goes with its sequence.
        ++m_Unlisted;
        QueueRelease(index);
    }
}

void TweenSystem::MarkKilled(uint32_t index, bool runOnKill)
{
    TweenNode& n = Node(index);
    if (n.state != NodeState::Alive)
        return;
    // State and generation change before OnKill runs, so handles used inside it already read as
    // inactive and a second kill stops at the check above. Nested tweens are marked first, so
    // their OnKill runs before the sequence's own.
    n.state = NodeState::Killed;
    ++n.generation;
    n.playing = false;
    if (n.IsSequence())
        for (const SequenceEntry& entry : n.timeline->entries)
            if (entry.child != kNoTween)
                MarkKilled(entry.child, runOnKill);
    if (runOnKill && n.callbacks != nullptr && n.callbacks->onKill)
    {
        std::function<void()> callback = std::move(n.callbacks->onKill);
        n.callbacks->onKill = nullptr;
        callback();
    }
}

// Nested tweens are freed with the outermost sequence only, so that a timeline never points at a
// slot that a new tween has taken.
void TweenSystem::QueueRelease(uint32_t index)
{
    m_Released.push_back(index);
    const TweenNode& n = Node(index);
    if (n.IsSequence())
        for (const SequenceEntry& entry : n.timeline->entries)
            if (entry.child != kNoTween)
                QueueRelease(entry.child);
}

void TweenSystem::KillQuietly(uint32_t index)
{
    TweenNode& n = Node(index);
    // The false is passed down to nested tweens as well, so none of their OnKill callbacks run
    // either.
    MarkKilled(index, false);
    if (n.parent == kNoTween)
    {
        ++m_Unlisted;
        QueueRelease(index);
    }
}

void TweenSystem::Compact()
{
    if (m_Unlisted == 0 && m_Released.empty())
        return;
    // Also drops tweens that were nested since the last call. The remaining ones keep their order,
    // and so the order in which they are stepped.
    std::erase_if(m_Active,
                  [this](uint32_t index)
                  {
                      const TweenNode& n = Node(index);
                      return n.state != NodeState::Alive || n.parent != kNoTween;
                  });
    m_Unlisted = 0;
    for (uint32_t index : m_Released)
    {
        TweenNode& n = Node(index);
        // The generation must survive the reset. If the kill raised it from 4 to 5, the next tween
        // here uses 5 and handles holding 4 stay stale; starting again from 0 could revive old
        // handles.
        const uint32_t generation = n.generation;
        // Taken out first, because the reset destroys whatever the record still owns.
        std::unique_ptr<detail::SequenceTimeline> timeline = std::move(n.timeline);
        n = TweenNode();
        n.generation = generation;
        m_Free.push_back(index);
        // Kept with its room for entries: the next sequence built takes it.
        if (timeline)
        {
            std::vector<SequenceEntry> entries = std::move(timeline->entries);
            entries.clear();
            *timeline = detail::SequenceTimeline{};
            timeline->entries = std::move(entries);
            m_SpareTimelines.push_back(std::move(timeline));
        }
    }
    m_Released.clear();
}

// ---------------------------------------------------------------------------------------------
// Sequences.

TweenNode* TweenSystem::EditableSequence(uint32_t sequence, uint32_t generation)
{
    // A stale handle is ignored without a message, in line with other handle operations; the
    // refusals below are logged.
    TweenNode* seq = FindNode(sequence, generation);
    if (seq == nullptr)
        return nullptr;
    // A clock that has moved within the delay already counts as started.
    if (seq->started || seq->captured || seq->time > 0.0)
    {
        Log::Error("a sequence cannot change once it has started");
        return nullptr;
    }
    // The outer sequence took this one's span into its own duration when it was added, so a later
    // change would leave that length wrong.
    if (seq->parent != kNoTween)
    {
        Log::Error("a sequence cannot change once it is nested in another");
        return nullptr;
    }
    return seq;
}

bool TweenSystem::AddToSequence(uint32_t sequence, uint32_t generation, const TweenHandle& handle,
                                Placement where, double at)
{
    TweenNode* seq = EditableSequence(sequence, generation);
    if (seq == nullptr)
        return false;
    // The owner is compared first, since an index from another system would point at an unrelated
    // slot here.
    if (handle.m_Life != m_Life || FindNode(handle.m_Index, handle.m_Generation) == nullptr)
    {
        Log::Error("only a live tween of the same world can join a sequence");
        return false;
    }
    const uint32_t index = handle.m_Index;
    TweenNode& child = Node(index);
    // Only direct nesting in itself needs a test: a sequence inside another is not editable, so a
    // longer circle cannot be closed.
    if (index == sequence)
    {
        Log::Error("a sequence cannot contain itself");
        return false;
    }
    if (child.parent != kNoTween)
    {
        Log::Error("a tween can be nested in one sequence only");
        return false;
    }
    if (child.started || child.captured || child.time > 0.0)
    {
        Log::Error("a tween that has started cannot join a sequence");
        return false;
    }
    if (!(at >= 0.0))
    {
        Log::Error("a sequence cannot insert at ", at, " seconds");
        return false;
    }
    // An infinite span would make the sequence infinitely long. The child is altered only from
    // here on, after every refusal, so a refused tween is left as it was.
    if (child.loops < 0)
    {
        Log::Warning("an endless tween in a sequence plays once");
        child.loops = 1;
    }
    // The sequence needs the length now, while a speed turns into a duration only when the tween
    // starts.
    if (child.speedBased)
    {
        Log::Warning("a speed-based tween in a sequence takes its speed as a duration");
        child.speedBased = false;
    }
    detail::SequenceTimeline& timeline = *seq->timeline;
    double start = at;
    // Appending 2 s to an empty sequence and joining 3 s starts both at 0 and makes the duration
    // 3, so the next append starts at 3. Insert leaves the join point unchanged.
    if (where == Placement::Append)
        start = seq->duration;
    else if (where == Placement::Join)
        start = timeline.lastStart;
    if (where != Placement::Insert)
        timeline.lastStart = start;
    // Finds the place after all entries with the same start, which keeps equal starts in insertion
    // order.
    auto it = std::upper_bound(timeline.entries.begin(), timeline.entries.end(), start,
                               [](double s, const SequenceEntry& e) { return s < e.start; });
    timeline.entries.insert(it, SequenceEntry{start, index, nullptr});
    // A child at 2 with delay 0.5 and two loops of 1 s ends at 4.5; the sequence grows only if
    // that is later than its present end.
    seq->duration = std::max(seq->duration, start + child.delay + child.Span());
    child.parent = sequence;
    child.playing = true;
    // The child stays in m_Active until Compact removes it; meanwhile its parent index makes
    // Animate skip it.
    ++m_Unlisted;
    return true;
}

bool TweenSystem::AddCallback(uint32_t sequence, uint32_t generation, std::function<void()> callback,
                              bool atEnd, double at)
{
    TweenNode* seq = EditableSequence(sequence, generation);
    if (seq == nullptr)
        return false;
    // Refused here because RenderSequence calls entries without testing them.
    if (!callback)
    {
        Log::Error("a sequence callback cannot be empty");
        return false;
    }
    if (!(at >= 0.0))
    {
        Log::Error("a sequence cannot insert a callback at ", at, " seconds");
        return false;
    }
    // The join point is not touched, so a Join after an appended callback still lines up with the
    // last appended or joined tween.
    const double start = atEnd ? seq->duration : at;
    detail::SequenceTimeline& timeline = *seq->timeline;
    auto it = std::upper_bound(timeline.entries.begin(), timeline.entries.end(), start,
                               [](double s, const SequenceEntry& e) { return s < e.start; });
    timeline.entries.insert(it, SequenceEntry{start, kNoTween, std::move(callback)});
    seq->duration = std::max(seq->duration, start);
    return true;
}

bool TweenSystem::AddInterval(uint32_t sequence, uint32_t generation, double seconds)
{
    TweenNode* seq = EditableSequence(sequence, generation);
    if (seq == nullptr)
        return false;
    if (!(seconds >= 0.0))
    {
        Log::Error("a sequence interval must be zero or more seconds, not ", seconds);
        return false;
    }
    // No entry is stored, only a later end: after 1 s of content, an interval of 0.5 makes the
    // next append start at 1.5.
    seq->duration += seconds;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Management.

template <class Match, class Action>
int TweenSystem::ForEachListed(Match&& match, Action&& action)
{
    // Callbacks run by the actions may make tweens: those are appended and not visited.
    int found = 0;
    const size_t count = m_Active.size();
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t index = m_Active[i];
        const TweenNode& n = Node(index);
        if (n.state == NodeState::Alive && n.parent == kNoTween && match(n))
        {
            // Counts matches, not effects: a tween already paused counts for Pause, while one
            // killed by an earlier action's callback is no longer alive when reached and does not.
            ++found;
            action(index);
        }
    }
    return found;
}

// Complete tweens kept by auto-kill off and tweens whose target is gone are passed over, as they
// change nothing any more.
template <class Match>
bool TweenSystem::AnyListed(Match&& match) const
{
    for (uint32_t index : m_Active)
    {
        const TweenNode& n = Node(index);
        if (n.state == NodeState::Alive && n.parent == kNoTween && !n.complete && !n.HasDeadTarget() &&
            match(n))
            return true;
    }
    return false;
}

int TweenSystem::Kill(std::string_view id, bool complete)
{
    const uint32_t key = FindId(id);
    if (key == 0)
        return 0;
    return ForEachListed([key](const TweenNode& n) { return n.id == key; },
                         [this, complete](uint32_t index) { KillNode(index, complete); });
}

int TweenSystem::Kill(const Object& target, bool complete)
{
    // Compares life blocks, so the tweens' targets are matched without being dereferenced.
    const LifeBlock* life = target.Life();
    return ForEachListed([life](const TweenNode& n) { return n.target.Block() == life; },
                         [this, complete](uint32_t index) { KillNode(index, complete); });
}

int TweenSystem::KillAll(bool complete)
{
    return ForEachListed([](const TweenNode&) { return true; },
                         [this, complete](uint32_t index) { KillNode(index, complete); });
}

bool TweenSystem::IsTweening(std::string_view id, bool alsoPlaying) const
{
    const uint32_t key = FindId(id);
    if (key == 0)
        return false;
    // A paused tween counts as tweening unless alsoPlaying is set.
    return AnyListed([key, alsoPlaying](const TweenNode& n)
                     { return n.id == key && (!alsoPlaying || n.playing); });
}

bool TweenSystem::IsTweening(const Object& target, bool alsoPlaying) const
{
    const LifeBlock* life = target.Life();
    return AnyListed([life, alsoPlaying](const TweenNode& n)
                     { return n.target.Block() == life && (!alsoPlaying || n.playing); });
}

int TweenSystem::Pause(std::string_view id)
{
    const uint32_t key = FindId(id);
    if (key == 0)
        return 0;
    return ForEachListed([key](const TweenNode& n) { return n.id == key; },
                         [this](uint32_t index) { Node(index).playing = false; });
}

int TweenSystem::Play(std::string_view id)
{
    const uint32_t key = FindId(id);
    if (key == 0)
        return 0;
    // Sets only the flag, so a complete tween is counted but stays at its end, since Animate skips
    // complete ones.
    return ForEachListed([key](const TweenNode& n) { return n.id == key; },
                         [this](uint32_t index) { Node(index).playing = true; });
}

} // namespace tl
