/*
 * Installs the game on a test world with default options, failing the test on any error.
 */
#include "tests/game/TestGameWorld.h"

#include "engine/world/GameWorld.h"

#include <gtest/gtest.h>

namespace tg::test
{

TestGameWorld::TestGameWorld()
{
    tl::GameWorldOptions setup;
    const std::string why = tl::InstallGameWorld(Get(), setup);
    EXPECT_TRUE(why.empty()) << why;
}

} // namespace tg::test
