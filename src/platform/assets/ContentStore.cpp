/*
 * Loads content by id, caches it, and builds scenes and templates into the store's engine. Each
 * loader looks in its map first, then reads and checks the file, and stores the result only once
 * that succeeds, so a failed load is tried again on the next call. Building goes through the
 * shared ObjectBuilder inside WithBuild; a template with a kept prototype is copied instead of
 * being built from its description. The root folder must be set before the first load, since
 * cached entries are not read again when it changes.
 */
#include "platform/assets/Content.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/ContentJson.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/MaterialLoading.h"
#include "platform/assets/ObjectBuilder.h"
#include "platform/assets/Registry.h"

namespace rt {

using json = nlohmann::json;

ContentStore::ContentStore(Engine& engine)
    : engine_(engine), builder_(std::make_unique<ObjectBuilder>(*this)) {}
ContentStore::~ContentStore() = default;

std::string ContentStore::PathOf(const std::string& folder, const std::string& id) const {
    return root_ + "/" + folder + "/" + id + ".json";
}

int ContentStore::SceneCount() {
    // The index is read once; scenesRead_ is set only after every entry has passed, and a scene's
    // build index is its position in the array.
    if (!scenesRead_) {
        std::string file = root_ + "/scenes/index.json";
        json index = ParseContentFile(file);
        if (!index.is_object() || !index.contains("scenes") || !index["scenes"].is_array())
            throw ContentError(file, "scenes", "expected an array of scene files");
        for (size_t i = 0; i < index["scenes"].size(); ++i) {
            const json& s = index["scenes"][i];
            if (!s.is_string() || !IsSafeContentId(s.get<std::string>()))
                throw ContentError(file, "scenes[" + std::to_string(i) + "]", "expected a scene file name");
            sceneFiles_.push_back(s.get<std::string>());
        }
        scenesRead_ = true;
    }
    return int(sceneFiles_.size());
}

void ContentStore::LoadScene(int index) {
    // SceneCount also fills sceneFiles_, so this test must come before the lookup by index below.
    if (index < 0 || index >= SceneCount())
        throw ContentError(root_ + "/scenes/index.json", "",
                           "no scene with build index " + std::to_string(index));
    if (scenes_.count(index)) return;
    std::string file = root_ + "/scenes/" + sceneFiles_[size_t(index)];
    auto data = std::make_shared<Template::Data>();
    data->desc = ParseContentFile(file);
    const json& scene = data->desc;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(file, "objects", "expected an array of objects");
    // Only the top level is checked here: any key besides "objects" and "comment" is an error,
    // which catches misspelt names.
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment")
            throw ContentError(file, it.key(), "unknown field '" + it.key() + "'");
    scenes_[index] = std::move(data);
}

void ContentStore::BuildScene(int index) {
    LoadScene(index);
    // Held for the build: the cache entry stays, but the build must not depend on that.
    const std::shared_ptr<const Template::Data> data = scenes_.at(index);
    const std::string file = root_ + "/scenes/" + sceneFiles_[size_t(index)];
    // All root objects share one build, because references are resolved only once the whole scene
    // exists; an early object can therefore name a later one.
    builder_->WithBuild([&] {
        // The description is const, and looking up a missing key with [] on const JSON is
        // undefined; LoadScene has already made sure "objects" is there.
        const json& objects = data->desc["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            builder_->BuildObject(objects[i], nullptr, file, "objects[" + std::to_string(i) + "]");
    });
}

std::vector<std::string> ContentStore::ObjectNamesWith(const std::string& type) {
    std::set<std::string> names;
    // The lambda receives itself as an argument so that it can recurse. It descends into every
    // value, so nested objects are found at any depth, and the set sorts the names and drops
    // duplicates.
    auto walk = [&](auto& self, const json& j) -> void {
        if (j.is_object()) {
            auto components = j.find("components");
            auto name = j.find("name");
            if (components != j.end() && components->is_array() && name != j.end() && name->is_string())
                for (const json& c : *components)
                    if (c.is_object() && c.value("type", json()) == type)
                        names.insert(name->get<std::string>());
            for (const json& v : j)
                self(self, v);
        } else if (j.is_array()) {
            for (const json& v : j)
                self(self, v);
        }
    };
    for (int i = 0; i < SceneCount(); ++i)
        walk(walk, ParseContentFile(root_ + "/scenes/" + sceneFiles_[size_t(i)]));
    std::error_code ec;
    // With the error code, a missing templates folder gives an empty range instead of an
    // exception, and the scene names are still returned.
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/templates", ec))
        if (entry.path().extension() == ".json") walk(walk, ParseContentFile(entry.path().string()));
    return {names.begin(), names.end()};
}

TemplatePtr ContentStore::LoadTemplate(const std::string& id) {
    if (auto it = templates_.find(id); it != templates_.end()) return it->second;
    if (!IsSafeContentId(id))
        throw ContentError(root_ + "/templates", "", "invalid template id '" + id + "'");
    auto tpl = std::make_shared<Template>();
    tpl->id = id;
    tpl->file = PathOf("templates", id);
    auto data = std::make_shared<Template::Data>();
    data->desc = ParseContentFile(tpl->file);
    if (!data->desc.is_object()) throw ContentError(tpl->file, "", "expected an object");
    tpl->data = std::move(data);
    // Later calls with this id return the same object. PrototypeOf depends on that, as it compares
    // addresses, and this entry keeps the template alive for the raw pointers in prototypes_.
    templates_[id] = tpl;
    return tpl;
}

void ContentStore::CheckTemplate(const TemplatePtr& tpl) {
    if (!tpl || !checked_.insert(tpl->id).second) return; // marked first: a template may name itself
    try {
        // A null result means the trial passed but left no prototype; the id stays checked, and
        // Make builds that template from its description each time.
        if (const GameObject* kept = builder_->TrialBuild(*tpl)) prototypes_.emplace_back(tpl.get(), kept);
    } catch (...) {
        // A failed check is forgotten, so the next use checks again and reports the error itself.
        checked_.erase(tpl->id);
        throw;
    }
}

std::shared_ptr<ConfigAsset> ContentStore::LoadAsset(const std::string& id) {
    if (auto it = assets_.find(id); it != assets_.end()) return it->second;
    std::string file = PathOf("config", id);
    if (!IsSafeContentId(id)) throw ContentError(file, "", "invalid asset id");
    json desc = ParseContentFile(file);
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        throw ContentError(file, "type", "expected the asset's type name");
    std::string typeName = desc["type"].get<std::string>();
    const AssetType* type = Registry::FindAsset(typeName);
    if (!type) throw ContentError(file, "type", "unknown asset type '" + typeName + "'");
    std::shared_ptr<ConfigAsset> asset = type->make();
    asset->id = id;
    // The empty path makes errors start at the file's root, and the null owner marks that no scene
    // object is being built.
    JsonReader reader(*this, builder_->Current(), desc, file, "", nullptr);
    // These two keys belong to the store, not to the asset's own Read; consuming them keeps
    // CheckAllRead from reporting them as unknown fields.
    reader.Consume("type");
    reader.Consume("comment");
    asset->Read(reader);
    reader.CheckAllRead();
    assets_[id] = asset;
    return asset;
}

MaterialPtr ContentStore::LoadMaterial(const std::string& id) {
    if (auto it = materials_.find(id); it != materials_.end()) return it->second;
    std::string file = PathOf("materials", id);
    if (!IsSafeContentId(id)) throw ContentError(file, "", "invalid material id");
    json desc = ParseContentFile(file);
    MaterialPtr m = MaterialFromJson(*this, desc, file, "");
    materials_[id] = m;
    return m;
}

TexturePtr ContentStore::LoadTexture(const std::string& id) {
    if (auto it = textures_.find(id); it != textures_.end()) return it->second;
    if (!IsSafeContentId(id)) throw ContentError(root_ + "/" + id, "", "invalid texture id");
    // Unlike the other ids, a texture id carries its folder and extension: with the default root,
    // "textures/wood.png" is read from content/textures/wood.png.
    TexturePtr t = TextureFromFile(root_ + "/" + id);
    textures_[id] = t;
    return t;
}

const GameObject* ContentStore::PrototypeOf(const TemplatePtr& tpl) const {
    for (const auto& [of, kept] : prototypes_)
        if (of == tpl.get()) return kept;
    return nullptr;
}

// The template must not be null. Both branches attach the new object to parent, and callers open
// the build around this call.
GameObject& ContentStore::Make(const TemplatePtr& tpl, Transform* parent) {
    if (const GameObject* kept = PrototypeOf(tpl)) return engine_.Instantiate(*kept, parent);
    return builder_->BuildObject(tpl->data->desc, parent, tpl->file, "");
}

GameObject& ContentStore::Instantiate(const TemplatePtr& tpl, Transform* parent) {
    GameObject* made = nullptr;
    builder_->WithBuild([&] { made = &Make(tpl, parent); });
    return *made;
}

GameObject& ContentStore::Instantiate(const TemplatePtr& tpl, Vec3 position, Quat rotation,
                                      Transform* parent) {
    GameObject* made = nullptr;
    builder_->WithBuild([&] {
        made = &Make(tpl, parent);
        // The pose is set after the object has its parent, so the values hold in world space, and
        // while the build is still open.
        made->transform().SetPositionAndRotation(position, rotation);
    });
    return *made;
}

namespace Content {

GameObject& Instantiate(const TemplatePtr& tpl, Transform* parent) {
    return Engine::Current().Get<ContentStore>().Instantiate(tpl, parent);
}

GameObject& Instantiate(const TemplatePtr& tpl, Vec3 position, Quat rotation, Transform* parent) {
    return Engine::Current().Get<ContentStore>().Instantiate(tpl, position, rotation, parent);
}

void UseForScenes(Engine& engine) {
    // The callback captures nothing and fetches the store from the engine it is handed, so the
    // root set on that engine's store decides which scene files are used.
    engine.SetSceneBuilder([](Engine& e, int index) { e.Get<ContentStore>().BuildScene(index); });
}

} // namespace Content

} // namespace rt
