#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// The start-up scene's only component: starts the analytics service, then 0.25 s later opens the
/// level scene stored under "ActiveScene".
class INIT : public tl::Behaviour
{
public:
    void OnCreate() override;
    void OnStart() override;
    /// Opens the stored level scene, replacing the start-up scene. Called by name, 0.25 s after start.
    void LateLoad();
};

} // namespace tg
