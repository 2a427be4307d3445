#pragma once

#include "platform/math/Vector3.h"
#include "platform/tween/TweenDriver.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tl
{

/// How a path joins its points.
enum class PathType : uint8_t
{
    Linear,     ///< Straight lines from point to point.
    CatmullRom, ///< A smooth curve through every point.
};

/// A point moved along a path through waypoints in full 3D, at constant speed along the path: the
/// eased progress is the fraction of the path's length covered. The path starts at the value read
/// when the tween starts and passes through every waypoint, ending exactly on the last.
class PathDriver : public TweenDriver
{
public:
    /// `resolution`: samples per segment that measure a curved path's length. [Limit: >= 1;
    /// a linear path is measured exactly]
    PathDriver(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
               std::vector<Vector3> waypoints, PathType type, int resolution);

    /// Reads the start point; `relative` waypoints are offsets from it.
    void Capture(bool relative) override;
    void Render(float t) override;
    void RenderExact(bool atEnd) override;
    /// The path's length (known once captured).
    float Distance() const override { return m_Cumulative.empty() ? 0.0f : m_Cumulative.back(); }
    /// The point at `fraction` (clamped to 0..1) of the path's length.
    Vector3 PointAt(float fraction) const;

private:
    Vector3 SegmentPoint(size_t segment, float u) const;
    void Measure();

    std::function<Vector3()> m_Getter;
    std::function<void(Vector3)> m_Setter;
    std::vector<Vector3> m_Points;   ///< The start point, then the waypoints.
    std::vector<float> m_Cumulative; ///< Length from the start to each sample.
    PathType m_Type;
    int m_Resolution;
};

} // namespace tl
