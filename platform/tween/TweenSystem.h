#pragma once

#include "platform/core/World.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenDriver.h"
#include "platform/tween/TweenNode.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tl
{

/// The tweens of one world, stepped at the tween step of the frame (after due calls and timed
/// sequences, before OnLateUpdate): game-time tweens by the frame's dt, real-time tweens by the
/// unscaled dt, in the order they were made. Made on first use through Of(world); the Tweens
/// functions reach it through the current world. The time model, ordering and kill rules are in
/// docs/tween.md.
class TweenSystem : public WorldSystem
{
public:
    TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;
    /// Frees every tween without running a callback.
    ~TweenSystem() override;

    /// The tween system of `world`, added to it on first use.
    static TweenSystem& Of(World& world);
    /// The tween system of `world`, or null when none has been made.
    static TweenSystem* Find(const World& world);

    /// A tween of a value read by `getter` and written by `setter`, to `end` over `duration`
    /// seconds. Inert (and an error is logged) when the getter or the setter is empty.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
             float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
             float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    /// A tween of any kind of value: `driver` reads and writes it. Inert (error) for a null driver.
    Tween Add(std::unique_ptr<TweenDriver> driver, float duration);
    /// An empty sequence, linear unless eased.
    Sequence NewSequence();

    // Management. These find tweens and sequences that are not nested in a sequence.

    /// Kills every tween with this id (completing each first when `complete`); returns how many.
    int Kill(std::string_view id, bool complete = false);
    /// Kills every tween whose target is `target`; returns how many.
    int Kill(const Object& target, bool complete = false);
    /// Kills every tween; returns how many.
    int KillAll(bool complete = false);
    /// An active tween with this id has not completed yet (and is playing, with `alsoPlaying`).
    bool IsTweening(std::string_view id, bool alsoPlaying = false) const;
    /// An active tween with this target has not completed yet (and is playing, with `alsoPlaying`).
    bool IsTweening(const Object& target, bool alsoPlaying = false) const;
    /// Pauses every tween with this id; returns how many.
    int Pause(std::string_view id);
    /// Lets every tween with this id run again; returns how many.
    int Play(std::string_view id);
    /// Tweens and sequences alive, nested ones not counted.
    size_t ActiveCount() const { return m_Active.size() - m_Unlisted; }

    void Animate(float dt, float unscaledDt) override;

private:
    friend class TweenHandle;
    friend class Sequence;
    friend class Tween;

    struct IdHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct IdEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };
    enum class Placement
    {
        Append,
        Join,
        Insert,
    };

    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    using Chunk = std::array<detail::TweenNode, kChunkSize>;

    detail::TweenNode& Node(uint32_t index)
    {
        return (*m_Chunks[index >> kChunkBits])[index & (kChunkSize - 1)];
    }
    const detail::TweenNode& Node(uint32_t index) const
    {
        return (*m_Chunks[index >> kChunkBits])[index & (kChunkSize - 1)];
    }
    detail::TweenNode* FindNode(uint32_t index, uint32_t generation);
    const detail::TweenNode* FindNode(uint32_t index, uint32_t generation) const;
    uint32_t NewNode(std::unique_ptr<TweenDriver> driver, double duration);
    Tween Handle(uint32_t index) { return Tween(m_Life, index, Node(index).generation); }
    uint32_t InternId(std::string_view id);
    uint32_t FindId(std::string_view id) const;
    bool Alive(uint32_t index, uint32_t generation) const
    {
        const detail::TweenNode& n = Node(index);
        return n.state == detail::NodeState::Alive && n.generation == generation;
    }

    // The clock of one tween.
    void GotoTime(uint32_t index, double time);
    void GoBack(uint32_t index, double time);
    bool Begin(uint32_t index, uint32_t generation);
    void Finish(uint32_t index, uint32_t generation);
    void RenderAt(uint32_t index, double loopTime, int loop);
    void RenderLoopEnd(uint32_t index, int loop);
    void RenderSequence(uint32_t index, double position);
    void ResetTimeline(uint32_t index);
    /// Runs one callback of the tween, if set; false when the tween is no longer alive after it.
    bool Fire(uint32_t index, uint32_t generation, std::function<void()> detail::TweenCallbacks::*which)
    {
        if (!Alive(index, generation))
            return false;
        if (Node(index).callbacks != nullptr)
            RunCallback(index, which);
        return Alive(index, generation);
    }
    void RunCallback(uint32_t index, std::function<void()> detail::TweenCallbacks::*which);

    // Control, for handles.
    void CompleteNode(uint32_t index);
    void RewindNode(uint32_t index);
    void RestartNode(uint32_t index, bool includeDelay);
    void GotoNode(uint32_t index, double seconds, bool andPlay);
    void KillNode(uint32_t index, bool complete);
    void MarkKilled(uint32_t index, bool runOnKill);
    void QueueRelease(uint32_t index);
    void KillQuietly(uint32_t index);
    void Compact();
    bool AddToSequence(uint32_t sequence, uint32_t generation, const TweenHandle& child, Placement where,
                       double at);
    bool AddCallback(uint32_t sequence, uint32_t generation, std::function<void()> callback, bool atEnd,
                     double at);
    bool AddInterval(uint32_t sequence, uint32_t generation, double seconds);
    detail::TweenNode* EditableSequence(uint32_t sequence, uint32_t generation);

    template <class Match, class Action>
    int ForEachListed(Match&& match, Action&& action);
    template <class Match>
    bool AnyListed(Match&& match) const;

    // Chunks keep nodes in place while callbacks add more.
    std::vector<std::unique_ptr<Chunk>> m_Chunks;
    uint32_t m_NodeCount = 0;
    std::vector<uint32_t> m_Free;
    std::vector<std::unique_ptr<detail::SequenceTimeline>> m_SpareTimelines; ///< Of released sequences.

    std::vector<uint32_t> m_Active;   ///< Tweens not nested in a sequence, in the order they were made.
    std::vector<uint32_t> m_Released; ///< Killed nodes, freed after the step.
    size_t m_Unlisted = 0;            ///< Entries of m_Active killed or nested since the last compaction.
    std::unordered_map<std::string, uint32_t, IdHash, IdEqual> m_Ids;
    detail::TweenSystemLife* m_Life;
};

} // namespace tl
