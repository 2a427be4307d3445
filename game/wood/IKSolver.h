#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace tg
{

/// Bends a chain of bones so that its far end reaches this object (the target): forward and
/// backward reaching over pivots whose up axes run along the bones, after a pass that pre-bends the
/// chain toward a pole, and with the root held where it was.
///
/// The pivots are inserted when the solver first starts (a scene may also be saved with them, with
/// editorInitialized set). A solve runs in the late step of each frame in which the target moved,
/// after the controls have moved it.
class IKSolver : public tl::Behaviour
{
public:
    struct Bone
    {
        /// After initialisation, the bone's pivot.
        tl::Ref<tl::Transform> bone;
        float length = 0.0f;                        ///< World units from the pivot to the bone's far end.
        tl::Vector3 origPos;                        ///< World position before the pivots.
        tl::Vector3 origScale = tl::Vector3::One(); ///< Local scale before the pivots.
        tl::Quaternion origRot;                     ///< World rotation before the pivots.
    };

    /// Inserts a pivot above every bone, its up axis along the bone, and measures the lengths.
    void Initialize();
    /// Bends the chain toward this object's position.
    void Solve();
    /// Takes the pivots out and puts every bone back where it was before initialisation.
    void ResetHierarchy();

    void OnStart() override;
    void OnLateUpdate() override;

    /// From the saw end (0) to the root (last).
    std::vector<Bone> bones;
    tl::Ref<tl::Transform> endPointOfLastBone; ///< The far end of bone 0 (the saw end).
    tl::Ref<tl::Transform> poleTarget;         ///< The arm is pre-bent toward it.
    int iterations = 1;                        ///< Reach and pull-back passes per solve.
    bool enable = true;                        ///< Cleared by the reset.
    bool needResetOption = false;              ///< Set by the initialisation, cleared by the reset.
    tl::Vector3 lastTargetPosition;            ///< The target at the last solve.
    bool editorInitialized = false;            ///< The pivots are in.

private:
    void InsertPivot(Bone& entry, const tl::Vector3& from);
};

} // namespace tg
