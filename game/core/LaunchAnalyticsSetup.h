#pragma once

#include "platform/core/Behaviour.h"

namespace tg
{

/// The set-up of the second analytics SDK, in the start-up scene: when created it starts the SDK with
/// the API key of the settings (the settings file's analytics.launchKey or the environment). The key
/// is never part of the source.
class LaunchAnalyticsSetup : public tl::Behaviour
{
public:
    void OnCreate() override;
};

} // namespace tg
