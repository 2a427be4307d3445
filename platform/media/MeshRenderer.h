#pragma once

#include "platform/media/Renderer.h"

namespace tl
{

/// Draws the mesh of the MeshFilter on its object with its material.
class MeshRenderer : public Renderer
{
};

} // namespace tl
