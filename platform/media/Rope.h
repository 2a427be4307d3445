#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace tl
{

class MediaSystem;
class RopeCursor;
template <class T>
class TypeBuilder;

/// A hanging rope from its object's position, optionally tied at its other end to a transform: a
/// chain of points kept at the rest length by a few constraint passes a frame (position-based, as
/// cloth and cable solvers do). The rest length is read here and changed through a RopeCursor.
/// The chain is only looks: it is stepped while the world is shown (MediaSystem::IsShown), and a
/// rope that has come to rest (no point moved visibly for a while) stops being stepped, as a
/// physics body sleeps, until one of its ends moves or its length changes.
class Rope : public Behaviour
{
public:
    /// The length the rope would have hanging free, in world units.
    float GetRestLength() const { return m_RestLength; }
    /// The length of the chain as simulated now.
    float CalculateLength() const;
    /// The chain from the start (this object) to the end, in world space; empty until first stepped.
    const std::vector<Vector3>& Points() const { return m_Points; }
    int SegmentCount() const { return static_cast<int>(m_Points.size()) - 1; }
    Transform* GetEnd() const { return m_End.Get(); }
    void SetEnd(Transform* end)
    {
        m_End = end;
        Wake();
    }
    /// True while the rope lies still and is not stepped.
    bool IsResting() const { return m_StillFrames >= kFramesToRest; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MediaSystem;
    friend class RopeCursor;
    friend void RegisterFields(TypeBuilder<Rope>& type);

    /// New rest length; points are added or removed at fraction `at` (0 start .. 1 end) of the chain.
    void SetRestLength(float length, float at);
    void Build();
    void Simulate(float dt);
    int WantedSegments() const;
    void Wake() { m_StillFrames = 0; }
    /// Where the ends are now; false when either has moved from where the rope came to rest.
    bool EndsWhereTheyRested(const Vector3& start, const Transform* end) const;

    /// A point moving less than this a step is still to the eye.
    static constexpr float kStillMove = 1e-4f;
    /// Steps in a row with every point still before the rope rests (a second at 60 frames).
    static constexpr int kFramesToRest = 60;

    float m_RestLength = 10.0f;   ///< World units. [Limit: >= 0]
    float m_SegmentLength = 0.5f; ///< Rest length of one link. [Limit: > 0]
    Ref<Transform> m_End;         ///< Optional: the end is tied here.
    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    float m_Damping = 0.98f; ///< Share of the velocity kept per step. [Limit: 0..1]
    int m_Iterations = 8;    ///< Constraint passes per frame. [Limit: >= 1]

    std::vector<Vector3> m_Points;
    std::vector<Vector3> m_Previous;
    int m_StillFrames = 0;
    Vector3 m_RestingStart;
    Vector3 m_RestingEnd;
    const Transform* m_RestingEndTransform = nullptr;
    int m_Slot = -1;
};

/// Changes the rest length of a rope, adding or removing links at a point along it (the cursor).
class RopeCursor : public Behaviour
{
public:
    /// Sets the rope's rest length to `length`, clamped to the cursor's limits. Without a rope
    /// (none set and none on this object) it is an error.
    void ChangeLength(float length);
    /// The rope changed: the one set, else the one on this object; null when neither.
    Rope* GetRope() const;
    float GetCursorMu() const { return m_CursorMu; }
    /// Where links come and go: 0 at the rope's start, 1 at its end (clamped).
    void SetCursorMu(float mu);

private:
    friend void RegisterFields(TypeBuilder<RopeCursor>& type);

    Ref<Rope> m_Rope;
    float m_CursorMu = 0.0f;
    float m_MinLength = 0.0f;    ///< [Limit: >= 0]
    float m_MaxLength = 1000.0f; ///< [Limit: >= m_MinLength]
};

} // namespace tl
