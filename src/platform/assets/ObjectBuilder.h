#pragma once
// Builds scene objects from their JSON descriptions: name, layer, transform, components and children, with
// templates expanded. References and after-resolve steps of one build run when its outermost call ends,
// before anything is awoken.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace rt {

class ContentStore;
class GameObject;
class Template;
class Transform;

/// References and callbacks collected while a scene or template is built, run before anything is awoken.
struct BuildContext {
    std::vector<std::function<void()>> fixups;
    std::vector<std::function<void()>> after;
    /// A trial build (ObjectBuilder::TrialBuild): references it cannot resolve are left unset.
    bool trial = false;
    /// In a trial: a reference was left unset.
    bool unresolved = false;
    /// In a trial: the objects its references point at.
    std::vector<const GameObject*> targets;
};

/// True when every component of the hierarchy copies itself (see Component::Clone; the transform is made
/// with its object), so a copy of the live hierarchy is what building it again would give.
bool CopiesItself(const GameObject& root);

class ObjectBuilder {
public:
    explicit ObjectBuilder(ContentStore& store) : store_(store) {}

    /// Opens the outermost build (or joins the open one) and closes it when the outermost call ends.
    void WithBuild(const std::function<void()>& f);
    /// The open build, or null.
    BuildContext* Current() const { return build_; }

    /// Builds `tpl` once at the root in a build of its own, never awoken: every error its copy would meet is
    /// met now. References that only the copy's place in a scene resolves are skipped. When the build copies
    /// itself and all its references point inside it, it is kept as the engine's prototype of the template
    /// (Engine::KeepAsPrototype) and returned; otherwise it is destroyed and the result is null.
    GameObject* TrialBuild(const Template& tpl);

    /// One object of `file` at JSON path `path` (and its children), under `parent` or at the root.
    GameObject& BuildObject(const nlohmann::json& desc, Transform* parent, const std::string& file,
                            const std::string& path);

private:
    void AddComponentFrom(GameObject& owner, const nlohmann::json& desc, const std::string& file,
                          const std::string& path);

    /// Objects nested in one another, counting each template expansion as a level; far beyond any scene.
    static constexpr int kMaxDepth = 128;

    ContentStore& store_;
    BuildContext* build_ = nullptr;
    int depth_ = 0;
    /// Ids of the templates being expanded, outermost first.
    std::vector<std::string> expanding_;
};

} // namespace rt
