#pragma once

#include "platform/core/Object.h"
#include "platform/math/Easing.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace tl
{

class TweenSystem;

enum class LoopType : uint8_t
{
    Restart, ///< Every loop plays from the start to the end.
    Yoyo,    ///< Loops alternate: start to end, then end to start.
};

namespace detail
{

struct TweenNode;

/// Lets handles outlive their system safely: cleared when the system goes, freed with the last
/// handle.
using TweenSystemLife = Liveness<TweenSystem>;

} // namespace detail

/// A handle to a tween or a sequence. Cheap to copy; once its tween has been killed (or its world
/// is gone) every operation does nothing and the queries read as inactive, even if the system has
/// reused the slot for a new tween.
class TweenHandle
{
public:
    TweenHandle() = default;
    TweenHandle(const TweenHandle& o);
    TweenHandle(TweenHandle&& o) noexcept;
    TweenHandle& operator=(const TweenHandle& o);
    TweenHandle& operator=(TweenHandle&& o) noexcept;
    ~TweenHandle();

    /// True from creation until the tween is killed (completion kills it unless auto-kill is off).
    bool IsActive() const;
    /// Active, not paused and not complete.
    bool IsPlaying() const;
    /// Has reached its end (only visible on tweens whose auto-kill is off).
    bool IsComplete() const;
    /// Inside a sequence: controlled only through the sequence.
    bool IsNested() const;
    /// Seconds played after the delay, across all loops (`includeLoops`) or within the current one.
    float Elapsed(bool includeLoops = true) const;
    /// The played fraction, 0..1, of the whole tween (of the current loop for endless tweens).
    float Progress() const;
    /// Seconds of one loop, or of all loops (infinity when endless); the delay is not included.
    /// A speed-based tween knows its duration once it has started.
    float Duration(bool includeLoops = true) const;
    /// Loops played to their end so far.
    int CompletedLoops() const;

    /// Plays again from the start, with its delay unless `includeDelay` is false. The start values
    /// read at the first start are kept.
    void Restart(bool includeDelay = true);
    /// Goes back to the start values (before the delay) and pauses; OnStart runs again on the next
    /// start.
    void Rewind();
    /// Jumps to the end (for an endless tween: the end of the current loop), running the callbacks
    /// due on the way; a tween with auto-kill is then killed.
    void Complete();
    /// Jumps to `seconds` after the delay (clamped to 0 .. Duration(true)) and pauses, or plays on
    /// when `andPlay`. Reaching the end completes the tween.
    void Goto(float seconds, bool andPlay = false);
    /// Kills the tween, after completing it when `complete`; its OnKill runs.
    void Kill(bool complete = false);

    bool operator==(const TweenHandle& o) const
    {
        return m_Life == o.m_Life && m_Index == o.m_Index && m_Generation == o.m_Generation;
    }

protected:
    friend class TweenSystem;
    TweenHandle(detail::TweenSystemLife* life, uint32_t index, uint32_t generation);

    /// The system, or null when the tween is no longer alive.
    TweenSystem* LiveSystem() const;
    /// The tween's record, or null when it is no longer alive.
    detail::TweenNode* LiveNode() const;

    void ApplyEase(Ease ease, bool custom, float overshootOrAmplitude, float period);
    void ApplyDelay(float seconds);
    void ApplyLoops(int loops, LoopType type);
    void ApplyRelative(bool relative);
    void ApplySpeedBased(bool speedBased);
    void ApplyRealtime(bool realtime);
    void ApplyId(std::string_view id);
    void ApplyTarget(Object& target);
    void ApplyAutoKill(bool autoKill);
    void ApplyPlaying(bool playing);
    enum class CallbackKind
    {
        Start,
        Update,
        StepComplete,
        Complete,
        Kill,
    };
    void ApplyCallback(CallbackKind kind, std::function<void()> callback);

    detail::TweenSystemLife* m_Life = nullptr;
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

/// The settings every tween and sequence shares; each returns the handle so that calls chain.
/// Settings that shape the start (delay, relative, speed-based) are refused once it has started.
template <class Self>
class TweenOptions : public TweenHandle
{
public:
    /// The easing of the progress. [Default: out-quad for tweens, linear for sequences]
    Self& SetEase(Ease ease)
    {
        ApplyEase(ease, false, 0.0f, 0.0f);
        return Me();
    }
    /// An ease with its overshoot (back eases) or amplitude (elastic), and period (elastic; 0 or
    /// less: the standard period).
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f)
    {
        ApplyEase(ease, true, overshootOrAmplitude, period);
        return Me();
    }
    /// Seconds to wait before the start values are read and the tween begins. [Limit: >= 0]
    Self& SetDelay(float seconds)
    {
        ApplyDelay(seconds);
        return Me();
    }
    /// Plays `loops` times (a negative count: endless; 0 counts as 1). [Default: 1, Restart]
    Self& SetLoops(int loops, LoopType type = LoopType::Restart)
    {
        ApplyLoops(loops, type);
        return Me();
    }
    /// The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true)
    {
        ApplyRelative(relative);
        return Me();
    }
    /// The duration given is a speed in units of the value per second; the duration follows from
    /// the distance when the tween starts. Refused inside sequences.
    Self& SetSpeedBased(bool speedBased = true)
    {
        ApplySpeedBased(speedBased);
        return Me();
    }
    /// Runs on real time, whatever the time scale (a nested tween follows its sequence's clock).
    Self& SetRealtime(bool realtime = true)
    {
        ApplyRealtime(realtime);
        return Me();
    }
    /// A name to find the tween again by (kill, pause, play, is-tweening); empty clears it.
    Self& SetId(std::string_view id)
    {
        ApplyId(id);
        return Me();
    }
    /// The object the tween changes: kill and is-tweening by target find it, and the tween is
    /// killed quietly (no callback runs) once the object is destroyed.
    Self& SetTarget(Object& target)
    {
        ApplyTarget(target);
        return Me();
    }
    /// Kill the tween when it completes. [Default: true]
    Self& SetAutoKill(bool autoKill)
    {
        ApplyAutoKill(autoKill);
        return Me();
    }
    /// Stops the clock of the tween (a new tween can be made paused).
    Self& Pause()
    {
        ApplyPlaying(false);
        return Me();
    }
    /// Lets the clock run again; does nothing to a complete tween (see Restart).
    Self& Play()
    {
        ApplyPlaying(true);
        return Me();
    }
    /// Once, when the tween starts after its delay (again after a rewind or restart).
    Self& OnStart(std::function<void()> callback)
    {
        ApplyCallback(CallbackKind::Start, std::move(callback));
        return Me();
    }
    /// Every time the tween has written its values.
    Self& OnUpdate(std::function<void()> callback)
    {
        ApplyCallback(CallbackKind::Update, std::move(callback));
        return Me();
    }
    /// At the end of every loop (the last one included), before OnComplete.
    Self& OnStepComplete(std::function<void()> callback)
    {
        ApplyCallback(CallbackKind::StepComplete, std::move(callback));
        return Me();
    }
    /// When the last loop ends.
    Self& OnComplete(std::function<void()> callback)
    {
        ApplyCallback(CallbackKind::Complete, std::move(callback));
        return Me();
    }
    /// When the tween is killed, by completion or a kill (not when its target was destroyed).
    Self& OnKill(std::function<void()> callback)
    {
        ApplyCallback(CallbackKind::Kill, std::move(callback));
        return Me();
    }

protected:
    TweenOptions() = default;
    TweenOptions(detail::TweenSystemLife* life, uint32_t index, uint32_t generation)
        : TweenHandle(life, index, generation)
    {
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

/// A tween of one value.
class Tween : public TweenOptions<Tween>
{
public:
    Tween() = default;
    /// Plays from the end value given to the value the target has now, jumping to the given value
    /// at once (with SetRelative first: from the current value plus the given offset). Refused once
    /// started, and by kinds of tween that cannot run from a value (paths, punches).
    Tween& From();

private:
    friend class TweenSystem;
    Tween(detail::TweenSystemLife* life, uint32_t index, uint32_t generation)
        : TweenOptions(life, index, generation)
    {
    }
};

/// Tweens and callbacks laid out on a timeline, played as one tween. Build it before its first
/// step; it cannot change once started. Nested tweens follow the sequence's clock and are
/// controlled only through it.
class Sequence : public TweenOptions<Sequence>
{
public:
    Sequence() = default;
    /// Adds `tween` (a tween or a sequence) at the current end of the timeline.
    Sequence& Append(const TweenHandle& tween);
    /// Adds `tween` at the start of the element appended or joined last.
    Sequence& Join(const TweenHandle& tween);
    /// Adds `tween` at `seconds` from the start of the timeline. [Limit: >= 0]
    Sequence& Insert(float seconds, const TweenHandle& tween);
    /// Extends the timeline by a pause of `seconds`. [Limit: >= 0]
    Sequence& AppendInterval(float seconds);
    /// Calls `callback` at the current end of the timeline.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Calls `callback` at `seconds` from the start of the timeline. [Limit: >= 0]
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    friend class TweenSystem;
    Sequence(detail::TweenSystemLife* life, uint32_t index, uint32_t generation)
        : TweenOptions(life, index, generation)
    {
    }
};

} // namespace tl
