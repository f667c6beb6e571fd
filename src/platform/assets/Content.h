#pragma once
// Content on disk: scenes, templates, configuration assets and materials under one content folder, loaded by
// id and cached per engine. Every load error is a ContentError naming the file and the JSON path.

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ConfigAsset.h"
#include "platform/runtime/Engine.h"

namespace rt {

class Material;
class ObjectBuilder;
class Texture;
using MaterialPtr = std::shared_ptr<Material>;
using TexturePtr = std::shared_ptr<Texture>;

/// A content problem: "<file>: <json path>: <what>".
struct ContentError : std::runtime_error {
    ContentError(const std::string& inFile, const std::string& atPath, const std::string& what)
        : std::runtime_error(inFile + ": " + (atPath.empty() ? "" : atPath + ": ") + what), file(inFile),
          path(atPath) {}
    std::string file, path;
};

/// A scene object stored as content, copied into the scene by `Content::Instantiate`.
class Template {
public:
    std::string id;   ///< "post"
    std::string file; ///< content/templates/post.json
    struct Data;
    std::shared_ptr<const Data> data;
};
using TemplatePtr = std::shared_ptr<const Template>;

/// The engine's content store (made on first use with `engine.Get<ContentStore>()`).
class ContentStore : public Subsystem {
public:
    explicit ContentStore(Engine& engine);
    ~ContentStore() override;

    /// Folder holding scenes/, templates/, config/, materials/, models/, textures/.
    void SetRoot(std::string root) { root_ = std::move(root); }
    const std::string& Root() const { return root_; }

    /// Build indexes to scene files, from scenes/index.json.
    int SceneCount();
    /// Builds scene `index` into the engine (the engine's scene builder calls this). Each scene file is read
    /// and checked once; later builds (restarts, the next level) reuse it.
    void BuildScene(int index);
    /// Reads and checks scene `index` into the cache without building it.
    void LoadScene(int index);
    TemplatePtr LoadTemplate(const std::string& id);
    /// Builds a template the game copies later (from a field, or by id through the asset store) once as a
    /// trial, never awoken: a broken file, texture or model in it is an error now, while the level is built,
    /// not at the moment of play that first needs it. Once per template. The trial is kept as the template's
    /// prototype when it can be one (see ObjectBuilder::TrialBuild), so Instantiate copies it instead of
    /// reading the description again, in this level, after a restart and in the next level.
    void CheckTemplate(const TemplatePtr& tpl);
    /// The template's kept prototype, or null (not checked, or not copied that way).
    const GameObject* PrototypeOf(const TemplatePtr& tpl) const;
    std::shared_ptr<ConfigAsset> LoadAsset(const std::string& id);
    MaterialPtr LoadMaterial(const std::string& id);
    TexturePtr LoadTexture(const std::string& id);
    /// Checks every scene, template and asset file: parses and builds each into a scratch engine.
    /// Returns the errors, one line each.
    std::vector<std::string> CheckAll();
    /// Names of the objects, in every scene and template file, that have a component of `type` (as the
    /// files spell it, e.g. "Button"), sorted, each once.
    std::vector<std::string> ObjectNamesWith(const std::string& type);

    /// Copies a template into this store's engine, as a child of `parent` (or at the root), awake.
    GameObject& Instantiate(const TemplatePtr& tpl, Transform* parent = nullptr);
    GameObject& Instantiate(const TemplatePtr& tpl, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    Engine& engine() { return engine_; }

private:
    std::string PathOf(const std::string& folder, const std::string& id) const;
    /// The template's objects under `parent`: a copy of its prototype, or else built from its description.
    /// Only inside a build.
    GameObject& Make(const TemplatePtr& tpl, Transform* parent);

    Engine& engine_;
    std::string root_ = "content";
    std::unique_ptr<ObjectBuilder> builder_;
    std::map<std::string, TemplatePtr> templates_;
    std::set<std::string> checked_; ///< ids of the templates CheckTemplate has built
    /// Kept prototypes by template (a few per game; owned by the engine).
    std::vector<std::pair<const Template*, const GameObject*>> prototypes_;
    std::map<std::string, std::shared_ptr<ConfigAsset>> assets_;
    std::map<std::string, MaterialPtr> materials_;
    std::map<std::string, TexturePtr> textures_;
    std::vector<std::string> sceneFiles_;
    std::map<int, std::shared_ptr<const Template::Data>> scenes_; ///< parsed scene files by build index
    bool scenesRead_ = false;
};

namespace Content {
/// Copies a template into the current engine's scene, as a child of `parent` (or at the root), awake.
GameObject& Instantiate(const TemplatePtr& tpl, Transform* parent = nullptr);
/// The same at a world position and rotation.
GameObject& Instantiate(const TemplatePtr& tpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// Makes the engine build scenes from `store`'s scene files.
void UseForScenes(Engine& engine);
/// Reads every scene, template and configuration asset and decodes every model of the content folder into the
/// engine's caches, so that a level's first frames only build objects. A file that cannot be read is skipped
/// here: it fails, with its message, where the game uses it.
void Preload(Engine& engine);
} // namespace Content

} // namespace rt
