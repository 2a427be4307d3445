/*
 * Moves a point along straight or curved waypoints at constant speed. Capture puts the value read
 * from the getter in front of the waypoints, and Measure then builds a table of lengths from the
 * start to each sample. PointAt turns a fraction of the total length into a table position and
 * from there into a segment and its curve parameter. Capture has to run before Render or
 * RenderExact, because both read the points and the table it prepares.
 */
#include "platform/tween/PathDriver.h"

#include <algorithm>

namespace tl
{

PathDriver::PathDriver(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       std::vector<Vector3> waypoints, PathType type, int resolution)
    : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Points(std::move(waypoints)), m_Type(type),
      m_Resolution(type == PathType::Linear ? 1 : std::max(1, resolution))
{
}

void PathDriver::Capture(bool relative)
{
    const Vector3 start = m_Getter();
    if (relative)
        for (Vector3& p : m_Points)
            p += start;
    m_Points.insert(m_Points.begin(), start);
    Measure();
}

void PathDriver::Measure()
{
    // Capture has just inserted the start, so the list is never empty here and the subtraction
    // cannot wrap.
    const size_t segments = m_Points.size() - 1;
    m_Cumulative.assign(1, 0.0f);
    // One entry for the start plus one per sample: 2 segments at resolution 10 give 21 entries.
    m_Cumulative.reserve(segments * static_cast<size_t>(m_Resolution) + 1);
    Vector3 previous = m_Points.front();
    for (size_t s = 0; s < segments; ++s)
        for (int k = 1; k <= m_Resolution; ++k)
        {
            const Vector3 p = SegmentPoint(s, static_cast<float>(k) / static_cast<float>(m_Resolution));
            m_Cumulative.push_back(m_Cumulative.back() + Vector3::Distance(previous, p));
            previous = p;
        }
}

Vector3 PathDriver::SegmentPoint(size_t segment, float u) const
{
    const Vector3& p1 = m_Points[segment];
    const Vector3& p2 = m_Points[segment + 1];
    if (m_Type == PathType::Linear)
        return Vector3::LerpUnclamped(p1, p2, u);
    // The ends repeat their point, so the curve leaves the first and reaches the last point.
    const Vector3& p0 = segment == 0 ? p1 : m_Points[segment - 1];
    const Vector3& p3 = segment + 2 < m_Points.size() ? m_Points[segment + 2] : p2;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

Vector3 PathDriver::PointAt(float fraction) const
{
    if (m_Cumulative.size() < 2)
        return m_Points.empty() ? Vector3() : m_Points.back();
    const float total = m_Cumulative.back();
    // A path whose points all coincide has no length to divide, so it rests on its last point.
    if (!(total > 0.0f) || fraction >= 1.0f)
        return m_Points.back();
    const float distance = std::max(0.0f, fraction) * total;
    // The first sample past `distance`; coincident points make empty spans, which this skips.
    auto it = std::upper_bound(m_Cumulative.begin(), m_Cumulative.end(), distance);
    if (it == m_Cumulative.end())
        return m_Points.back();
    // The table begins with 0 and `distance` is never negative, so the iterator is past the first
    // entry and the subtraction is valid.
    const auto sample = static_cast<size_t>(it - m_Cumulative.begin()) - 1;
    const float span = m_Cumulative[sample + 1] - m_Cumulative[sample];
    const float within = span > 0.0f ? (distance - m_Cumulative[sample]) / span : 0.0f;
    // With resolution 10, sample 23 is step 3 of segment 2; halfway through that span, u is (3 +
    // 0.5) / 10 = 0.35.
    const size_t segment = sample / static_cast<size_t>(m_Resolution);
    const auto step = static_cast<float>(sample % static_cast<size_t>(m_Resolution));
    return SegmentPoint(segment, (step + within) / static_cast<float>(m_Resolution));
}

void PathDriver::Render(float t)
{
    m_Setter(PointAt(t));
}

void PathDriver::RenderExact(bool atEnd)
{
    m_Setter(atEnd ? m_Points.back() : m_Points.front());
}

} // namespace tl
