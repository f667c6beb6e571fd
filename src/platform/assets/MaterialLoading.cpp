#include "platform/assets/MaterialLoading.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"

namespace rt {

// Filled in once the renderer's material type exists.
std::shared_ptr<Material> MaterialFromJson(ContentStore&, const nlohmann::json&, const std::string& file,
                                           const std::string& path) {
    throw ContentError(file, path, "materials are not loadable yet");
}

std::shared_ptr<Texture> TextureFromFile(const std::string& file) {
    throw ContentError(file, "", "textures are not loadable yet");
}

} // namespace rt
