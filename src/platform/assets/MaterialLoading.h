#pragma once
// Materials and textures from content files.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace rt {

class ContentStore;
class Material;
class Texture;

/// {"color": "#rrggbb[aa]", "texture": "textures/x.png", "offset": [u, v], "transparent": false}
std::shared_ptr<Material> MaterialFromJson(ContentStore& store, const nlohmann::json& desc,
                                           const std::string& file, const std::string& path);
/// A PNG under the content folder; throws ContentError when it is missing or damaged.
std::shared_ptr<Texture> TextureFromFile(const std::string& file);

} // namespace rt
