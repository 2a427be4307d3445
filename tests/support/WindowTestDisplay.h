#pragma once

// Header only: the window tests' programs link the engine, the others do not.

#include "engine/viewer/XvfbServer.h"
#include "tests/support/GlDriverLeaks.h"

#include <memory>
#include <string>

namespace tl::test
{

/// The display of a suite of window tests: a virtual X server started before the suite and stopped
/// after it, so that the tests need no desktop.
class WindowTestDisplay
{
public:
    static void Start()
    {
        KeepGlDriverLoaded();
        Server() = XvfbServer::Start(Error());
    }
    static void Stop() { Server().reset(); }
    /// Empty while the display runs; else why none could be started, for the skip message.
    static std::string Missing()
    {
        return Server() ? std::string() : "no X server could be started for the window: " + Error();
    }

private:
    static std::unique_ptr<XvfbServer>& Server()
    {
        static std::unique_ptr<XvfbServer> server;
        return server;
    }
    static std::string& Error()
    {
        static std::string error;
        return error;
    }
};

} // namespace tl::test
