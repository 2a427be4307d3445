/*
 * Collects each mesh with its world matrix, hides the source objects, then builds one mesh from
 * the list and gives it to this object's own filter.
 */
#include "game/core/MeshCombine.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/media/Mesh.h"
#include "platform/media/MeshFilter.h"

#include <memory>
#include <vector>

namespace tg
{

using namespace tl;

void MeshCombine::OnStart()
{
    GameObject& self = GetGameObject();
    MeshFilter* own = self.GetComponent<MeshFilter>();
    if (own == nullptr)
    {
        Log::Error("MeshCombine on ", self.GetName(),
                   ": the object has no MeshFilter to hold the combined mesh");
        return;
    }

    std::vector<CombineInstance> instances;
    std::vector<GameObject*> sources;
    for (MeshFilter* filter : self.GetComponentsInChildren<MeshFilter>())
    {
        instances.push_back({filter->GetMesh(), filter->GetTransform().LocalToWorld()});
        sources.push_back(&filter->GetGameObject());
    }
    for (GameObject* source : sources)
        source->SetActive(false);

    auto combined = std::make_shared<Mesh>();
    combined->CombineMeshes(instances, true);
    own->SetMesh(std::move(combined));
    // This object's own filter is among the sources, so the loop hid it as well. With two meshed
    // children, three objects are switched off and one comes back.
    self.SetActive(true);
}

TL_REGISTER(MeshCombine)
{
    type.Base<Behaviour>();
}

} // namespace tg
