#pragma once

#include "platform/core/Behaviour.h"
#include "platform/data/Reflection.h"
#include "platform/nav/NavTypes.h"

namespace tl
{

class NavigationBackend;

/// A character that walks on the navigation surfaces. While enabled it stands on the surface point
/// nearest to its object and moves the object's Transform: towards a destination along a path,
/// avoiding the other agents, or by offsets given to Move. Disabled, it leaves the surface and the
/// Transform is the game's again; enabled again, it snaps to the nearest surface point.
///
/// The agents move once a frame, after every OnUpdate, by the frame's game dt. Queries read the
/// state of that step; SetDestination, Warp, Move and ResetPath act at once.
class NavMeshAgent : public Behaviour
{
public:
    /// Top walking speed, in units per second. [Default: 3.5, Limit: >= 0]
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    /// Turning rate towards the walking direction, in degrees per second. [Default: 120, Limit: >= 0]
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float degreesPerSecond);
    /// Largest change of velocity, in units per second squared. [Default: 8, Limit: >= 0]
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    /// The agent has arrived once this close to its destination along the path. [Default: 0, Limit: >= 0]
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);
    /// Slows down with the acceleration to stand still at the stopping distance; off, it walks at
    /// full speed until it arrives and stops dead. [Default: true]
    bool GetAutoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool braking);
    /// The agent's circle for avoidance of other agents. [Default: 0.5, Limit: > 0]
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    /// [Default: 2, Limit: > 0]
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    /// Turns the object to face its walking direction; Move never turns it. [Default: true]
    bool GetUpdateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool update) { m_UpdateRotation = update; }

    /// A stopped agent keeps its path but brakes to a stand; un-stopped, it walks on. [Default: false]
    bool IsStopped() const { return m_IsStopped; }
    void SetStopped(bool stopped);

    /// Walks towards the surface point nearest to `target` (the end of a partial path when that
    /// point cannot be reached). False, and nothing changes, when the agent is disabled or off the
    /// surface, or no surface point is near `target`.
    bool SetDestination(const Vector3& target);
    /// The surface point the agent walks (or last walked) to; where it was placed when none was asked
    /// for.
    Vector3 GetDestination() const;
    /// Walking a path: from a successful SetDestination until it arrives or the path is reset.
    bool HasPath() const;
    /// The path to the last destination is still being computed.
    bool IsPathPending() const;
    NavPathStatus GetPathStatus() const;
    /// Where the current path ends: the destination, or the reachable point nearest to it.
    Vector3 GetPathEndPosition() const;
    /// Along the path to its end, in units. While the path is pending, the straight distance; after
    /// arriving, the distance it arrived at (at most the stopping distance); 0 before any destination.
    float GetRemainingDistance() const;
    /// Units per second; zero when disabled or off the surface.
    Vector3 GetVelocity() const;
    /// Stands on a built surface.
    bool IsOnNavMesh() const;
    /// Has reached the last destination asked for (or the end of its partial path): on a surface,
    /// the path computed, within the stopping distance, and no longer walking it. A path that was
    /// dropped (reset, failed, or lost with the surface while it is removed or rebuilt) is not an
    /// arrival, nor is the state before any destination; a disabled agent has not arrived.
    bool HasArrived() const;
    /// Drops the destination; the agent brakes where it is.
    void ResetPath();
    /// Puts the agent at the surface point nearest to `position` at once, keeping its destination.
    /// False, and nothing changes, when disabled or no surface point is near.
    bool Warp(const Vector3& position);
    /// Moves by `offset` (world units) at once, along the surface: the part that would leave it
    /// slides along the edge. Keeps the destination and the rotation. False when disabled or off
    /// the surface.
    bool Move(const Vector3& offset);

    void OnEnable() override;
    void OnDisable() override;

    /// Registers the designer fields with the reflection; called once, by TL_REGISTER.
    static void Reflect(TypeBuilder<NavMeshAgent>& type);

private:
    bool SetChecked(float& field, float value, float minimum, bool inclusive, const char* what);
    void Changed();
    NavAgentState State() const;

    float m_Speed = 3.5f;
    float m_AngularSpeed = 120.0f;
    float m_Acceleration = 8.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoBraking = true;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    bool m_UpdateRotation = true;
    bool m_IsStopped = false;

    NavigationBackend* m_Backend = nullptr; ///< Set while enabled.
    int m_Handle = -1;
};

} // namespace tl
