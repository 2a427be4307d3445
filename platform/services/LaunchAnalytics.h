#pragma once

#include "platform/services/Settings.h"

namespace tl
{

/// The second analytics SDK: started once at launch with its API key, after which it reports the
/// app's sessions on its own. No game logic sends it anything.
class LaunchAnalytics
{
public:
    virtual ~LaunchAnalytics() = default;

    /// Starts the SDK with `apiKey` (20 capital letters and digits, from the settings; never logged).
    /// Refused, with a warning, for an unset key. A second start does nothing.
    virtual void Start(const Secret& apiKey) = 0;
    virtual bool IsStarted() const = 0;
};

} // namespace tl
