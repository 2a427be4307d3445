#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tl
{

class GameObject;
class World;
class Scene;

/// A loaded scene: its build index (-1 for the survivors' scene) and its root objects.
class Scene
{
public:
    Scene(int buildIndex, std::string name) : m_BuildIndex(buildIndex), m_Name(std::move(name)) {}
    int BuildIndex() const { return m_BuildIndex; }
    const std::string& Name() const { return m_Name; }
    /// Root objects of this scene, in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    int m_BuildIndex;
    std::string m_Name;
    World* m_World = nullptr;
};

/// One scene of the build list: a name and what fills a fresh scene with its objects.
struct SceneEntry
{
    std::string name;
    std::function<void(World&, Scene&)> build;
};

/// The state of an asynchronous scene load. Progress climbs below 0.9 while the load runs, stays at
/// 0.9 when the scene is ready but not allowed to activate, and is 1 once the scene is active.
class AsyncOperation
{
public:
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    /// While false, a ready scene waits at progress 0.9. [Default: true]
    bool allowSceneActivation = true;

private:
    friend class World;
    float m_Progress = 0.0f;
    bool m_Done = false;
    int m_BuildIndex = 0;
    int m_FramesLoaded = 0;
};

} // namespace tl
