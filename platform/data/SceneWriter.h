#pragma once

#include "platform/data/DataValue.h"

#include <string>
#include <vector>

namespace tl
{

class ContentLibrary;
class GameObject;
class Scene;

/// Writes objects in the scene file format (docs/data.md): each with an id made from its name
/// (unique in the file), its name, tag, layer, active flag, local transform, its components of
/// registered types with every reflected field, and its children. A reference to an object written
/// here becomes "@id" or "@id:Type", one to a template root of `library` "template:name", any other
/// null. Template instances are written out in full, as plain objects.
DataValue WriteSceneData(const std::vector<GameObject*>& roots, const ContentLibrary* library);

/// The root objects of `scene` as the JSON text of a scene file.
std::string WriteSceneText(const Scene& scene, const ContentLibrary* library);

/// One object tree as the JSON text of a template file.
std::string WriteTemplateText(const GameObject& root, const ContentLibrary* library);

} // namespace tl
