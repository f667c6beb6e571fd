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
};

class ObjectBuilder {
public:
    explicit ObjectBuilder(ContentStore& store) : store_(store) {}

    /// Opens the outermost build (or joins the open one) and closes it when the outermost call ends.
    void WithBuild(const std::function<void()>& f);
    /// The open build, or null.
    BuildContext* Current() const { return build_; }

    /// Builds `tpl` once at the root in a build of its own, never awoken, and destroys it: every error its
    /// copy would meet is met now. References that only the copy's place in a scene resolves are skipped.
    void TrialBuild(const Template& tpl);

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
