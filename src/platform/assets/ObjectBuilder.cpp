/*
 * Creates game objects, with their components and children, from JSON descriptions. WithBuild
 * opens a build, runs the construction, then the queued reference fixups and then the
 * after-callbacks, so that references may point to objects created later. BuildObject recurses
 * through children and named templates and hands components to AddComponentFrom, which reads them
 * with a JsonReader that queues on the same build. TrialBuild does this in a separate context to
 * find out whether a template can be kept as a prototype. The members `build_`, `expanding_` and
 * `depth_` carry the state of the recursion and must be restored on each way out.
 */
#include "platform/assets/ObjectBuilder.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/assets/ContentJson.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Layers.h"
#include "platform/runtime/Transform.h"

namespace rt {

using json = nlohmann::json;

namespace {
/// The first step of a JSON path ("objects[3]" of "objects[3].children[0]…"): where a too deep nest starts,
/// short enough for one line.
std::string Outermost(const std::string& path) {
    const size_t dot = path.find('.');
    return dot == std::string::npos ? path : path.substr(0, dot) + "…";
}
} // namespace

void ObjectBuilder::WithBuild(const std::function<void()>& f) {
    // A nested call joins the open build: its fixups wait for the outermost call, when the other
    // objects exist too.
    if (build_) return f();
    Engine& engine = store_.engine();
    BuildContext ctx;
    build_ = &ctx;
    engine.BeginBuild();
    try {
        // Fixups come before the after-callbacks, which may depend on the references. Both loops
        // read the size again on each pass, so entries added to the list being run still get their
        // turn.
        f();
        for (size_t i = 0; i < ctx.fixups.size(); ++i)
            ctx.fixups[i]();
        for (size_t i = 0; i < ctx.after.size(); ++i)
            ctx.after[i]();
        // Cleared before EndBuild so that a build started from inside it opens a context of its
        // own and does not queue on this one, which has already been worked through.
        build_ = nullptr;
        engine.EndBuild();
    } catch (...) {
        build_ = nullptr;
        engine.EndBuild();
        throw;
    }
}

// Tests the whole tree by really cloning each live component and dropping the result; a null clone
// means that it cannot be copied, and one such component is enough for false. The transform is
// left out of the test.
bool CopiesItself(const GameObject& o) {
    for (const auto& c : o.components())
        if (c.get() != &o.transform() && c->IsAlive() && !c->Clone()) return false;
    for (const Transform* child : o.transform().children())
        if (!CopiesItself(child->gameObject())) return false;
    return true;
}

// Returns null when the template builds but cannot serve as a prototype, and throws when its
// content is wrong.
GameObject* ObjectBuilder::TrialBuild(const Template& tpl) {
    Engine& engine = store_.engine();
    BuildContext ctx;
    ctx.trial = true;
    // The trial copy stands on its own: not inside the templates the open build is expanding. Whatever it
    // made, whole or cut short by an error, is destroyed before the build closes, so nothing is awoken.
    struct Scope {
        ObjectBuilder& b;
        BuildContext* outer;
        std::vector<std::string> expanding;
        size_t rootsBefore;
        ~Scope() {
            Engine& engine = b.store_.engine();
            std::vector<GameObject*> roots = engine.RootObjects();
            // New roots are expected at the end of the list: with 5 roots before the trial, those
            // from index 5 on are the trial's own. The list is a local one, so destroying objects
            // does not disturb the loop.
            for (size_t i = rootsBefore; i < roots.size(); ++i)
                engine.Destroy(*roots[i]);
            b.build_ = outer;
            b.expanding_ = std::move(expanding);
            engine.EndBuild();
        }
    } scope{*this, build_, std::move(expanding_), engine.RootObjects().size()};
    // The root description is built directly and not through a "template" key, so its id has to be
    // entered here for BuildObject to notice a template that contains itself.
    expanding_ = {tpl.id};
    build_ = &ctx;
    engine.BeginBuild();
    GameObject& root = BuildObject(tpl.data->desc, nullptr, tpl.file, "");
    for (size_t i = 0; i < ctx.fixups.size(); ++i)
        ctx.fixups[i]();
    for (size_t i = 0; i < ctx.after.size(); ++i)
        ctx.after[i]();
    // A reference to something outside the trial's own tree depends on the present scene, so such
    // a template is not kept as a prototype. With no references at all the test passes.
    const bool inside = std::all_of(ctx.targets.begin(), ctx.targets.end(), [&root](const GameObject* o) {
        return o->transform().IsChildOf(root.transform());
    });
    if (ctx.unresolved || !inside || !root.IsAlive() || root.transform().parent() || !CopiesItself(root))
        return nullptr;
    // Out of the scene, so the scope's clean-up no longer sees it among the roots.
    engine.KeepAsPrototype(root);
    return &root;
}

void ObjectBuilder::AddComponentFrom(GameObject& owner, const json& desc, const std::string& file,
                                     const std::string& path) {
    if (!desc.is_object()) throw ContentError(file, path, "expected a component object");
    auto t = desc.find("type");
    if (t == desc.end() || !t->is_string()) throw ContentError(file, path, "component without a \"type\"");
    std::string typeName = t->get<std::string>();
    const ComponentType* type = Registry::FindComponent(typeName);
    if (!type) throw ContentError(file, path + ".type", "unknown component type '" + typeName + "'");
    bool override = false;
    if (auto o = desc.find("override"); o != desc.end()) {
        if (!o->is_boolean()) throw ContentError(file, path + ".override", "expected a boolean");
        override = o->get<bool>();
    }
    Component* c = nullptr;
    if (override) {
        // An override changes a component that is already there, normally one that came with the
        // template, which is why BuildObject expands the template before it reads "components".
        c = type->find(owner);
        if (!c) throw ContentError(file, path, "no '" + typeName + "' on '" + owner.name() + "' to override");
    } else {
        c = &type->add(owner);
    }
    JsonReader reader(store_, build_, desc, file, path, &owner);
    // These two were read straight from `desc` above, so the reader has to be told or CheckAllRead
    // would reject them.
    reader.Consume("type");
    reader.Consume("override");
    bool enabled = true;
    reader.Field("enabled", enabled);
    type->read(*c, reader);
    reader.CheckAllRead();
    if (!enabled) c->SetEnabled(false);
}

// With a "template" the object is built from that first, and the fields given here are then
// applied on top of it; without one a new object is created. The keys are checked before anything
// is made, so a misspelt field leaves no object behind at this level.
GameObject& ObjectBuilder::BuildObject(const json& desc, Transform* parent, const std::string& file,
                                       const std::string& path) {
    if (!desc.is_object()) throw ContentError(file, path, "expected an object");
    static const std::set<std::string> keys = {"name",     "template", "layer",      "active",   "position",
                                               "rotation", "scale",    "components", "children", "comment"};
    for (auto it = desc.begin(); it != desc.end(); ++it)
        if (!keys.count(it.key()))
            throw ContentError(file, path + "." + it.key(), "unknown field '" + it.key() + "'");
    auto str = [&](const char* key, const std::string& fallback) {
        auto it = desc.find(key);
        if (it == desc.end()) return fallback;
        if (!it->is_string()) throw ContentError(file, path + "." + key, "expected a string");
        return it->get<std::string>();
    };
    // Gives no value when the key is absent, so that a position, rotation or scale set by the
    // template is kept.
    auto vec = [&](const char* key) -> std::optional<std::vector<float>> {
        auto it = desc.find(key);
        if (it == desc.end()) return std::nullopt;
        if (!it->is_array() || it->size() != 3)
            throw ContentError(file, path + "." + key, "expected [x, y, z]");
        std::vector<float> f(3);
        for (size_t i = 0; i < 3; ++i) {
            if (!(*it)[i].is_number()) throw ContentError(file, path + "." + key, "expected [x, y, z]");
            if (!FloatOf((*it)[i], f[i])) throw ContentError(file, path + "." + key, "number out of range");
        }
        return f;
    };
    // Each object, and each template it names, is one level deeper; a template may not hold itself.
    if (depth_ >= kMaxDepth)
        throw ContentError(file, Outermost(path),
                           "objects and templates nested deeper than " + std::to_string(kMaxDepth) +
                               " levels");
    // Leave undoes this on return and on an exception alike, so a failed object does not use up
    // depth for later ones.
    ++depth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};

    GameObject* obj = nullptr;
    if (desc.contains("template")) {
        std::string id = str("template", "");
        if (!IsSafeContentId(id)) throw ContentError(file, path + ".template", "invalid id '" + id + "'");
        // `expanding_` lists the templates being built at this moment, outermost first. If it
        // holds a and b, and b names a again, the message shows "a → b → a"; outer templates that
        // are not part of the loop are left out.
        if (auto open = std::find(expanding_.begin(), expanding_.end(), id); open != expanding_.end()) {
            std::string chain;
            for (auto e = open; e != expanding_.end(); ++e)
                chain += *e + " → ";
            throw ContentError(file, path + ".template",
                               "template '" + id + "' contains itself (" + chain + id + ")");
        }
        TemplatePtr tpl;
        try {
            tpl = store_.LoadTemplate(id);
        } catch (const ContentError& e) {
            throw ContentError(file, path + ".template", e.what());
        }
        // The id stays listed only while the template itself is built. After that the same
        // template may be used again, for instance by a sibling.
        expanding_.push_back(id);
        struct Close {
            std::vector<std::string>& open;
            ~Close() { open.pop_back(); }
        } close{expanding_};
        // The path starts afresh because errors in there belong to the template's own file.
        obj = &BuildObject(tpl->data->desc, parent, tpl->file, "");
        if (desc.contains("name")) obj->SetName(str("name", ""));
    } else {
        obj = &store_.engine().CreateObject(str("name", "Object"), parent);
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        // -1 stands for not recognised, so a number too large for int and a value of the wrong
        // type both fail the one range check below. Layers 0 to 31 pass, 32 does not.
        int layer = -1;
        if (it->is_number_integer()) {
            if (!IntOf(*it, layer)) layer = -1;
        } else if (it->is_string()) {
            layer = LayerMask::NameToLayer(it->get<std::string>());
        }
        if (layer < 0 || layer > 31) throw ContentError(file, path + ".layer", "unknown layer");
        obj->SetLayer(layer);
    }
    Transform& t = obj->transform();
    if (auto p = vec("position")) t.SetLocalPosition({(*p)[0], (*p)[1], (*p)[2]});
    if (auto r = vec("rotation")) t.SetLocalRotation(Quat::Euler((*r)[0], (*r)[1], (*r)[2]));
    if (auto s = vec("scale")) t.SetLocalScale({(*s)[0], (*s)[1], (*s)[2]});
    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array()) throw ContentError(file, path + ".components", "expected an array");
        for (size_t i = 0; i < it->size(); ++i)
            AddComponentFrom(*obj, (*it)[i], file,
                             path + (path.empty() ? "" : ".") + "components[" + std::to_string(i) + "]");
    }
    // These children are added to the ones the template has already given the object.
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) throw ContentError(file, path + ".children", "expected an array");
        for (size_t i = 0; i < it->size(); ++i)
            BuildObject((*it)[i], &t, file,
                        path + (path.empty() ? "" : ".") + "children[" + std::to_string(i) + "]");
    }
    // Set last so that components of an inactive object are not awoken.
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) throw ContentError(file, path + ".active", "expected a boolean");
        obj->SetActive(it->get<bool>());
    }
    return *obj;
}

} // namespace rt
