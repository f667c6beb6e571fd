/*
 * Builds a material from its JSON description and loads textures from files, reporting bad content
 * as a ContentError. The description is walked key by key into a MaterialDesc, so absent fields
 * keep that struct's defaults and an unknown key is an error. Material::Create runs only after the
 * whole description has been accepted.
 */
#include "platform/assets/MaterialLoading.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/assets/ContentJson.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace rt {

// `path` is where `desc` sits inside `file`: empty when it is the whole file, otherwise the field
// that holds an inline material. It serves only the error messages.
std::shared_ptr<Material> MaterialFromJson(ContentStore& store, const nlohmann::json& desc,
                                           const std::string& file, const std::string& path) {
    auto at = [&](const std::string& key) { return path.empty() ? key : path + "." + key; };
    if (!desc.is_object()) throw ContentError(file, path, "expected a material object");
    MaterialDesc d;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = *it;
        if (key == "comment") continue;
        if (key == "name") {
            if (!v.is_string()) throw ContentError(file, at(key), "expected a string");
            d.name = v.get<std::string>();
        } else if (key == "color") {
            bool ok = false;
            if (v.is_string())
                ok = Rgba::FromHex(v.get<std::string>().c_str(), d.color);
            else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                // Starts at 1 so that a missing alpha means opaque: [0.2, 0.4, 0.6] becomes (0.2,
                // 0.4, 0.6, 1).
                float c[4] = {1, 1, 1, 1};
                ok = true;
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_number() || !FloatOf(v[i], c[i])) ok = false;
                }
                d.color = {c[0], c[1], c[2], c[3]};
            }
            // Bad hex text, a wrong count and an element that is not a number all end here with
            // `ok` still or again false.
            if (!ok) throw ContentError(file, at(key), "expected a colour \"#rrggbb[aa]\"");
        } else if (key == "texture") {
            // Null is the same as leaving the key out.
            if (v.is_null()) continue;
            if (!v.is_string()) throw ContentError(file, at(key), "expected a texture file id");
            try {
                d.texture = store.LoadTexture(v.get<std::string>());
            } catch (const ContentError& e) {
                // Reports the failed load at the field that names the texture.
                throw ContentError(file, at(key), e.what());
            }
        } else if (key == "offset" || key == "scale") {
            Vec2 uv;
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                throw ContentError(file, at(key), "expected [u, v]");
            if (!FloatOf(v[0], uv.x) || !FloatOf(v[1], uv.y))
                throw ContentError(file, at(key), "number out of range");
            (key == "offset" ? d.offset : d.scale) = uv;
        } else if (key == "transparent" || key == "lit") {
            if (!v.is_boolean()) throw ContentError(file, at(key), "expected a boolean");
            (key == "transparent" ? d.transparent : d.lit) = v.get<bool>();
        } else {
            throw ContentError(file, at(key), "unknown field '" + key + "'");
        }
    }
    // An unnamed material is called after its file: "materials/brick.json" is cut to "brick.json"
    // and then to "brick". The size test keeps a file called just ".json" from ending up with an
    // empty name. An inline material takes the name of the file it is written in.
    if (d.name.empty()) {
        size_t slash = file.find_last_of('/');
        d.name = file.substr(slash == std::string::npos ? 0 : slash + 1);
        if (d.name.size() > 5 && d.name.ends_with(".json")) d.name.resize(d.name.size() - 5);
    }
    return Material::Create(d);
}

std::shared_ptr<Texture> TextureFromFile(const std::string& file) {
    try {
        return Texture::Load(file);
    } catch (const std::exception& e) {
        // The path is empty because the fault lies in the file as a whole and not at a place in
        // some JSON.
        throw ContentError(file, "", e.what());
    }
}

} // namespace rt
