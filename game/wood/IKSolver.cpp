/*
 * Puts pivots into a chain of bones once, then bends the chain whenever this object has moved.
 * Initialize has to succeed before the late step solves, since the solve relies on the measured
 * lengths and on up axes that run along the bones. Solve works on a copy of the pivots' poses and
 * writes it back at the end. ResetHierarchy uses the poses saved at insertion to undo it.
 */
#include "game/wood/IKSolver.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Reflection.h"

namespace tg
{

using tl::Quaternion;
using tl::Vector3;

namespace
{

constexpr float kShortestDirection = 1e-6f;

/// The chain as the passes see it: world positions and rotations, written back once at the end,
/// so that turning one pivot never drags the others (they are nested) in the middle of a pass.
struct Chain
{
    // Both lists share the index of `bones`: 0 is the saw end, the last is the root.
    std::vector<Vector3> pos;
    std::vector<Quaternion> rot;

    Vector3 Up(size_t i) const { return rot[i] * Vector3::Up(); }
    /// Turns bone i so that its up axis runs along `direction`; a zero direction leaves it as it is.
    void SetUp(size_t i, const Vector3& direction)
    {
        if (direction.SqrMagnitude() < kShortestDirection * kShortestDirection)
            return;
        // The turn is applied in world space on top of the present rotation, so the bone swings
        // the shortest way instead of getting a fresh orientation.
        rot[i] = Quaternion::FromToRotation(Up(i), direction.Normalized()) * rot[i];
    }
};

} // namespace

void IKSolver::OnStart()
{
    // Taking the present position as solved means the late step leaves the arm alone until the
    // target first moves.
    lastTargetPosition = GetTransform().GetPosition();
    if (!editorInitialized)
        Initialize();
}

void IKSolver::OnLateUpdate()
{
    if (editorInitialized && GetTransform().GetPosition() != lastTargetPosition)
        Solve();
}

// The pivot sits at the bone's joint and its up axis points from the far end `from` to that joint.
// With `from` at (0, 0, 0) and the joint at (0, 3, 0), the length is 3 and no turn is needed. The
// far end is therefore always position minus up times length.
void IKSolver::InsertPivot(Bone& entry, const Vector3& from)
{
    tl::Transform& bone = *entry.bone;
    const Vector3 position = bone.GetPosition();
    entry.origPos = position;
    entry.origScale = bone.GetLocalScale();
    entry.origRot = bone.GetRotation();
    entry.length = Vector3::Distance(from, position);

    tl::GameObject& pivot = GetGameObject().GetWorld().CreateGameObject(bone.GetGameObject().GetName());
    tl::Transform& pivotTransform = pivot.GetTransform();
    pivotTransform.SetParent(bone.GetParent(), false);
    const Vector3 along = position - from;
    const Quaternion turn = along.SqrMagnitude() < kShortestDirection * kShortestDirection
                                ? Quaternion::Identity()
                                : Quaternion::FromToRotation(Vector3::Up(), along.Normalized());
    pivotTransform.SetPositionAndRotation(position, turn);
    // The bone goes under the pivot only once the pivot is in place; moving the pivot afterwards
    // would drag the bone.
    bone.SetParent(&pivotTransform, true);
    entry.bone = &pivotTransform;
}

void IKSolver::Initialize()
{
    if (!endPointOfLastBone)
    {
        tl::Log::Error("IKSolver '", GetGameObject().GetName(), "': endPointOfLastBone is unset");
        return;
    }
    // Every reference is checked before the first insertion, so a failure leaves the hierarchy
    // untouched.
    for (size_t i = 0; i < bones.size(); ++i)
    {
        if (!bones[i].bone)
        {
            tl::Log::Error("IKSolver '", GetGameObject().GetName(), "': bone ", i, " is unset");
            return;
        }
    }
    // By now bones[i - 1].bone is already a pivot, but it stands where its bone stood, so the
    // measured length is the same.
    for (size_t i = 0; i < bones.size(); ++i)
        InsertPivot(bones[i], i == 0 ? endPointOfLastBone->GetPosition() : bones[i - 1].bone->GetPosition());
    editorInitialized = true;
    needResetOption = true;
}

void IKSolver::Solve()
{
    const size_t n = bones.size();
    const Vector3 target = GetTransform().GetPosition();
    if (n == 0)
        return;
    Chain chain;
    for (const Bone& entry : bones)
    {
        // Leaving here writes nothing back and keeps the old target position, so the next late
        // step tries again.
        if (!entry.bone)
            return;
        chain.pos.push_back(entry.bone->GetPosition());
        chain.rot.push_back(entry.bone->GetRotation());
    }
    // Kept because the reaching pass shifts the root too.
    const Vector3 root = chain.pos[n - 1];

    // Pre-bends from the root outward: each far end is swung toward the pole, and the next pivot
    // is laid on it.
    if (poleTarget)
    {
        const Vector3 pole = poleTarget->GetPosition();
        chain.SetUp(n - 1, chain.pos[n - 1] - pole);
        for (size_t i = n - 1; i-- > 0;)
        {
            chain.pos[i] = chain.pos[i + 1] - chain.Up(i + 1) * bones[i + 1].length;
            chain.SetUp(i, chain.pos[i] - pole);
        }
    }

    // Reaches from the saw end to the root, then puts the root back and lays the positions out
    // again with the rotations kept. One bone of length 2 rooted at 0 with its target at x 3 turns
    // toward it, is pulled to x 1, then returns to 0 with its end at x 2, one unit short.
    for (int pass = 0; pass < iterations; ++pass)
    {
        chain.SetUp(0, chain.pos[0] - target);
        chain.pos[0] = target + chain.Up(0) * bones[0].length;
        for (size_t k = 1; k < n; ++k)
        {
            chain.SetUp(k, chain.pos[k] - chain.pos[k - 1]);
            chain.pos[k] = chain.pos[k - 1] + chain.Up(k) * bones[k].length;
        }
        chain.pos[n - 1] = root;
        for (size_t i = n - 1; i-- > 0;)
            chain.pos[i] = chain.pos[i + 1] - chain.Up(i + 1) * bones[i + 1].length;
    }

    // Root first: each pivot is placed after the pivots it hangs under.
    for (size_t i = n; i-- > 0;)
        bones[i].bone->SetPositionAndRotation(chain.pos[i], chain.rot[i]);
    lastTargetPosition = target;
}

void IKSolver::ResetHierarchy()
{
    if (editorInitialized)
    {
        tl::World& world = GetGameObject().GetWorld();
        // Root first: a bone is put back after the bones it hangs under.
        for (auto it = bones.rbegin(); it != bones.rend(); ++it)
        {
            Bone& entry = *it;
            tl::Transform* pivot = entry.bone.Get();
            if (pivot == nullptr || pivot->GetChildCount() == 0)
                continue;
            // InsertPivot gave the pivot this one child; it must be moved out before the pivot is
            // destroyed.
            tl::Transform* bone = pivot->GetChild(0);
            bone->SetParent(pivot->GetParent(), true);
            world.Destroy(pivot->GetGameObject());
            entry.bone = bone;
            bone->SetPositionAndRotation(entry.origPos, entry.origRot);
            bone->SetLocalScale(entry.origScale);
        }
    }
    lastTargetPosition = Vector3::Zero();
    enable = false;
    needResetOption = false;
    editorInitialized = false;
}

TL_REGISTER(IKSolver)
{
    tl::RecordBuilder<IKSolver::Bone>()
        .Field("bone", &IKSolver::Bone::bone)
        .Field("length", &IKSolver::Bone::length)
        .Field("origPos", &IKSolver::Bone::origPos)
        .Field("origScale", &IKSolver::Bone::origScale)
        .Field("origRot", &IKSolver::Bone::origRot);
    // Saving editorInitialized with the lengths and original poses lets a scene stored with its
    // pivots skip Initialize and still be reset.
    type.Base<tl::Behaviour>()
        .Field("bones", &IKSolver::bones)
        .Field("endPointOfLastBone", &IKSolver::endPointOfLastBone)
        .Field("poleTarget", &IKSolver::poleTarget)
        .Field("iterations", &IKSolver::iterations)
        .Field("enable", &IKSolver::enable)
        .Field("needResetOption", &IKSolver::needResetOption)
        .Field("lastTargetPosition", &IKSolver::lastTargetPosition)
        .Field("editorInitialized", &IKSolver::editorInitialized);
}

} // namespace tg
