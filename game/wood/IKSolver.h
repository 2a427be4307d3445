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
        float length = 0.0f;
        tl::Vector3 origPos;
        tl::Vector3 origScale = tl::Vector3::One();
        tl::Quaternion origRot;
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
    tl::Ref<tl::Transform> endPointOfLastBone;
    tl::Ref<tl::Transform> poleTarget;
    int iterations = 1;
    bool enable = true;
    bool needResetOption = false;
    tl::Vector3 lastTargetPosition;
    bool editorInitialized = false;

private:
    void InsertPivot(Bone& entry, const tl::Vector3& from);
};

} // namespace tg
