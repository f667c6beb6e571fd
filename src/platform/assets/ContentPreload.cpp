#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/RenderComponents.h"

namespace rt::Content {

namespace {
/// Paths of the files under `root`/`folder` ending in `extension`, relative to `root`, in name order.
std::vector<std::string> FilesUnder(const std::string& root, const std::string& folder,
                                    const std::string& extension) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(fs::path(root) / folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == extension)
            out.push_back(it->path().lexically_relative(root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

void Preload(Engine& engine) {
    ContentStore& store = engine.Get<ContentStore>();
    const std::string& root = store.Root();
    try {
        for (int i = 0; i < store.SceneCount(); ++i) {
            try {
                store.LoadScene(i);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    for (const std::string& file : FilesUnder(root, "templates", ".json")) {
        try {
            // "templates/themes/desert.json" is the template "themes/desert".
            store.LoadTemplate(file.substr(10, file.size() - 10 - 5));
        } catch (const std::exception&) {
        }
    }
    // Configuration assets check the templates they name by building each once: done here, not in the
    // level's first frame.
    for (const std::string& file : FilesUnder(root, "config", ".json")) {
        try {
            store.LoadAsset(file.substr(7, file.size() - 7 - 5)); // "config/colors/red.json": "colors/red"
        } catch (const std::exception&) {
        }
    }
    for (const std::string& file : FilesUnder(root, "models", ".gltf")) {
        try {
            LoadModel(engine, file);
        } catch (const std::exception&) {
        }
    }
}

} // namespace rt::Content
