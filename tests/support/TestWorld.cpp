/*
 * Builds objects in a world and advances it by whole frames of fixed length; a running time is
 * turned into a frame count first.
 */
#include "tests/support/TestWorld.h"

#include <cmath>

namespace tl::test
{

TestWorld::LogReset::LogReset()
{
    // This member precedes the world in the class, so lines logged while the world is built are
    // kept.
    Log::Clear();
    Log::SetEchoLevel(LogLevel::Warning);
}

TestWorld::TestWorld(float frameDt) : m_FrameDt(frameDt)
{
}

GameObject& TestWorld::Create(std::string name, GameObject* parent)
{
    GameObject& object = m_World.CreateGameObject(std::move(name));
    if (parent != nullptr)
        object.GetTransform().SetParent(&parent->GetTransform(), false);
    return object;
}

void TestWorld::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        Step();
}

void TestWorld::RunFor(double seconds)
{
    // Rounds up to whole frames; the 1e-6 stops a quotient like 30.0000001 from costing a 31st
    // frame.
    RunFrames(static_cast<int>(std::ceil(seconds / m_FrameDt - 1e-6)));
}

void TestWorld::PressKey(std::string_view key)
{
    KeyDown(key);
    Step();
    KeyUp(key);
}

} // namespace tl::test
