#pragma once
// Models and code-made meshes for content, shared per engine.

#include <string>

#include "platform/render/GltfModel.h"

namespace rt {

class Engine;

/// The glTF model `id` ("models/post.gltf") under the content folder, loaded once per engine; throws
/// ContentError when the id leaves the content folder or the file is missing or damaged.
ModelDataPtr LoadModel(Engine& engine, const std::string& id);

} // namespace rt
