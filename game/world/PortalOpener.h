#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tl
{
class GameObject;
}

namespace tg
{

/// Shows a portal object that was opened earlier; OpenPortal opens it (for a bound control) and
/// remembers that under "Portal".
class PortalOpener : public tl::Behaviour
{
public:
    inline static tl::Ref<PortalOpener> Instance;

    static constexpr const char* kPortalKey = "Portal";
    static constexpr float kPopSeconds = 0.3f;

    /// Saves "Portal" = 1 and pops the portal in from zero scale.
    void OpenPortal();
    /// Whether the portal has been opened, in this run or an earlier one.
    static bool IsOpen();

    void OnCreate() override;

    tl::Ref<tl::GameObject> m_Portal; ///< The portal's scene object.
};

} // namespace tg
