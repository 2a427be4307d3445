#pragma once

#include "game/conversion/ShapesPool.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tg
{

/// The scene-wide holder of the shapes pool, which the conversion machines read once.
class WorldPool : public tl::Behaviour
{
public:
    /// The registered holder: the first live one.
    inline static tl::Ref<WorldPool> Instance;

    ShapesPool* GetShapesPool() const { return m_ShapesPool.Get(); }

    void OnCreate() override;

    tl::Ref<ShapesPool> m_ShapesPool; ///< Read once by the conversion machines.
};

} // namespace tg
