#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <string>
#include <string_view>

namespace tl::test
{

/// A fresh world for one test: build objects in code, step frames at a fixed dt, drive input and
/// read the log. The log is cleared when the world is made; lines below warnings are not echoed.
class TestWorld
{
public:
    explicit TestWorld(float frameDt = 1.0f / 60.0f);
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& Get() { return m_World; }
    World* operator->() { return &m_World; }
    Input& GetInput() { return m_World.GetInput(); }
    float FrameDt() const { return m_FrameDt; }

    GameObject& Create(std::string name = "GameObject", GameObject* parent = nullptr);
    template <class T, class... Args>
    T& Add(std::string name = "GameObject", Args&&... args)
    {
        return Create(std::move(name)).AddComponent<T>(std::forward<Args>(args)...);
    }

    /// One frame of FrameDt() real seconds.
    void Step() { m_World.Tick(m_FrameDt); }
    void RunFrames(int frames);
    /// Enough frames to cover `seconds` of real time.
    void RunFor(double seconds);

    // Input, visible from the next frame.
    void TouchDown(Vector2 point) { GetInput().InjectTouchDown(point); }
    void TouchMove(Vector2 point) { GetInput().InjectTouchMove(point); }
    void TouchUp(Vector2 point) { GetInput().InjectTouchUp(point); }
    void KeyDown(std::string_view key) { GetInput().InjectKeyDown(key); }
    void KeyUp(std::string_view key) { GetInput().InjectKeyUp(key); }
    /// Key down for one frame, then up.
    void PressKey(std::string_view key);
    void SetJoystick(Vector2 deflection) { GetInput().SetJoystick(deflection); }

    bool LogContains(std::string_view text, LogLevel level = LogLevel::Debug) const
    {
        return Log::Contains(text, level);
    }
    size_t LogCount(std::string_view text, LogLevel level = LogLevel::Debug) const
    {
        return Log::Count(text, level);
    }

private:
    struct LogReset
    {
        LogReset();
    } m_LogReset;
    World m_World;
    float m_FrameDt;
};

} // namespace tl::test
