/*
 * Connects a walking character to the world's navigation backend, which holds the walking state
 * and is reached through a handle. OnEnable obtains the handle and OnDisable gives it back;
 * between the two, queries read a state fetched from the backend, and commands are forwarded to
 * it. Setters store their value here first and then notify the backend, so a value set while
 * disabled is simply kept in the field. Without a backend, commands return false or do nothing.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavigationBackend.h"

namespace tl
{

// The test is written as a negated "is in range", so a NaN, which fails both comparisons, is
// refused as well. With `inclusive` false the minimum itself is refused: a radius of 0 leaves the
// old radius in place, while a speed of 0 is accepted.
bool NavMeshAgent::SetChecked(float& field, float value, float minimum, bool inclusive, const char* what)
{
    if (!(inclusive ? value >= minimum : value > minimum))
    {
        Log::Error("NavMeshAgent on '", GetGameObject().GetName(), "': ", what, " ", value,
                   " refused, must be ", inclusive ? ">= " : "> ", minimum);
        return false;
    }
    field = value;
    // Must follow the store, so that a backend reading the agent during the call sees the new
    // value.
    Changed();
    return true;
}

void NavMeshAgent::SetSpeed(float speed)
{
    SetChecked(m_Speed, speed, 0.0f, true, "speed");
}
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond)
{
    SetChecked(m_AngularSpeed, degreesPerSecond, 0.0f, true, "angular speed");
}
void NavMeshAgent::SetAcceleration(float acceleration)
{
    SetChecked(m_Acceleration, acceleration, 0.0f, true, "acceleration");
}
void NavMeshAgent::SetStoppingDistance(float distance)
{
    SetChecked(m_StoppingDistance, distance, 0.0f, true, "stopping distance");
}
void NavMeshAgent::SetRadius(float radius)
{
    SetChecked(m_Radius, radius, 0.0f, false, "radius");
}
void NavMeshAgent::SetHeight(float height)
{
    SetChecked(m_Height, height, 0.0f, false, "height");
}

void NavMeshAgent::SetAutoBraking(bool braking)
{
    m_AutoBraking = braking;
    Changed();
}

void NavMeshAgent::SetStopped(bool stopped)
{
    m_IsStopped = stopped;
    Changed();
}

void NavMeshAgent::Changed()
{
    if (m_Backend != nullptr)
        m_Backend->AgentChanged(m_Handle);
}

NavAgentState NavMeshAgent::State() const
{
    // Fetched anew on each call and not cached; a disabled agent yields a default-constructed
    // state.
    return m_Backend != nullptr ? m_Backend->GetAgentState(m_Handle) : NavAgentState{};
}

bool NavMeshAgent::SetDestination(const Vector3& target)
{
    return m_Backend != nullptr && m_Backend->SetDestination(m_Handle, target);
}

Vector3 NavMeshAgent::GetDestination() const
{
    // Does not go through State(), because a disabled agent answers with its object's position and
    // not with a default vector.
    return m_Backend != nullptr ? m_Backend->GetAgentState(m_Handle).destination
                                : GetTransform().GetPosition();
}

bool NavMeshAgent::HasPath() const
{
    return State().hasPath;
}
bool NavMeshAgent::IsPathPending() const
{
    return State().pathPending;
}
NavPathStatus NavMeshAgent::GetPathStatus() const
{
    return State().pathStatus;
}
Vector3 NavMeshAgent::GetPathEndPosition() const
{
    return State().pathEnd;
}
float NavMeshAgent::GetRemainingDistance() const
{
    return State().remainingDistance;
}
Vector3 NavMeshAgent::GetVelocity() const
{
    return State().velocity;
}
bool NavMeshAgent::HasArrived() const
{
    const NavAgentState s = State();
    // These cases come first because the distance below means an arrival only for a computed,
    // valid path on a surface.
    if (!s.onSurface || s.pathPending || s.pathStatus == NavPathStatus::INVALID)
        return false;
    if (s.remainingDistance > m_StoppingDistance)
        return false;
    // Being within the distance is not enough while a path is still held: with a stopping distance
    // of 2 and 1.5 left, an agent still moving has not arrived, but one at zero velocity has.
    return !s.hasPath || s.velocity.SqrMagnitude() == 0.0f;
}
bool NavMeshAgent::IsOnNavMesh() const
{
    return State().onSurface;
}

void NavMeshAgent::ResetPath()
{
    if (m_Backend != nullptr)
        m_Backend->ResetPath(m_Handle);
}

bool NavMeshAgent::Warp(const Vector3& position)
{
    return m_Backend != nullptr && m_Backend->Warp(m_Handle, position);
}

bool NavMeshAgent::Move(const Vector3& offset)
{
    return m_Backend != nullptr && m_Backend->Move(m_Handle, offset);
}

void NavMeshAgent::OnEnable()
{
    // The backend is a world system: it outlives every component of its world.
    NavigationBackend* backend = GetGameObject().GetWorld().GetSystem<NavigationBackend>();
    if (backend == nullptr)
    {
        Log::Error("NavMeshAgent on '", GetGameObject().GetName(), "': no navigation backend is installed");
        return;
    }
    // m_Backend is set only after the handle is known, since every other method takes a non-null
    // m_Backend to mean that m_Handle is valid.
    m_Handle = backend->AddAgent(*this);
    m_Backend = backend;
}

void NavMeshAgent::OnDisable()
{
    // Also covers an agent whose OnEnable found no backend and so has nothing to give back.
    if (m_Backend == nullptr)
        return;
    m_Backend->RemoveAgent(m_Handle);
    m_Backend = nullptr;
    m_Handle = -1;
}

// The stopped flag, the backend pointer and the handle are run-time state and are not registered.
void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& type)
{
    type.Base<Behaviour>()
        .Field("m_Speed", &NavMeshAgent::m_Speed)
        .Field("m_AngularSpeed", &NavMeshAgent::m_AngularSpeed)
        .Field("m_Acceleration", &NavMeshAgent::m_Acceleration)
        .Field("m_StoppingDistance", &NavMeshAgent::m_StoppingDistance)
        .Field("m_AutoBraking", &NavMeshAgent::m_AutoBraking)
        .Field("m_Radius", &NavMeshAgent::m_Radius)
        .Field("m_Height", &NavMeshAgent::m_Height)
        .Field("m_UpdateRotation", &NavMeshAgent::m_UpdateRotation);
}

TL_REGISTER(NavMeshAgent)
{
    NavMeshAgent::Reflect(type);
}

} // namespace tl
