/*
 * Builds tweens that read and write a transform's position, rotation or scale. Each builder wraps
 * the transform's getters and setters in a driver, hands it to the tween system with a duration,
 * and makes the transform the tween's target. Rotations use drivers of their own, since angles
 * wrap and turns combine by multiplication. The drivers and lambdas hold plain pointers to the
 * transform, so they depend on that target being set. Arc combines single-axis moves into one
 * sequence.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/PunchDriver.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

#include <memory>

namespace tl::Tweens
{

namespace
{

// Euler angles read back lie in [0, 360): each axis turns by the shortest difference, so that 4
// to -4 degrees is a turn of 8 degrees, not of 352. A relative turn is taken as given.
class EulerDriver : public ValueDriver<Vector3>
{
public:
    using ValueDriver<Vector3>::ValueDriver;

    void Capture(bool relative) override
    {
        // Stored before the base capture, so that Change already sees the right mode if the base
        // class calls it from there.
        m_Relative = relative;
        ValueDriver<Vector3>::Capture(relative);
    }

protected:
    Vector3 Change(const Vector3& start, const Vector3& end) const override
    {
        // The plain difference keeps whole turns: a relative turn of 720 degrees stays 720, while
        // DeltaAngle would reduce it to 0.
        if (m_Relative)
            return end - start;
        return {Mathf::DeltaAngle(start.x, end.x), Mathf::DeltaAngle(start.y, end.y),
                Mathf::DeltaAngle(start.z, end.z)};
    }

private:
    bool m_Relative = false;
};

// Punches the local rotation. The offset is taken as Euler angles and combined with the captured
// rotation, because adding angles to a rotation component by component would not give a turn about
// the transform's own axes.
class RotationPunchDriver : public PunchDriver
{
public:
    RotationPunchDriver(Transform& transform, const Vector3& punch, int vibrato, float elasticity)
        : PunchDriver(punch, vibrato, elasticity), m_Transform(&transform)
    {
    }

    void Capture(bool /*relative*/) override { m_Start = m_Transform->GetLocalRotation(); }

protected:
    void Apply(const Vector3& offset) override
    {
        // The offset stands on the right, so it turns about the transform's own axes. Starting
        // from m_Start each time keeps errors from piling up, but also overwrites a local rotation
        // set by other code during the punch.
        m_Transform->SetLocalRotation(m_Start * Quaternion::Euler(offset));
    }
    void Restore() override { m_Transform->SetLocalRotation(m_Start); }

private:
    Transform* m_Transform;
    // Kept as a quaternion, so Restore writes back the very rotation that was read, without a
    // round trip through Euler angles.
    Quaternion m_Start;
};

// The punch's x is the angle: the rotation turns about a fixed world axis, on top of where it was.
class AxisPunchDriver : public PunchDriver
{
public:
    // Only x of the base punch is used, so Distance gives the size of the angle in degrees. The
    // axis is normalized here, which requires a non-zero axis; PunchRotationAround checks that
    // first.
    AxisPunchDriver(Transform& transform, const Vector3& axis, float degrees, int vibrato, float elasticity)
        : PunchDriver({degrees, 0.0f, 0.0f}, vibrato, elasticity), m_Transform(&transform),
          m_Axis(axis.Normalized())
    {
    }

    void Capture(bool /*relative*/) override { m_Start = m_Transform->GetRotation(); }

protected:
    void Apply(const Vector3& offset) override
    {
        // The turn stands on the left of the start rotation, which makes it a turn about the world
        // axis; on the right it would follow the transform's own axes.
        m_Transform->SetRotation(Quaternion::AngleAxis(offset.x, m_Axis) * m_Start);
    }
    void Restore() override { m_Transform->SetRotation(m_Start); }

private:
    Transform* m_Transform;
    Vector3 m_Axis;
    Quaternion m_Start;
};

// The transform is only touched while it is alive: the tween's target is checked before each step.
Tween Targeted(std::unique_ptr<TweenDriver> driver, float duration, Transform& transform)
{
    // The system takes ownership of the driver. The target is set in the same expression, so no
    // builder can return a tween that holds a transform pointer without it.
    return System().Add(std::move(driver), duration).SetTarget(transform);
}

template <class Get, class Set>
Tween VectorTween(Transform& transform, Get get, Set set, const Vector3& end, float duration)
{
    // The getter and setter are member function pointers, so one template serves position, local
    // position and scale. The value is read through `get` and written whole through `set`.
    Transform* t = &transform;
    return Targeted(std::make_unique<ValueDriver<Vector3>>([t, get] { return (t->*get)(); },
                                                           [t, set](Vector3 v) { (t->*set)(v); }, end),
                    duration, transform);
}

Tween WorldAxis(Transform& transform, int axis, float end, float duration)
{
    Transform* t = &transform;
    return Targeted(std::make_unique<ValueDriver<float>>([t, axis] { return t->GetPosition()[axis]; },
                                                         [t, axis](float v)
                                                         {
                                                             // The position is read afresh at each write and only
                                                             // one component is replaced. That lets separate
                                                             // tweens move x, y and z at the same time, as Arc
                                                             // does; writing back a position saved at the start
                                                             // would undo the other axes' movement.
                                                             Vector3 p = t->GetPosition();
                                                             p[axis] = v;
                                                             t->SetPosition(p);
                                                         },
                                                         end),
                    duration, transform);
}

Tween LocalAxis(Transform& transform, int axis, float end, float duration)
{
    Transform* t = &transform;
    return Targeted(std::make_unique<ValueDriver<float>>([t, axis] { return t->GetLocalPosition()[axis]; },
                                                         [t, axis](float v)
                                                         {
                                                             // Read again at each write for the same reason as in
                                                             // WorldAxis, here in the parent's space.
                                                             Vector3 p = t->GetLocalPosition();
                                                             p[axis] = v;
                                                             t->SetLocalPosition(p);
                                                         },
                                                         end),
                    duration, transform);
}

} // namespace

Tween Move(Transform& transform, const Vector3& end, float duration)
{
    // Writes all three components at each step, so it would overwrite a MoveX, MoveY or MoveZ
    // running on the same transform.
    return VectorTween(transform, &Transform::GetPosition, &Transform::SetPosition, end, duration);
}

Tween MoveX(Transform& transform, float end, float duration)
{
    // The axis number indexes the vector: 0 is x, 1 is y and 2 is z.
    return WorldAxis(transform, 0, end, duration);
}
Tween MoveY(Transform& transform, float end, float duration)
{
    return WorldAxis(transform, 1, end, duration);
}
Tween MoveZ(Transform& transform, float end, float duration)
{
    return WorldAxis(transform, 2, end, duration);
}

Tween LocalMove(Transform& transform, const Vector3& end, float duration)
{
    return VectorTween(transform, &Transform::GetLocalPosition, &Transform::SetLocalPosition, end, duration);
}

Tween LocalMoveX(Transform& transform, float end, float duration)
{
    return LocalAxis(transform, 0, end, duration);
}
Tween LocalMoveY(Transform& transform, float end, float duration)
{
    return LocalAxis(transform, 1, end, duration);
}
Tween LocalMoveZ(Transform& transform, float end, float duration)
{
    return LocalAxis(transform, 2, end, duration);
}

Tween Rotate(Transform& transform, const Vector3& eulerDegrees, float duration)
{
    Transform* t = &transform;
    // EulerDriver rather than VectorTween: from 350 to 10 degrees it turns 20 degrees forward,
    // where a plain difference would turn 340 degrees back.
    return Targeted(std::make_unique<EulerDriver>([t] { return t->GetEulerAngles(); },
                                                  [t](Vector3 v) { t->SetEulerAngles(v); }, eulerDegrees),
                    duration, transform);
}

Tween LocalRotate(Transform& transform, const Vector3& eulerDegrees, float duration)
{
    Transform* t = &transform;
    return Targeted(std::make_unique<EulerDriver>([t] { return t->GetLocalEulerAngles(); },
                                                  [t](Vector3 v) { t->SetLocalEulerAngles(v); },
                                                  eulerDegrees),
                    duration, transform);
}

Tween Scale(Transform& transform, const Vector3& end, float duration)
{
    return VectorTween(transform, &Transform::GetLocalScale, &Transform::SetLocalScale, end, duration);
}

Tween Scale(Transform& transform, float end, float duration)
{
    // The three equal components select the vector overload, so this does not call itself.
    return Scale(transform, Vector3(end, end, end), duration);
}

Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
           int resolution)
{
    Transform* t = &transform;
    // The lambdas select the overload that takes a getter and a setter. That one is given no
    // transform, so the target has to be added here.
    return Path([t] { return t->GetPosition(); }, [t](Vector3 v) { t->SetPosition(v); }, std::move(waypoints),
                duration, type, resolution)
        .SetTarget(transform);
}

Tween LocalPath(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type,
                int resolution)
{
    Transform* t = &transform;
    return Path([t] { return t->GetLocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); },
                std::move(waypoints), duration, type, resolution)
        .SetTarget(transform);
}

Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity)
{
    Transform* t = &transform;
    // As in Path, the getter and setter carry only a pointer, and SetTarget ties the tween to the
    // transform's life.
    return Punch([t] { return t->GetLocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration,
                 vibrato, elasticity)
        .SetTarget(transform);
}

Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity)
{
    Transform* t = &transform;
    // The punch is in the parent's space, so the object keeps following a parent that moves
    // meanwhile.
    return Punch([t] { return t->GetLocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, punch,
                 duration, vibrato, elasticity)
        .SetTarget(transform);
}

Tween PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity)
{
    return Targeted(std::make_unique<RotationPunchDriver>(transform, punch, vibrato, elasticity), duration,
                    transform);
}

Tween PunchRotationAround(Transform& transform, const Vector3& axis, float degrees, float duration,
                          int vibrato, float elasticity)
{
    // The squared length is compared, so the limit is a length of one millionth. A shorter axis
    // has no dependable direction to normalize.
    if (axis.SqrMagnitude() < 1e-12f)
    {
        Log::Error("a punch about an axis needs a non-zero axis");
        return {};
    }
    return Targeted(std::make_unique<AxisPunchDriver>(transform, axis, degrees, vibrato, elasticity),
                    duration, transform);
}

// Runs four moves on one timeline. With the default times, x and z move from 0 to 0.2 s, the
// height rises from 0 to 0.1 s and settles from 0.1 to 0.2 s. If moveSeconds is longer than rise
// and settle together, the item glides on at the target's height until x and z arrive.
Sequence Arc(Transform& transform, const Vector3& target, const ArcFlight& flight)
{
    const bool local = flight.local;
    Tween x = local ? LocalMoveX(transform, target.x, flight.moveSeconds)
                    : MoveX(transform, target.x, flight.moveSeconds);
    Tween z = local ? LocalMoveZ(transform, target.z, flight.moveSeconds)
                    : MoveZ(transform, target.z, flight.moveSeconds);
    Tween rise = local ? LocalMoveY(transform, flight.peak, flight.riseSeconds)
                       : MoveY(transform, flight.peak, flight.riseSeconds);
    Tween settle = local ? LocalMoveY(transform, target.y, flight.settleSeconds)
                         : MoveY(transform, target.y, flight.settleSeconds);
    // The settle is inserted where the rise ends, so the two height moves follow each other and do
    // not both write y. The sequence gets a target of its own, so that it can be found by the
    // transform as a whole.
    return NewSequence()
        .Insert(0.0f, x.SetEase(flight.moveEase))
        .Insert(0.0f, z.SetEase(flight.moveEase))
        .Insert(0.0f, rise.SetEase(flight.heightEase))
        .Insert(flight.riseSeconds, settle.SetEase(flight.heightEase))
        .SetTarget(transform);
}

} // namespace tl::Tweens
