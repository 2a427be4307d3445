#pragma once

#include "platform/services/GameServices.h"
#include "tests/support/TestWorld.h"

namespace tg::test
{

/// A test world set up as the game's (InstallGameWorld) on in-memory services, with no content
/// folder: for tests that build their objects in code.
class TestGameWorld : public tl::test::TestWorld
{
public:
    TestGameWorld();

    tl::GameServices& Services() { return tl::GameServices::Of(Get()); }
};

} // namespace tg::test
