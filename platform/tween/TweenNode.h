#pragma once

#include "platform/core/Object.h"
#include "platform/math/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenDriver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tl
{

namespace detail
{

inline constexpr uint32_t kNoTween = 0xFFFFFFFFu;

/// The callbacks of one tween; allocated only for tweens that have any.
struct TweenCallbacks
{
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

/// One element of a sequence's timeline: a nested tween, or a callback when `child` is kNoTween.
struct SequenceEntry
{
    double start = 0.0;
    uint32_t child = kNoTween;
    std::function<void()> callback;
};

/// The timeline of a sequence, sorted by start time (insertion order among equal starts).
struct SequenceTimeline
{
    std::vector<SequenceEntry> entries;
    double lastStart = 0.0; ///< Where the last appended or joined element starts (Join).
    double position = -1.0; ///< The timeline position last rendered; < 0 before the first.
};

enum class NodeState : uint8_t
{
    Free,
    Alive,
    Killed, ///< Handles are already stale; the slot is released after the step.
};

/// The record of one tween or sequence inside the system. Times are in seconds of the tween's own
/// clock (game time, or real time for real-time tweens).
struct TweenNode
{
    std::unique_ptr<TweenDriver> driver;        ///< Null for sequences.
    std::unique_ptr<SequenceTimeline> timeline; ///< Set for sequences only.
    std::unique_ptr<TweenCallbacks> callbacks;
    Ref<Object> target;

    double time = 0.0; ///< Position including the delay: 0 .. delay + duration × loops.
    double delay = 0.0;
    double duration = 0.0; ///< One loop; for speed-based tweens the speed until the start.
    int loops = 1;         ///< Negative: endless.
    int completedLoops = 0;

    uint32_t generation = 0;
    uint32_t id = 0;            ///< Interned id, 0 for none.
    uint32_t parent = kNoTween; ///< The sequence this tween is nested in.

    float easeParam = 0.0f; ///< Overshoot (back) or amplitude (elastic), if customEase.
    float easePeriod = 0.0f;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    NodeState state = NodeState::Free;

    bool playing = true;
    bool started = false;  ///< OnStart has run since creation (or the last rewind).
    bool captured = false; ///< Start values have been read.
    bool complete = false;
    bool completing = false; ///< Complete() on an endless tween: finish at the end of this loop.
    bool autoKill = true;
    bool realtime = false;
    bool relative = false;
    bool speedBased = false;
    bool customEase = false;

    bool IsSequence() const { return timeline != nullptr; }
    bool HasDeadTarget() const { return target.Block() != nullptr && !target; }
    /// The whole span of the tween after its delay; infinite for endless loops.
    double Span() const;
};

} // namespace detail
} // namespace tl
