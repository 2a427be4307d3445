/*
 * Simulates a rope as a chain of points with Verlet integration, where velocity is the gap between
 * m_Points and m_Previous, so both arrays must keep the same size and order. Simulate builds the
 * chain on first use, moves the points, pulls the links back to length and counts still frames; a
 * resting rope skips that work until it is woken. RopeCursor limits a wanted length and passes it
 * to SetRestLength, which adds or removes links at the cursor.
 */
#include "platform/media/Rope.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/media/MediaSystem.h"

#include <algorithm>
#include <cmath>

namespace tl
{

float Rope::CalculateLength() const
{
    float length = 0.0f;
    for (size_t i = 1; i < m_Points.size(); ++i)
        length += Vector3::Distance(m_Points[i - 1], m_Points[i]);
    return length;
}

int Rope::WantedSegments() const
{
    const float link = std::max(m_SegmentLength, 1e-3f);
    // The small deduction keeps rounding from adding a link: a ratio of 10.00001 gives 10, while
    // 10.5 gives 11. At least one segment remains, so divisions by the count are valid.
    return std::max(1, static_cast<int>(std::ceil(m_RestLength / link - 1e-4f)));
}

void Rope::Build()
{
    const int segments = WantedSegments();
    const Vector3 start = GetTransform().GetPosition();
    const float link = m_RestLength / static_cast<float>(segments);
    m_Points.clear();
    for (int i = 0; i <= segments; ++i)
        m_Points.push_back(start + Vector3::Down() * (link * static_cast<float>(i)));
    // Equal arrays mean no velocity, so the rope starts at rest.
    m_Previous = m_Points;
    Wake();
}

void Rope::SetRestLength(float length, float at)
{
    length = std::max(length, 0.0f);
    // Setting the same length again leaves a resting rope at rest.
    if (length != m_RestLength)
        Wake();
    m_RestLength = length;
    // Without a chain yet, Build will use the new length.
    if (m_Points.empty())
        return;
    const int segments = WantedSegments();
    // Links come and go at the cursor; the chain beyond it moves by one link, keeping its shape
    // and its motion, so that a change of length does not jolt the rope.
    auto shiftFrom = [&](size_t first, const Vector3& by)
    {
        for (size_t j = first; j < m_Points.size(); ++j)
        {
            m_Points[j] += by;
            m_Previous[j] += by;
        }
    };
    auto cursor = [&](int lo, int hi)
    {
        // With 10 segments and `at` 0.25, 2.5 rounds to 3. The count is read on each call because
        // the loops below change it.
        return static_cast<size_t>(
            std::clamp(static_cast<int>(std::lround(at * static_cast<float>(SegmentCount()))), lo, hi));
    };
    while (SegmentCount() < segments)
    {
        const size_t i = cursor(0, SegmentCount() - 1);
        // The new point takes the old place of i + 1 and the velocity of point i, and the points
        // beyond move on by one link.
        const Vector3 link = m_Points[i + 1] - m_Points[i];
        m_Points.insert(m_Points.begin() + static_cast<std::ptrdiff_t>(i + 1), m_Points[i] + link);
        m_Previous.insert(m_Previous.begin() + static_cast<std::ptrdiff_t>(i + 1), m_Previous[i] + link);
        shiftFrom(i + 2, link);
    }
    // WantedSegments gives at least 1, so two or more segments exist here and the cursor range is
    // not empty.
    while (SegmentCount() > segments)
    {
        // Never one of the two ends: they are tied.
        const size_t i = cursor(1, SegmentCount() - 1);
        const Vector3 link = m_Points[i] - m_Points[i + 1];
        m_Points.erase(m_Points.begin() + static_cast<std::ptrdiff_t>(i));
        m_Previous.erase(m_Previous.begin() + static_cast<std::ptrdiff_t>(i));
        shiftFrom(i, link);
    }
}

bool Rope::EndsWhereTheyRested(const Vector3& start, const Transform* end) const
{
    // A different end object counts as moved, even at the same spot.
    if (end != m_RestingEndTransform)
        return false;
    const float still = kStillMove * kStillMove;
    if ((start - m_RestingStart).SqrMagnitude() > still)
        return false;
    return end == nullptr || (end->GetPosition() - m_RestingEnd).SqrMagnitude() <= still;
}

void Rope::Simulate(float dt)
{
    if (m_Points.empty())
        Build();
    if (dt <= 0.0f)
        return;
    const size_t last = m_Points.size() - 1;
    const Transform* end = m_End.Get();
    const Vector3 start = GetTransform().GetPosition();
    if (IsResting())
    {
        if (EndsWhereTheyRested(start, end))
            return;
        Wake();
    }
    const float damping = Mathf::Clamp01(m_Damping);
    for (size_t i = 1; i <= last; ++i)
    {
        const Vector3 current = m_Points[i];
        // The factor is the share of velocity kept: 1 keeps all motion and 0 drops it, so a higher
        // m_Damping slows the rope less.
        m_Points[i] += (current - m_Previous[i]) * damping + m_Gravity * (dt * dt);
        m_Previous[i] = current;
    }
    // Writing both arrays pins the point without giving it velocity.
    m_Points[0] = m_Previous[0] = start;
    if (end != nullptr)
        m_Points[last] = m_Previous[last] = end->GetPosition();

    const float link = m_RestLength / static_cast<float>(last);
    // Correcting one link disturbs its neighbours, so repeated passes bring the chain closer to
    // length.
    for (int pass = 0; pass < std::max(m_Iterations, 1); ++pass)
        for (size_t i = 0; i < last; ++i)
        {
            Vector3& a = m_Points[i];
            Vector3& b = m_Points[i + 1];
            const Vector3 delta = b - a;
            const float distance = delta.Magnitude();
            if (distance < 1e-6f)
                continue;
            // Negative for a short link, which pushes the points apart. With a link of 0.5 and a
            // distance of 0.6 the correction is 0.1 long, so two free points move 0.05 each.
            const Vector3 correction = delta * ((distance - link) / distance);
            // A tied point does not move: its neighbour takes the whole correction.
            const bool aFixed = i == 0;
            const bool bFixed = i + 1 == last && end != nullptr;
            if (aFixed && bFixed)
                continue;
            if (aFixed)
                b -= correction;
            else if (bFixed)
                a += correction;
            else
            {
                a += correction * 0.5f;
                b -= correction * 0.5f;
            }
        }

    // The rope rests once no point has moved, and neither end, for a while.
    float moved = 0.0f;
    // Tied points have equal entries in both arrays and show no movement here, so the ends are
    // also checked against their resting places.
    for (size_t i = 0; i <= last; ++i)
        moved = std::max(moved, (m_Points[i] - m_Previous[i]).SqrMagnitude());
    const bool still =
        moved <= kStillMove * kStillMove && (m_StillFrames == 0 || EndsWhereTheyRested(start, end));
    if (!still)
    {
        Wake();
        return;
    }
    // Recorded on the first still frame only, so an end creeping by less than the limit per frame
    // is noticed once the drift adds up.
    if (m_StillFrames == 0)
    {
        m_RestingStart = start;
        m_RestingEndTransform = end;
        m_RestingEnd = end != nullptr ? end->GetPosition() : Vector3::Zero();
    }
    ++m_StillFrames;
}

void Rope::OnEnable()
{
    MediaSystem::Of(GetGameObject().GetWorld()).Ropes().Add(*this, m_Slot);
}

void Rope::OnDisable()
{
    MediaSystem::Of(GetGameObject().GetWorld()).Ropes().Remove(m_Slot);
}

Rope* RopeCursor::GetRope() const
{
    if (Rope* rope = m_Rope.Get())
        return rope;
    return GetComponent<Rope>();
}

void RopeCursor::ChangeLength(float length)
{
    Rope* rope = GetRope();
    if (rope == nullptr)
    {
        Log::Error("RopeCursor on ", GetGameObject().GetName(), ": no rope to change");
        return;
    }
    // The upper limit is raised to the lower one because std::clamp needs them in order: a minimum
    // of 2 and a maximum of 1 give 2.
    const float lo = std::max(m_MinLength, 0.0f);
    rope->SetRestLength(std::clamp(length, lo, std::max(m_MaxLength, lo)), m_CursorMu);
}

void RopeCursor::SetCursorMu(float mu)
{
    m_CursorMu = Mathf::Clamp01(mu);
}

void RegisterFields(TypeBuilder<Rope>& type)
{
    type.Base<Behaviour>()
        .Field("m_RestLength", &Rope::m_RestLength)
        .Field("m_SegmentLength", &Rope::m_SegmentLength)
        .Field("m_End", &Rope::m_End)
        .Field("m_Gravity", &Rope::m_Gravity)
        .Field("m_Damping", &Rope::m_Damping)
        .Field("m_Iterations", &Rope::m_Iterations);
}

void RegisterFields(TypeBuilder<RopeCursor>& type)
{
    // A loaded m_CursorMu does not pass through SetCursorMu; SetRestLength still clamps the index
    // it leads to.
    type.Base<Behaviour>()
        .Field("m_Rope", &RopeCursor::m_Rope)
        .Field("m_CursorMu", &RopeCursor::m_CursorMu)
        .Field("m_MinLength", &RopeCursor::m_MinLength)
        .Field("m_MaxLength", &RopeCursor::m_MaxLength);
}

TL_REGISTER(Rope)
{
    RegisterFields(type);
}
TL_REGISTER(RopeCursor)
{
    RegisterFields(type);
}

} // namespace tl
