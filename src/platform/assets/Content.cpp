/*
 * Turns the JSON files under the content root into object trees, components and shared assets.
 * ContentStore parses files and caches the results by id, its Impl builds objects recursively, and
 * a JsonReader hands each component or asset its fields while noting which keys were read. Errors
 * carry the file and the JSON path, and are wrapped again at each reference that led there.
 * References between objects are queued in a BuildContext and resolved when the outermost build
 * has made its objects, just before Engine::EndBuild. CheckAll drives the same loaders over the
 * content folders and collects the messages instead of stopping.
 */
#include "platform/assets/Content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/anim/AnimatorController.h"
#include "platform/assets/ContentReader.h"
#include "platform/assets/MaterialLoading.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Layers.h"

namespace rt {

using json = nlohmann::json;

// Keeps the parsed JSON rather than a built object, so each instantiation walks the description
// again without reading the file.
struct Template::Data {
    json desc;
};

namespace {

/// Content ids are relative names inside the content folder; nothing may point outside it.
bool SafeId(const std::string& id) {
    // A backslash is refused outright because on Linux it is an ordinary character and the loop
    // below would not split at it.
    if (id.empty() || id[0] == '/' || id.find('\\') != std::string::npos) return false;
    std::filesystem::path p(id);
    // Comparing whole parts refuses "a/../b" but lets "a..b" through, since that is a single
    // ordinary name.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file, "", "file not found");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json ParseFile(const std::string& file) {
    std::string text = ReadFile(file);
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // nlohmann prefixes "[json.exception.parse_error.101] "; keep the readable part.
        auto pos = what.find("] ");
        // Skips the bracket and the space after it; a message without that prefix is kept whole.
        throw ContentError(file, "",
                           "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
    }
}

// Names the type that was found, with its article, for "expected ..., found ..." messages.
// Integers and floats are told apart because integer fields refuse 2.0, which then reads "expected
// an integer, found a number".
const char* KindOf(const json& v) {
    switch (v.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "an integer";
    case json::value_t::number_float:
        return "a number";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    default:
        return "a value";
    }
}

} // namespace

/// References and callbacks collected while a scene or template is built, run before anything is awoken.
struct BuildContext {
    // References to fill in. They run before the `after` list, so callbacks given to AfterResolve
    // see the references already set.
    std::vector<std::function<void()>> fixups;
    std::vector<std::function<void()>> after;
};

// The state behind ContentStore. Each map gets its entry only after a load has succeeded, so a
// failed id is tried again at the next request, while a loaded one gives the same shared object to
// everyone who asks.
struct ContentStore::Impl {
    ContentStore& store;
    std::map<std::string, TemplatePtr> templates;
    std::map<std::string, std::shared_ptr<ConfigAsset>> assets;
    std::map<std::string, MaterialPtr> materials;
    std::map<std::string, TexturePtr> textures;
    std::vector<std::string> sceneFiles;
    bool scenesRead = false;
    // Points at the BuildContext on the stack of the outermost WithBuild, and is null when no
    // build is open. Readers look at it to decide whether to queue a reference or resolve it at
    // once.
    BuildContext* build = nullptr;

    explicit Impl(ContentStore& s) : store(s) {}
    // Joins the parts without checking them: "config" and "layouts/rings" give
    // <root>/config/layouts/rings.json. Callers must pass the id through SafeId before they open
    // the result.
    std::string PathOf(const std::string& folder, const std::string& id, const char* ext = ".json") const {
        return store.root_ + "/" + folder + "/" + id + ext;
    }

    GameObject& BuildObject(const json& desc, Transform* parent, const std::string& file,
                            const std::string& path);
    void AddComponentFrom(GameObject& owner, const json& desc, const std::string& file,
                          const std::string& path);

    /// Opens the outermost build (or joins the open one) and closes it when the outermost call ends.
    void WithBuild(const std::function<void()>& f) {
        Engine& engine = store.engine();
        // A nested call only adds its objects. Its references wait in the outer context, because
        // their targets may not have been built yet.
        if (build) return f();
        BuildContext ctx;
        build = &ctx;
        engine.BeginBuild();
        try {
            f();
            for (size_t i = 0; i < ctx.fixups.size(); ++i)
                ctx.fixups[i]();
            for (size_t i = 0; i < ctx.after.size(); ++i)
                ctx.after[i]();
            // Cleared before EndBuild, so that content instantiated from inside that call opens a
            // build of its own instead of queueing into lists that have already been run.
            build = nullptr;
            engine.EndBuild();
        } catch (...) {
            // ctx is a local of this call, so the pointer to it must be gone before the exception
            // leaves.
            build = nullptr;
            engine.EndBuild();
            throw;
        }
    }
};

// ------------------------------------------------------------------------------------------ reader

class JsonReader final : public ContentReader {
    /// Runs a load, turning a content error inside it into one at this field.
    template <class F> auto Guard(const std::string& name, F&& f) -> decltype(f()) {
        // The inner message, with its own file and path, becomes the text of the new error, so a
        // chain reads from the outer field down to the file at fault. Exceptions of other types
        // pass through unchanged.
        try {
            return f();
        } catch (const ContentError& e) {
            throw ContentError(file_, Join(name), e.what());
        }
    }

public:
    // Holds `obj` by reference, so the JSON must outlive the reader. `owner` is the object that
    // carries the component, and is null while a config asset is read.
    JsonReader(ContentStore::Impl& impl, const json& obj, std::string file, std::string path,
               GameObject* owner)
        : impl_(impl), obj_(obj), file_(std::move(file)), path_(std::move(path)), owner_(owner) {}

    // Marks a key as known without reading it, for keys that the caller handles itself, such as
    // "type".
    void Consume(const char* key) { consumed_.insert(key); }
    /// Every key of the object must have been read.
    void CheckAllRead() {
        // Fields are optional, so without this check a misspelt key would silently leave the
        // default in place. It has to come after the load function has asked for all its fields.
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!consumed_.count(it.key())) FailAt(it.key(), "unknown field '" + it.key() + "'");
    }

    // Does not mark the key as read: a loader that tests a key with Has must still read it, or
    // CheckAllRead reports it as unknown.
    bool Has(const char* name) const override { return obj_.contains(name); }

    // A missing key leaves `out` as it was, so the value set beforehand is the default. This holds
    // for the other Field overloads too. An explicit null is not the same as a missing key and
    // fails the type check.
    void Field(const char* name, bool& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_boolean()) Wrong(name, *v, "a boolean");
            out = v->get<bool>();
        }
    }
    void Field(const char* name, int& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_number_integer()) Wrong(name, *v, "an integer");
            out = v->get<int>();
        }
    }
    // Whole numbers are accepted as well, so 3 reads as 3.0.
    void Field(const char* name, float& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_number()) Wrong(name, *v, "a number");
            out = v->get<float>();
        }
    }
    void Field(const char* name, std::string& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_string()) Wrong(name, *v, "a string");
            out = v->get<std::string>();
        }
    }
    void Field(const char* name, Vec2& out) override {
        if (const json* v = Get(name)) {
            auto f = Numbers(name, *v, 2, 2);
            out = {f[0], f[1]};
        }
    }
    void Field(const char* name, Vec3& out) override {
        if (const json* v = Get(name)) {
            auto f = Numbers(name, *v, 3, 3);
            out = {f[0], f[1], f[2]};
        }
    }
    void Field(const char* name, Quat& out) override {
        if (const json* v = Get(name)) {
            auto f = Numbers(name, *v, 3, 4);
            // Three numbers are Euler angles, four are the quaternion's own components, normalized
            // because values typed or rounded in a file rarely have length one.
            out = f.size() == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.Normalized();
        }
    }
    void Field(const char* name, Rgba& out) override {
        if (const json* v = Get(name)) out = ColorOf(name, *v);
    }
    void Field(const char* name, std::vector<float>& out) override {
        // The bounds let an array of practically any length through, including an empty one.
        if (const json* v = Get(name)) out = Numbers(name, *v, 0, 1 << 30);
    }
    void Field(const char* name, std::vector<int>& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_array()) Wrong(name, *v, "an array of integers");
            // The list in the file replaces the default instead of extending it. A wrong element
            // throws midway, which leaves the entries before it in `out`.
            out.clear();
            for (const auto& e : *v) {
                if (!e.is_number_integer()) Wrong(name, *v, "an array of integers");
                out.push_back(e.get<int>());
            }
        }
    }
    void Field(const char* name, std::vector<Vec3>& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_array()) Wrong(name, *v, "an array of [x, y, z]");
            out.clear();
            for (size_t i = 0; i < v->size(); ++i) {
                // The index goes into the name so that an error points at the element, for example
                // "points[2]".
                auto f = Numbers(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i], 3, 3);
                out.push_back({f[0], f[1], f[2]});
            }
        }
    }
    void Field(const char* name, std::vector<std::string>& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_array()) Wrong(name, *v, "an array of strings");
            out.clear();
            for (const auto& e : *v) {
                if (!e.is_string()) Wrong(name, *v, "an array of strings");
                out.push_back(e.get<std::string>());
            }
        }
    }
    // Accepts a name or its number, and the number is the position in `names`. With three names,
    // the last one gives 2, the integer 2 gives the same, and 3 is out of range. The list must
    // therefore follow the enum's values in order, starting from 0 and without gaps.
    void Enum(const char* name, int& out, std::initializer_list<const char*> names) override {
        const json* v = Get(name);
        if (!v) return;
        if (v->is_number_integer()) {
            int n = v->get<int>();
            if (n < 0 || n >= int(names.size())) FailAt(name, "value " + std::to_string(n) + " out of range");
            out = n;
            return;
        }
        if (!v->is_string()) Wrong(name, *v, "a name");
        int i = 0;
        std::string options;
        for (const char* n : names) {
            if (v->get<std::string>() == n) {
                out = i;
                return;
            }
            // Collects the names passed so far, so that a value that matches none of them is
            // reported with the full list of choices.
            options += (i ? ", " : "") + std::string(n);
            ++i;
        }
        FailAt(name, "unknown value '" + v->get<std::string>() + "' (one of: " + options + ")");
    }

    void Template(const char* name, TemplatePtr& out) override {
        if (const json* v = Get(name)) out = TemplateOf(name, *v);
    }
    void Templates(const char* name, std::vector<TemplatePtr>& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_array()) Wrong(name, *v, "an array of {\"template\": id}");
            out.clear();
            for (size_t i = 0; i < v->size(); ++i)
                out.push_back(TemplateOf(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i]));
        }
    }
    void Material(const char* name, MaterialPtr& out) override {
        if (const json* v = Get(name)) out = MaterialOf(name, *v);
    }
    void Materials(const char* name, std::vector<MaterialPtr>& out) override {
        if (const json* v = Get(name)) {
            if (!v->is_array()) Wrong(name, *v, "an array of materials");
            out.clear();
            for (size_t i = 0; i < v->size(); ++i)
                out.push_back(MaterialOf(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i]));
        }
    }
    void Texture(const char* name, TexturePtr& out) override {
        if (const json* v = Get(name)) {
            // Null clears the texture, while a missing key keeps the one already in `out`.
            if (v->is_null()) return out.reset();
            if (!v->is_string()) Wrong(name, *v, "a texture id");
            out = Guard(name, [&] { return impl_.store.LoadTexture(v->get<std::string>()); });
        }
    }
    void Record(const char* name, const std::function<void(ContentReader&)>& read) override {
        if (const json* v = Get(name)) {
            if (!v->is_object()) Wrong(name, *v, "an object");
            // The nested reader has its own record of read keys, so the nested object is checked
            // separately and its errors carry the longer path. It keeps the owner, so object
            // references work inside records too.
            JsonReader sub(impl_, *v, file_, Join(name), owner_);
            read(sub);
            sub.CheckAllRead();
        }
    }
    void Records(const char* name, const std::function<void(size_t, ContentReader&)>& read) override {
        if (const json* v = Get(name)) {
            if (!v->is_array()) Wrong(name, *v, "an array of objects");
            // The callback gets the index and decides where the element goes; any clearing or
            // resizing of the target is left to it, and an empty array makes no call.
            for (size_t i = 0; i < v->size(); ++i) {
                std::string p = Join(name) + "[" + std::to_string(i) + "]";
                // Thrown directly because `p` is already the full path; FailAt would put the
                // prefix on a second time.
                if (!(*v)[i].is_object()) throw ContentError(file_, p, "expected an object");
                JsonReader sub(impl_, (*v)[i], file_, p, owner_);
                read(i, sub);
                sub.CheckAllRead();
            }
        }
    }

    GameObject* Owner() const override { return owner_; }
    // Reports at the reader's own path, that is the whole component or record, not at one of its
    // fields.
    [[noreturn]] void Fail(const std::string& what) override { throw ContentError(file_, path_, what); }
    // During a build `fn` waits until the references are set, otherwise it runs at once. When it
    // waits, the reader is already gone, so `fn` must not keep a reference to it.
    void AfterResolve(std::function<void()> fn) override {
        if (impl_.build)
            impl_.build->after.push_back(std::move(fn));
        else
            fn();
    }

protected:
    // Null is passed on at once, but a path goes through Defer, since the object it names may come
    // later in the file. The setter can therefore run after the load function has returned.
    void ObjectReference(const char* name, std::function<void(GameObject*)> set) override {
        const json* v = Get(name);
        if (!v) return;
        std::string p = Join(name);
        if (v->is_null()) return set(nullptr);
        Defer(
            p, *v, [set](size_t, GameObject* o) { set(o); }, 0);
    }
    // Null entries are set at once and the others may wait, so calls can come out of order: for
    // [{"object": "a"}, null] during a build, index 1 is set before index 0. The setter must place
    // by index and not append.
    void ObjectReferences(const char* name, std::function<void(size_t, GameObject*)> set) override {
        const json* v = Get(name);
        if (!v) return;
        if (!v->is_array()) Wrong(name, *v, "an array of {\"object\": path}");
        for (size_t i = 0; i < v->size(); ++i) {
            std::string p = Join(name) + "[" + std::to_string(i) + "]";
            if ((*v)[i].is_null()) {
                set(i, nullptr);
                continue;
            }
            Defer(p, (*v)[i], set, i);
        }
    }
    // A missing key and an explicit null both give null, so the caller cannot tell them apart
    // here.
    std::shared_ptr<ConfigAsset> AssetBase(const char* name) override {
        const json* v = Get(name);
        if (!v || v->is_null()) return nullptr;
        return AssetOf(name, *v);
    }
    // Adds to the end of `out` without clearing it. A null entry adds a null pointer, so a list
    // that starts empty keeps the positions of the file.
    void AssetList(const char* name, std::vector<std::shared_ptr<ConfigAsset>>& out) override {
        const json* v = Get(name);
        if (!v) return;
        if (!v->is_array()) Wrong(name, *v, "an array of {\"asset\": id}");
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back(AssetOf(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i]));
    }

private:
    // At the root the path is empty and the name stands alone; otherwise "components[0]" and
    // "speed" give "components[0].speed".
    std::string Join(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }
    // Records the name even when the key is absent, which does no harm, as CheckAllRead only looks
    // at keys that exist. The pointer leads into the JSON and is valid as long as that is.
    const json* Get(const char* name) {
        consumed_.insert(name);
        auto it = obj_.find(name);
        return it == obj_.end() ? nullptr : &*it;
    }
    [[noreturn]] void FailAt(const std::string& name, const std::string& what) {
        throw ContentError(file_, Join(name), what);
    }
    [[noreturn]] void Wrong(const std::string& name, const json& v, const char* expected) {
        FailAt(name, std::string("expected ") + expected + ", found " + KindOf(v));
    }
    // Checks the length before the callers index the result. The message names the count only when
    // it is fixed, as for a vector; for 3 to 4 numbers it stays general.
    std::vector<float> Numbers(const std::string& name, const json& v, size_t minCount, size_t maxCount) {
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
            FailAt(name, minCount == maxCount
                             ? "expected an array of " + std::to_string(minCount) + " numbers"
                             : std::string("expected an array of numbers"));
        std::vector<float> f;
        for (const auto& e : v) {
            if (!e.is_number()) FailAt(name, "expected numbers, found " + std::string(KindOf(e)));
            f.push_back(e.get<float>());
        }
        return f;
    }
    Rgba ColorOf(const std::string& name, const json& v) {
        Rgba c;
        if (v.is_string()) {
            if (!Rgba::FromHex(v.get<std::string>().c_str(), c))
                FailAt(name, "expected a colour \"#rrggbb[aa]\"");
            return c;
        }
        auto f = Numbers(name, v, 3, 4);
        // The fourth number defaults to 1, so [1, 0, 0] becomes {1, 0, 0, 1}.
        return {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
    }
    std::string IdIn(const std::string& name, const json& v, const char* key) {
        // The key is looked up only after `contains`, because indexing a const json with a missing
        // key is not allowed. Exactly one key may be present, so {"template": "a", "scale": 2}
        // fails instead of losing the second field unnoticed.
        if (!v.is_object() || !v.contains(key) || !v[key].is_string() || v.size() != 1)
            FailAt(name, std::string("expected {\"") + key + "\": id}");
        std::string id = v[key].get<std::string>();
        if (!SafeId(id)) FailAt(name, "invalid id '" + id + "'");
        return id;
    }
    TemplatePtr TemplateOf(const std::string& name, const json& v) {
        if (v.is_null()) return nullptr;
        std::string id = IdIn(name, v, "template");
        return Guard(name, [&] { return impl_.store.LoadTemplate(id); });
    }
    std::shared_ptr<ConfigAsset> AssetOf(const std::string& name, const json& v) {
        if (v.is_null()) return nullptr;
        std::string id = IdIn(name, v, "asset");
        return Guard(name, [&] { return impl_.store.LoadAsset(id); });
    }
    MaterialPtr MaterialOf(const std::string& name, const json& v) {
        if (v.is_null()) return nullptr;
        // An object without a "material" key is itself the description. It is not put into the
        // store's cache, so two equal inline materials are read separately, while an id gives the
        // shared one.
        if (v.is_object() && !v.contains("material")) {
            // An inline material.
            return Guard(name, [&] { return MaterialFromJson(impl_.store, v, file_, Join(name)); });
        }
        std::string id = IdIn(name, v, "material");
        return Guard(name, [&] { return impl_.store.LoadMaterial(id); });
    }
    // Checks the form of the reference now and leaves only the search for later, so a malformed
    // entry fails while its component is being read. Config assets have no owner and so cannot
    // refer to objects.
    void Defer(const std::string& p, const json& v, std::function<void(size_t, GameObject*)> set,
               size_t index) {
        if (!v.is_object() || !v.contains("object") || !v["object"].is_string() || v.size() != 1)
            throw ContentError(file_, p, "expected {\"object\": path}");
        std::string target = v["object"].get<std::string>();
        if (!owner_) throw ContentError(file_, p, "object references are not allowed here");
        // The lambda can run after this reader is destroyed, so it takes copies of these values
        // instead of reaching them through the members.
        GameObject* owner = owner_;
        Engine* engine = &impl_.store.engine();
        std::string file = file_;
        auto resolve = [=]() {
            GameObject* found = nullptr;
            if (!target.empty() && target[0] == '/') {
                found = engine->FindByPath(target);
            } else {
                // Relative to the object that carries the component; ".." climbs.
                found = owner;
                // Walks the path part by part. "../door/handle" goes to the parent, then to its
                // child "door", then to "handle" under that. Empty parts and "." stay in place, so
                // an empty path means the owner itself. Climbing above a root object gives null
                // and ends as a dangling reference.
                std::stringstream parts(target);
                std::string part;
                while (found && std::getline(parts, part, '/')) {
                    if (part.empty() || part == ".") continue;
                    if (part == "..") {
                        Transform* up = found->transform().parent();
                        found = up ? &up->gameObject() : nullptr;
                        continue;
                    }
                    GameObject* next = nullptr;
                    for (Transform* c : found->transform().children())
                        if (c->gameObject().name() == part) {
                            // When several children share the name, the first one is taken.
                            next = &c->gameObject();
                            break;
                        }
                    found = next;
                }
            }
            if (!found) throw ContentError(file, p, "dangling reference to object '" + target + "'");
            try {
                set(index, found);
            } catch (const ReferenceError& e) {
                // The setter may turn down the object it is given; the error is passed on with the
                // place of the reference in the content.
                throw ContentError(file, p, e.what());
            }
        };
        // With no build open the search runs right away, so the target must already exist.
        if (impl_.build)
            impl_.build->fixups.push_back(resolve);
        else
            resolve();
    }

    ContentStore::Impl& impl_;
    const json& obj_;
    std::string file_;
    std::string path_;
    GameObject* owner_;
    std::set<std::string> consumed_;
};

// ------------------------------------------------------------------------------------------ building

void ContentStore::Impl::AddComponentFrom(GameObject& owner, const json& desc, const std::string& file,
                                          const std::string& path) {
    if (!desc.is_object()) throw ContentError(file, path, "expected a component object");
    auto t = desc.find("type");
    if (t == desc.end() || !t->is_string()) throw ContentError(file, path, "component without a \"type\"");
    std::string typeName = t->get<std::string>();
    // The type name selects the registered functions that add, find and read this component; a
    // name that was not registered is an error, not a skipped entry.
    const ComponentType* type = Registry::FindComponent(typeName);
    if (!type) throw ContentError(file, path + ".type", "unknown component type '" + typeName + "'");
    bool override = false;
    if (auto o = desc.find("override"); o != desc.end()) {
        if (!o->is_boolean()) throw ContentError(file, path + ".override", "expected a boolean");
        override = o->get<bool>();
    }
    Component* c = nullptr;
    // An override changes a component that the object already has, usually from its template, and
    // fails if there is none. Without it a new component is added.
    if (override) {
        c = type->find(owner);
        if (!c) throw ContentError(file, path, "no '" + typeName + "' on '" + owner.name() + "' to override");
    } else {
        c = &type->add(owner);
    }
    JsonReader reader(*this, desc, file, path, &owner);
    // Both keys were handled above, so they are marked as read to keep CheckAllRead from rejecting
    // them.
    reader.Consume("type");
    reader.Consume("override");
    bool enabled = true;
    reader.Field("enabled", enabled);
    type->read(*c, reader);
    reader.CheckAllRead();
    // Applied once the fields are in place. A missing "enabled" counts as true and leaves the
    // component's state alone.
    if (!enabled) c->SetEnabled(false);
}

// Builds one object and, by recursion, everything below it. The order is fixed: the object or its
// template, then layer and transform, components, children and the active flag. Components are
// read before the children exist, which is one reason why references to children have to wait for
// the end of the build.
GameObject& ContentStore::Impl::BuildObject(const json& desc, Transform* parent, const std::string& file,
                                            const std::string& path) {
    if (!desc.is_object()) throw ContentError(file, path, "expected an object");
    // "comment" is accepted here but not used below, so that content files can carry notes.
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
    // An absent key gives nullopt and not zeros, so the caller can leave the value of a template
    // or a new object untouched.
    auto vec = [&](const char* key) -> std::optional<std::vector<float>> {
        auto it = desc.find(key);
        if (it == desc.end()) return std::nullopt;
        if (!it->is_array() || it->size() != 3)
            throw ContentError(file, path + "." + key, "expected [x, y, z]");
        std::vector<float> f;
        for (const auto& e : *it) {
            if (!e.is_number()) throw ContentError(file, path + "." + key, "expected [x, y, z]");
            f.push_back(e.get<float>());
        }
        return f;
    };

    GameObject* obj = nullptr;
    if (desc.contains("template")) {
        std::string id = str("template", "");
        if (!SafeId(id)) throw ContentError(file, path + ".template", "invalid id '" + id + "'");
        TemplatePtr tpl;
        try {
            tpl = store.LoadTemplate(id);
        } catch (const ContentError& e) {
            throw ContentError(file, path + ".template", e.what());
        }
        // The template is built first and the rest of this description is laid over it. Given
        // values replace the template's, while children are added: a template with child "a" and a
        // description with child "b" end up with both. Errors inside the template name its own
        // file, with paths starting again from its root.
        obj = &BuildObject(tpl->data->desc, parent, tpl->file, "");
        if (desc.contains("name")) obj->SetName(str("name", ""));
    } else {
        obj = &store.engine().CreateObject(str("name", "Object"), parent);
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        // A value that is neither an integer nor a string leaves -1 and so ends in the same error
        // as a number outside 0 to 31.
        int layer = -1;
        if (it->is_number_integer())
            layer = it->get<int>();
        else if (it->is_string())
            layer = LayerMask::NameToLayer(it->get<std::string>());
        if (layer < 0 || layer > 31) throw ContentError(file, path + ".layer", "unknown layer");
        obj->SetLayer(layer);
    }
    Transform& t = obj->transform();
    if (auto p = vec("position")) t.SetLocalPosition({(*p)[0], (*p)[1], (*p)[2]});
    if (auto r = vec("rotation")) t.SetLocalRotation(Quat::Euler((*r)[0], (*r)[1], (*r)[2]));
    if (auto s = vec("scale")) t.SetLocalScale({(*s)[0], (*s)[1], (*s)[2]});
    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array()) throw ContentError(file, path + ".components", "expected an array");
        // Each path extends the parent's, such as "objects[2].components[0]"; at the root of a
        // template, where the path is empty, the dot is left out.
        for (size_t i = 0; i < it->size(); ++i)
            AddComponentFrom(*obj, (*it)[i], file,
                             path + (path.empty() ? "" : ".") + "components[" + std::to_string(i) + "]");
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) throw ContentError(file, path + ".children", "expected an array");
        for (size_t i = 0; i < it->size(); ++i)
            BuildObject((*it)[i], &t, file,
                        path + (path.empty() ? "" : ".") + "children[" + std::to_string(i) + "]");
    }
    // Set last so that components of an inactive object are not awoken.
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) throw ContentError(file, path + ".active", "expected a boolean");
        // Also applied when true, so a description can switch on an object that its template left
        // inactive.
        obj->SetActive(it->get<bool>());
    }
    return *obj;
}

// ------------------------------------------------------------------------------------------ store

ContentStore::ContentStore(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {}
// Defaulted here, where Impl is a complete type, because destroying the unique_ptr needs its
// definition.
ContentStore::~ContentStore() = default;

// Reads the index file on the first successful call and answers from memory afterwards. A scene's
// position in the list is its build index, so reordering the file renumbers the scenes.
int ContentStore::SceneCount() {
    if (!impl_->scenesRead) {
        std::string file = root_ + "/scenes/index.json";
        json index = ParseFile(file);
        if (!index.is_object() || !index.contains("scenes") || !index["scenes"].is_array())
            throw ContentError(file, "scenes", "expected an array of scene files");
        for (size_t i = 0; i < index["scenes"].size(); ++i) {
            const json& s = index["scenes"][i];
            if (!s.is_string() || !SafeId(s.get<std::string>()))
                throw ContentError(file, "scenes[" + std::to_string(i) + "]", "expected a scene file name");
            impl_->sceneFiles.push_back(s.get<std::string>());
        }
        impl_->scenesRead = true;
    }
    return int(impl_->sceneFiles.size());
}

void ContentStore::BuildScene(int index) {
    // SceneCount also loads the list, so it must run before sceneFiles is indexed below.
    if (index < 0 || index >= SceneCount())
        throw ContentError(root_ + "/scenes/index.json", "",
                           "no scene with build index " + std::to_string(index));
    std::string file = root_ + "/scenes/" + impl_->sceneFiles[size_t(index)];
    // Scenes are not cached: each build reads the file again. Entries in the index carry their own
    // extension, as none is added here.
    json scene = ParseFile(file);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(file, "objects", "expected an array of objects");
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment")
            throw ContentError(file, it.key(), "unknown field '" + it.key() + "'");
    // The whole scene is one build, so an object can refer to another that stands later in the
    // file.
    impl_->WithBuild([&] {
        const json& objects = scene["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            impl_->BuildObject(objects[i], nullptr, file, "objects[" + std::to_string(i) + "]");
    });
}

// An id enters the cache only after passing SafeId, so a hit needs no second check.
TemplatePtr ContentStore::LoadTemplate(const std::string& id) {
    if (auto it = impl_->templates.find(id); it != impl_->templates.end()) return it->second;
    if (!SafeId(id)) throw ContentError(root_ + "/templates", "", "invalid template id '" + id + "'");
    auto tpl = std::make_shared<Template>();
    tpl->id = id;
    tpl->file = impl_->PathOf("templates", id);
    auto data = std::make_shared<Template::Data>();
    data->desc = ParseFile(tpl->file);
    // Only the outer form is checked at this point. Unknown fields, component types and references
    // inside the template come to light when BuildObject walks it.
    if (!data->desc.is_object()) throw ContentError(tpl->file, "", "expected an object");
    tpl->data = std::move(data);
    impl_->templates[id] = tpl;
    return tpl;
}

std::shared_ptr<ConfigAsset> ContentStore::LoadAsset(const std::string& id) {
    if (auto it = impl_->assets.find(id); it != impl_->assets.end()) return it->second;
    std::string file = impl_->PathOf("config", id);
    if (!SafeId(id)) throw ContentError(file, "", "invalid asset id");
    json desc = ParseFile(file);
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
        throw ContentError(file, "type", "expected the asset's type name");
    std::string typeName = desc["type"].get<std::string>();
    const AssetType* type = Registry::FindAsset(typeName);
    if (!type) throw ContentError(file, "type", "unknown asset type '" + typeName + "'");
    std::shared_ptr<ConfigAsset> asset = type->make();
    // Set before Read, so the asset can already use its id there.
    asset->id = id;
    // There is no owner, so a reference to an object inside an asset is refused. "type" and
    // "comment" are marked as read below, and the asset is cached only when no unknown key is
    // left.
    JsonReader reader(*impl_, desc, file, "", nullptr);
    reader.Consume("type");
    reader.Consume("comment");
    asset->Read(reader);
    reader.CheckAllRead();
    impl_->assets[id] = asset;
    return asset;
}

MaterialPtr ContentStore::LoadMaterial(const std::string& id) {
    if (auto it = impl_->materials.find(id); it != impl_->materials.end()) return it->second;
    std::string file = impl_->PathOf("materials", id);
    if (!SafeId(id)) throw ContentError(file, "", "invalid material id");
    json desc = ParseFile(file);
    // The empty path makes errors count from the root of the material's own file; an inline
    // material passes the path of its field instead.
    MaterialPtr m = MaterialFromJson(*this, desc, file, "");
    impl_->materials[id] = m;
    return m;
}

TexturePtr ContentStore::LoadTexture(const std::string& id) {
    if (auto it = impl_->textures.find(id); it != impl_->textures.end()) return it->second;
    if (!SafeId(id)) throw ContentError(root_ + "/" + id, "", "invalid texture id");
    // The id is a file name relative to the content root, folder and extension included, unlike
    // the other ids, which get both added.
    TexturePtr t = TextureFromFile(root_ + "/" + id);
    impl_->textures[id] = t;
    return t;
}

// Gathers messages instead of throwing. Loading stops at the first error in a file, so each file
// gives at most one message per run, and fixing it may reveal the next. Assets and materials go
// through this store and its caches, so those already loaded are not read again; templates and
// scenes are built in separate engines.
std::vector<std::string> ContentStore::CheckAll() {
    std::vector<std::string> errors;
    namespace fs = std::filesystem;
    auto each = [&](const std::string& folder, auto&& fn) {
        fs::path dir = fs::path(root_) / folder;
        // A folder that does not exist counts as empty, not as an error.
        if (!fs::exists(dir)) return;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        // Directory iteration has no fixed order; sorting makes the list of errors come out the
        // same each time.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // Turns a path back into an id: config/layouts/rings.json becomes "layouts/rings".
            // generic_string gives forward slashes on every platform, which SafeId insists on.
            std::string id = fs::relative(f, dir).replace_extension("").generic_string();
            try {
                fn(id);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        }
    };
    each("config", [&](const std::string& id) { LoadAsset(id); });
    each("animators",
         [&](const std::string& id) { LoadAnimatorController(root_ + "/animators/" + id + ".json"); });
    each("materials", [&](const std::string& id) { LoadMaterial(id); });
    each("templates", [&](const std::string& id) {
        // A fresh engine per template keeps the test objects out of the running one. Instantiate
        // works on Engine::Current(), so the scratch engine has to be the current one for the
        // objects to land in it.
        Engine scratch;
        ContentStore& s = scratch.Get<ContentStore>();
        s.SetRoot(root_);
        Content::Instantiate(s.LoadTemplate(id));
    });
    // Stays 0 if the index cannot be read, so that failure is reported once and the scene loop
    // does nothing.
    int count = 0;
    try {
        count = SceneCount();
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    for (int i = 0; i < count; ++i) {
        try {
            // Each scene gets its own engine, so a reference cannot be satisfied by an object left
            // over from another scene.
            Engine scratch;
            ContentStore& s = scratch.Get<ContentStore>();
            s.SetRoot(root_);
            s.BuildScene(i);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    }
    return errors;
}

namespace Content {

// Builds in the current engine; `tpl` must not be null. Called during an open build it joins that
// one, so the returned object may still have unset references until the outer build ends.
GameObject& Instantiate(const TemplatePtr& tpl, Transform* parent) {
    ContentStore& store = Engine::Current().Get<ContentStore>();
    GameObject* made = nullptr;
    store.impl_ref().WithBuild(
        [&] { made = &store.impl_ref().BuildObject(tpl->data->desc, parent, tpl->file, ""); });
    return *made;
}

GameObject& Instantiate(const TemplatePtr& tpl, Vec3 position, Quat rotation, Transform* parent) {
    ContentStore& store = Engine::Current().Get<ContentStore>();
    GameObject* made = nullptr;
    store.impl_ref().WithBuild([&] {
        made = &store.impl_ref().BuildObject(tpl->data->desc, parent, tpl->file, "");
        // Done inside the build, so the object is in place before references are resolved and
        // EndBuild runs. It replaces the position and rotation of the template's root but leaves
        // its scale.
        made->transform().SetPositionAndRotation(position, rotation);
    });
    return *made;
}

void UseForScenes(Engine& engine) {
    // The store is looked up from the engine passed in, so the function captures nothing and is
    // not tied to the engine it was registered with.
    engine.SetSceneBuilder([](Engine& e, int index) { e.Get<ContentStore>().BuildScene(index); });
}

} // namespace Content

} // namespace rt
