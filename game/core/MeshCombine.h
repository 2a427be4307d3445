#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// Merges the meshes of its object and its children into one mesh on its own object before the first
/// frame, and hides the objects they came from. The combined mesh is in world coordinates, so the
/// combining object sits at the world origin with no rotation and unit scale.
class MeshCombine : public tl::Behaviour
{
public:
    void OnStart() override;
};

} // namespace tg
