/*
 * Implements the handles through which callers query, control and configure tweens that the tween
 * system owns. A handle holds a counted reference to the system's life block plus a slot index and
 * a generation, and looks its node up again at each call. Queries on a dead handle return false or
 * zero, and commands on it do nothing. Control calls go on to the system, while most settings are
 * written straight into the node. Tweens inside a sequence refuse the calls that would shift their
 * timing.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tl
{

using detail::kNoTween;
using detail::TweenNode;

TweenHandle::TweenHandle(detail::TweenSystemLife* life, uint32_t index, uint32_t generation)
    : m_Life(detail::TweenSystemLife::Acquire(life)), m_Index(index), m_Generation(generation)
{
}

TweenHandle::TweenHandle(const TweenHandle& o)
    : m_Life(detail::TweenSystemLife::Acquire(o.m_Life)), m_Index(o.m_Index), m_Generation(o.m_Generation)
{
}

// The moved-from handle keeps its numbers but loses its life block, so it acts as a dead handle
// and has nothing to release.
TweenHandle::TweenHandle(TweenHandle&& o) noexcept
    : m_Life(std::exchange(o.m_Life, nullptr)), m_Index(o.m_Index), m_Generation(o.m_Generation)
{
}

TweenHandle& TweenHandle::operator=(const TweenHandle& o)
{
    if (this != &o)
    {
        detail::TweenSystemLife* old = m_Life;
        // The new block is acquired before the old one is released. Both handles often share one
        // block, and it must not drop to zero references in between.
        m_Life = detail::TweenSystemLife::Acquire(o.m_Life);
        m_Index = o.m_Index;
        m_Generation = o.m_Generation;
        detail::TweenSystemLife::Release(old);
    }
    return *this;
}

TweenHandle& TweenHandle::operator=(TweenHandle&& o) noexcept
{
    if (this != &o)
    {
        // Releasing first is fine here: `o` still holds its own reference, so a shared block
        // survives.
        detail::TweenSystemLife::Release(m_Life);
        m_Life = std::exchange(o.m_Life, nullptr);
        m_Index = o.m_Index;
        m_Generation = o.m_Generation;
    }
    return *this;
}

TweenHandle::~TweenHandle()
{
    detail::TweenSystemLife::Release(m_Life);
}

TweenSystem* TweenHandle::LiveSystem() const
{
    // The life block can outlast the system; a null `object` means that the system is gone. The
    // generation then tells this tween from a later one in the same slot.
    if (m_Life == nullptr || m_Life->object == nullptr)
        return nullptr;
    return m_Life->object->FindNode(m_Index, m_Generation) != nullptr ? m_Life->object : nullptr;
}

TweenNode* TweenHandle::LiveNode() const
{
    if (m_Life == nullptr || m_Life->object == nullptr)
        return nullptr;
    return m_Life->object->FindNode(m_Index, m_Generation);
}

namespace
{

// Nested tweens follow their sequence: controlling one alone would tear the timeline.
bool RefuseNested(const TweenNode* n, const char* what)
{
    // A null node is not refused, so callers must test for null themselves before using it.
    if (n != nullptr && n->parent != kNoTween)
    {
        Log::Error("a tween in a sequence cannot ", what, " on its own: control the sequence");
        return true;
    }
    return false;
}

// Settings that shape how a tween starts mean nothing once it has.
bool RefuseStarted(const TweenNode* n, const char* what)
{
    if (n != nullptr && (n->started || n->captured))
    {
        Log::Error("a tween cannot change its ", what, " once it has started");
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Queries.

bool TweenHandle::IsActive() const
{
    return LiveNode() != nullptr;
}

bool TweenHandle::IsPlaying() const
{
    const TweenNode* n = LiveNode();
    return n != nullptr && n->playing && !n->complete;
}

bool TweenHandle::IsComplete() const
{
    const TweenNode* n = LiveNode();
    return n != nullptr && n->complete;
}

bool TweenHandle::IsNested() const
{
    const TweenNode* n = LiveNode();
    return n != nullptr && n->parent != kNoTween;
}

float TweenHandle::Elapsed(bool includeLoops) const
{
    const TweenNode* n = LiveNode();
    if (n == nullptr)
        return 0.0f;
    // `time` includes the delay, so the difference is negative while the tween still waits and is
    // raised to 0.
    const double elapsed = std::max(0.0, n->time - n->delay);
    if (includeLoops)
        return static_cast<float>(elapsed);
    if (n->complete)
        return static_cast<float>(n->duration);
    // With a delay of 1, a duration of 2, a time of 6.5 and 2 completed loops, 5.5 - 4 = 1.5
    // seconds of the current loop have passed.
    return static_cast<float>(elapsed - n->completedLoops * n->duration);
}

float TweenHandle::Progress() const
{
    const TweenNode* n = LiveNode();
    if (n == nullptr)
        return 0.0f;
    // Tested before the duration, so a completed tween of zero length reports 1 and not 0.
    if (n->complete)
        return 1.0f;
    if (n->duration <= 0.0 || !n->captured)
        return 0.0f;
    const double elapsed = std::max(0.0, n->time - n->delay);
    // Endless loops have no total to measure against, so this is the progress of the current loop:
    // at 5 seconds of 2-second loops it is (5 - 4) / 2 = 0.5.
    if (n->loops < 0)
        return static_cast<float>((elapsed - n->completedLoops * n->duration) / n->duration);
    return static_cast<float>(std::min(1.0, elapsed / n->Span()));
}

float TweenHandle::Duration(bool includeLoops) const
{
    const TweenNode* n = LiveNode();
    // The length of a speed-based tween depends on the distance, which is known only after
    // capture; until then 0 is returned.
    if (n == nullptr || (n->speedBased && !n->captured))
        return 0.0f;
    if (!includeLoops)
        return static_cast<float>(n->duration);
    return n->loops < 0 ? std::numeric_limits<float>::infinity() : static_cast<float>(n->Span());
}

int TweenHandle::CompletedLoops() const
{
    const TweenNode* n = LiveNode();
    return n == nullptr ? 0 : n->completedLoops;
}

// ---------------------------------------------------------------------------------------------
// Control.

void TweenHandle::Restart(bool includeDelay)
{
    // LiveSystem has already matched the generation, so passing the bare index on cannot reach
    // another tween. The other control calls follow the same pattern.
    if (TweenSystem* system = LiveSystem(); system != nullptr && !RefuseNested(LiveNode(), "restart"))
        system->RestartNode(m_Index, includeDelay);
}

void TweenHandle::Rewind()
{
    if (TweenSystem* system = LiveSystem(); system != nullptr && !RefuseNested(LiveNode(), "rewind"))
        system->RewindNode(m_Index);
}

void TweenHandle::Complete()
{
    if (TweenSystem* system = LiveSystem(); system != nullptr && !RefuseNested(LiveNode(), "complete"))
        system->CompleteNode(m_Index);
}

void TweenHandle::Goto(float seconds, bool andPlay)
{
    if (TweenSystem* system = LiveSystem(); system != nullptr && !RefuseNested(LiveNode(), "go to a time"))
        system->GotoNode(m_Index, seconds, andPlay);
}

void TweenHandle::Kill(bool complete)
{
    if (TweenSystem* system = LiveSystem(); system != nullptr && !RefuseNested(LiveNode(), "be killed"))
        system->KillNode(m_Index, complete);
}

void TweenHandle::ApplyPlaying(bool playing)
{
    TweenNode* n = LiveNode();
    // Sets the flag alone; time and completion stay as they are, and IsPlaying still returns false
    // for a completed tween.
    if (n != nullptr && !RefuseNested(n, playing ? "play" : "pause"))
        n->playing = playing;
}

// ---------------------------------------------------------------------------------------------
// Settings.

void TweenHandle::ApplyEase(Ease ease, bool custom, float overshootOrAmplitude, float period)
{
    // Neither nesting nor a started tween is refused: the ease shapes values and not the timeline,
    // so a sequence's children may change it.
    if (TweenNode* n = LiveNode())
    {
        n->ease = ease;
        n->customEase = custom;
        n->easeParam = overshootOrAmplitude;
        n->easePeriod = period;
    }
}

void TweenHandle::ApplyDelay(float seconds)
{
    TweenNode* n = LiveNode();
    if (n == nullptr || RefuseNested(n, "change its delay") || RefuseStarted(n, "delay"))
        return;
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(seconds >= 0.0f))
    {
        Log::Error("a tween delay must be zero or more seconds, not ", seconds);
        return;
    }
    n->delay = seconds;
}

void TweenHandle::ApplyLoops(int loops, LoopType type)
{
    TweenNode* n = LiveNode();
    if (n == nullptr || RefuseNested(n, "change its loops"))
        return;
    // Every negative count becomes -1, the mark for endless, and 0 becomes a single run: -5 gives
    // -1, 0 gives 1 and 3 stays 3.
    n->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    n->loopType = type;
}

void TweenHandle::ApplyRelative(bool relative)
{
    TweenNode* n = LiveNode();
    // Allowed for nested tweens, since it changes the values and not the timing, but only before
    // the start value is captured.
    if (n != nullptr && !RefuseStarted(n, "relative setting"))
        n->relative = relative;
}

void TweenHandle::ApplySpeedBased(bool speedBased)
{
    TweenNode* n = LiveNode();
    if (n == nullptr || RefuseNested(n, "become speed-based") || RefuseStarted(n, "speed setting"))
        return;
    // A sequence's length comes from what is placed in it, so there is no single distance to
    // divide by a speed.
    if (n->IsSequence())
    {
        Log::Error("a sequence cannot be speed-based");
        return;
    }
    n->speedBased = speedBased;
}

void TweenHandle::ApplyRealtime(bool realtime)
{
    if (TweenNode* n = LiveNode())
        n->realtime = realtime;
}

void TweenHandle::ApplyId(std::string_view id)
{
    if (TweenNode* n = LiveNode())
        n->id = m_Life->object->InternId(id);
}

void TweenHandle::ApplyTarget(Object& target)
{
    // Replaces an earlier target. The Ref lets the tween notice that the object is gone.
    if (TweenNode* n = LiveNode())
        n->target = Ref<Object>(&target);
}

void TweenHandle::ApplyAutoKill(bool autoKill)
{
    if (TweenNode* n = LiveNode())
        n->autoKill = autoKill;
}

void TweenHandle::ApplyCallback(CallbackKind kind, std::function<void()> callback)
{
    TweenNode* n = LiveNode();
    if (n == nullptr)
        return;
    // The callback block is allocated on first use, so tweens without callbacks carry only a null
    // pointer. Setting a kind again replaces the earlier callback of that kind.
    if (n->callbacks == nullptr)
        n->callbacks = std::make_unique<detail::TweenCallbacks>();
    detail::TweenCallbacks& c = *n->callbacks;
    switch (kind)
    {
    case CallbackKind::Start:
        c.onStart = std::move(callback);
        break;
    case CallbackKind::Update:
        c.onUpdate = std::move(callback);
        break;
    case CallbackKind::StepComplete:
        c.onStepComplete = std::move(callback);
        break;
    case CallbackKind::Complete:
        c.onComplete = std::move(callback);
        break;
    case CallbackKind::Kill:
        c.onKill = std::move(callback);
        break;
    }
}

Tween& Tween::From()
{
    TweenNode* n = LiveNode();
    if (n == nullptr || RefuseStarted(n, "start value"))
        return *this;
    // The driver receives the relative setting as it is now, so SetRelative belongs before From. A
    // node without a driver, or a driver that declines, only logs an error.
    if (n->driver == nullptr || !n->driver->MakeFrom(n->relative))
        Log::Error("this kind of tween cannot play from a given value");
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Sequences.

Sequence& Sequence::Append(const TweenHandle& tween)
{
    // On a dead sequence the call is skipped and the given tween is not added anywhere. The
    // generation goes along with the index, so the system can check the slot again.
    if (LiveNode() != nullptr)
        m_Life->object->AddToSequence(m_Index, m_Generation, tween, TweenSystem::Placement::Append, 0.0);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween)
{
    if (LiveNode() != nullptr)
        m_Life->object->AddToSequence(m_Index, m_Generation, tween, TweenSystem::Placement::Join, 0.0);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const TweenHandle& tween)
{
    // Only Insert passes a time of its own; Append and Join pass 0 and leave the position to their
    // placement.
    if (LiveNode() != nullptr)
        m_Life->object->AddToSequence(m_Index, m_Generation, tween, TweenSystem::Placement::Insert, seconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    if (LiveNode() != nullptr)
        m_Life->object->AddInterval(m_Index, m_Generation, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    // The flag true asks for the end of the sequence, so the 0 is only a filler; InsertCallback
    // passes false with a real time.
    if (LiveNode() != nullptr)
        m_Life->object->AddCallback(m_Index, m_Generation, std::move(callback), true, 0.0);
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback)
{
    if (LiveNode() != nullptr)
        m_Life->object->AddCallback(m_Index, m_Generation, std::move(callback), false, seconds);
    return *this;
}

} // namespace tl
