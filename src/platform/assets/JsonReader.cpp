/*
 * Turns one JSON object into typed C++ values and throws a ContentError at the first value that
 * does not fit. The reading methods look their key up through Get, which also notes it as
 * consumed, so a final CheckAllRead can reject keys that nobody asked for. A nested object gets a
 * reader of its own with a longer path but the same store, build and owner. Templates, materials,
 * textures and assets are loaded from the store straight away, while links to game objects go
 * through Defer, because their targets may not exist until the open build has made them.
 */
#include "platform/assets/JsonReader.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ContentJson.h"
#include "platform/assets/MaterialLoading.h"
#include "platform/assets/ObjectBuilder.h"
#include "platform/runtime/Engine.h"

namespace rt {

using json = nlohmann::json;

// Keeps a reference to `obj` and copies only the file and path strings, so the JSON value must
// outlive the reader. `build` may be null, and then nothing is queued.
JsonReader::JsonReader(ContentStore& store, BuildContext* build, const json& obj, std::string file,
                       std::string path, GameObject* owner)
    : store_(store), build_(build), obj_(obj), file_(std::move(file)), path_(std::move(path)), owner_(owner) {
}

// Marks a key that the caller has read from the JSON itself, as ObjectBuilder does with "type" and
// "override", so that CheckAllRead accepts it.
void JsonReader::Consume(const char* key) {
    consumed_.insert(key);
}

// Call this after the last read: a key counts as known once it has been asked for, so one that is
// read later would be reported as unknown here.
void JsonReader::CheckAllRead() {
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
        if (!consumed_.count(it.key())) FailAt(it.key(), "unknown field '" + it.key() + "'");
}

// Does not mark the key, so a field that is tested with Has but not read still fails CheckAllRead.
bool JsonReader::Has(const char* name) const {
    return obj_.contains(name);
}

// An absent key leaves `out` untouched, so the caller's initial value serves as the default; the
// other Field overloads follow the same rule. A JSON null is not absent and fails the type check.
// Wrong throws, so the conversion below it runs only on a value of the right kind.
void JsonReader::Field(const char* name, bool& out) {
    if (const json* v = Get(name)) {
        if (!v->is_boolean()) Wrong(name, *v, "a boolean");
        out = v->get<bool>();
    }
}

void JsonReader::Field(const char* name, int& out) {
    if (const json* v = Get(name)) {
        // The test is on how the number is written: 2 passes, while 2.0 is parsed as floating
        // point and is rejected.
        if (!v->is_number_integer()) Wrong(name, *v, "an integer");
        if (!IntOf(*v, out)) FailAt(name, "number out of range");
    }
}

void JsonReader::Field(const char* name, float& out) {
    if (const json* v = Get(name)) {
        // Integers count as numbers too, so both 1 and 1.0 are accepted here.
        if (!v->is_number()) Wrong(name, *v, "a number");
        if (!FloatOf(*v, out)) FailAt(name, "number out of range");
    }
}

void JsonReader::Field(const char* name, std::string& out) {
    if (const json* v = Get(name)) {
        if (!v->is_string()) Wrong(name, *v, "a string");
        out = v->get<std::string>();
    }
}

void JsonReader::Field(const char* name, Vec2& out) {
    if (const json* v = Get(name)) {
        auto f = Numbers(name, *v, 2, 2);
        out = {f[0], f[1]};
    }
}

void JsonReader::Field(const char* name, Vec3& out) {
    if (const json* v = Get(name)) {
        auto f = Numbers(name, *v, 3, 3);
        out = {f[0], f[1], f[2]};
    }
}

void JsonReader::Field(const char* name, Quat& out) {
    if (const json* v = Get(name)) {
        auto f = Numbers(name, *v, 3, 4);
        // Three numbers are Euler angles and four are the quaternion's own components. The latter
        // are normalized, so hand-written values need not have unit length: [0, 0, 0, 2] becomes
        // [0, 0, 0, 1].
        out = f.size() == 3 ? Quat::Euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.Normalized();
    }
}

void JsonReader::Field(const char* name, Rgba& out) {
    if (const json* v = Get(name)) out = ColorOf(name, *v);
}

void JsonReader::Field(const char* name, std::vector<float>& out) {
    // The limits leave the length practically open, and an empty array gives an empty list.
    if (const json* v = Get(name)) out = Numbers(name, *v, 0, 1 << 30);
}

void JsonReader::Field(const char* name, std::vector<int>& out) {
    if (const json* v = Get(name)) {
        if (!v->is_array()) Wrong(name, *v, "an array of integers");
        // The array replaces the old contents instead of adding to them. Clearing comes before the
        // elements are checked, so an error halfway leaves the list partly filled.
        out.clear();
        for (const auto& e : *v) {
            int n = 0;
            if (!e.is_number_integer()) Wrong(name, *v, "an array of integers");
            if (!IntOf(e, n)) FailAt(name, "number out of range");
            out.push_back(n);
        }
    }
}

void JsonReader::Field(const char* name, std::vector<Vec3>& out) {
    if (const json* v = Get(name)) {
        if (!v->is_array()) Wrong(name, *v, "an array of [x, y, z]");
        out.clear();
        for (size_t i = 0; i < v->size(); ++i) {
            // The index becomes part of the name, so a bad second entry of "points" is reported at
            // "points[1]".
            auto f = Numbers(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i], 3, 3);
            out.push_back({f[0], f[1], f[2]});
        }
    }
}

void JsonReader::Field(const char* name, std::vector<std::string>& out) {
    if (const json* v = Get(name)) {
        if (!v->is_array()) Wrong(name, *v, "an array of strings");
        out.clear();
        for (const auto& e : *v) {
            if (!e.is_string()) Wrong(name, *v, "an array of strings");
            out.push_back(e.get<std::string>());
        }
    }
}

// Accepts either a name from the list or its position. With the names "a", "b", "c", both "b" and
// 1 store 1, while 3 and -1 are out of range. The order of `names` must therefore match the
// numeric values of the caller's enumeration.
void JsonReader::Enum(const char* name, int& out, std::initializer_list<const char*> names) {
    const json* v = Get(name);
    if (!v) return;
    if (v->is_number_integer()) {
        int n = -1;
        if (!IntOf(*v, n) || n < 0 || n >= int(names.size()))
            FailAt(name, "value " + v->dump() + " out of range");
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
        // Collects the names tried so far for the error message; the separator is left out before
        // the first one, giving "a, b, c".
        options += (i ? ", " : "") + std::string(n);
        ++i;
    }
    FailAt(name, "unknown value '" + v->get<std::string>() + "' (one of: " + options + ")");
}

void JsonReader::Template(const char* name, TemplatePtr& out) {
    if (const json* v = Get(name)) out = TemplateOf(name, *v);
}

// Hands out the id and not the template, yet loads and checks the template so that a broken one is
// reported at this field. `id` is assigned before the load and keeps the new value even if that
// throws.
void JsonReader::TemplateId(const char* name, std::string& id) {
    if (const json* v = Get(name)) {
        if (!v->is_string()) Wrong(name, *v, "a template id");
        if (!IsSafeContentId(v->get<std::string>()))
            FailAt(name, "invalid id '" + v->get<std::string>() + "'");
        id = v->get<std::string>();
        Guard(name, [&] { store_.CheckTemplate(store_.LoadTemplate(id)); });
    }
}

// A null entry becomes a null pointer and keeps its place, so positions in `out` match those in
// the JSON. Materials works the same way.
void JsonReader::Templates(const char* name, std::vector<TemplatePtr>& out) {
    if (const json* v = Get(name)) {
        if (!v->is_array()) Wrong(name, *v, "an array of {\"template\": id}");
        out.clear();
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back(TemplateOf(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i]));
    }
}

void JsonReader::Material(const char* name, MaterialPtr& out) {
    if (const json* v = Get(name)) out = MaterialOf(name, *v);
}

void JsonReader::Materials(const char* name, std::vector<MaterialPtr>& out) {
    if (const json* v = Get(name)) {
        if (!v->is_array()) Wrong(name, *v, "an array of materials");
        out.clear();
        for (size_t i = 0; i < v->size(); ++i)
            out.push_back(MaterialOf(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i]));
    }
}

void JsonReader::Texture(const char* name, TexturePtr& out) {
    if (const json* v = Get(name)) {
        // An explicit null drops a texture that `out` already holds, whereas a missing key keeps
        // it.
        if (v->is_null()) return out.reset();
        if (!v->is_string()) Wrong(name, *v, "a texture id");
        out = Guard(name, [&] { return store_.LoadTexture(v->get<std::string>()); });
    }
}

// This reader only marks `name` as read; the keys inside belong to the sub-reader, which checks
// them as soon as `read` returns. The sub-reader lives on the stack, so `read` must not keep a
// reference to it for later.
void JsonReader::Record(const char* name, const std::function<void(ContentReader&)>& read) {
    if (const json* v = Get(name)) {
        if (!v->is_object()) Wrong(name, *v, "an object");
        JsonReader sub(store_, build_, *v, file_, Join(name), owner_);
        read(sub);
        sub.CheckAllRead();
    }
}

void JsonReader::Records(const char* name, const std::function<void(size_t, ContentReader&)>& read) {
    if (const json* v = Get(name)) {
        if (!v->is_array()) Wrong(name, *v, "an array of objects");
        for (size_t i = 0; i < v->size(); ++i) {
            std::string p = Join(name) + "[" + std::to_string(i) + "]";
            // Thrown directly because `p` is already a full path; FailAt would put the prefix in
            // front of it again.
            if (!(*v)[i].is_object()) throw ContentError(file_, p, "expected an object");
            JsonReader sub(store_, build_, (*v)[i], file_, p, owner_);
            read(i, sub);
            sub.CheckAllRead();
        }
    }
}

GameObject* JsonReader::Owner() const {
    return owner_;
}

void JsonReader::Fail(const std::string& what) {
    throw ContentError(file_, path_, what);
}

// In an open build the callback waits until the queued fixups have run, so it can use the
// references they set. In a trial build some of those may still be unset, since an unresolved
// target is skipped there.
void JsonReader::AfterResolve(std::function<void()> fn) {
    if (build_)
        build_->after.push_back(std::move(fn));
    else
        fn();
}

// A missing key makes no call at all, while null calls `set` with a null pointer at once, even
// during a build. Other values go through Defer.
void JsonReader::ObjectReference(const char* name, std::function<void(GameObject*)> set) {
    const json* v = Get(name);
    if (!v) return;
    std::string p = Join(name);
    if (v->is_null()) return set(nullptr);
    Defer(
        p, *v, [set](size_t, GameObject* o) { set(o); }, 0);
}

// During a build null entries are set at once and the others later, so calls can come out of
// order: for [{"object": "/A"}, null] index 1 is set before index 0. `set` must place its result
// by the index it is given.
void JsonReader::ObjectReferences(const char* name, std::function<void(size_t, GameObject*)> set) {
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

// A missing key and a null give the same result, so the caller cannot tell them apart.
std::shared_ptr<ConfigAsset> JsonReader::AssetBase(const char* name) {
    const json* v = Get(name);
    if (!v || v->is_null()) return nullptr;
    return AssetOf(name, *v);
}

// Appends to whatever `out` already holds, without clearing it first. Null entries are added as
// null pointers.
void JsonReader::AssetList(const char* name, std::vector<std::shared_ptr<ConfigAsset>>& out) {
    const json* v = Get(name);
    if (!v) return;
    if (!v->is_array()) Wrong(name, *v, "an array of {\"asset\": id}");
    for (size_t i = 0; i < v->size(); ++i)
        out.push_back(AssetOf(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i]));
}

// The root of a file has an empty path and adds no dot: "speed" stays "speed" there, and becomes
// "components[0].speed" under "components[0]".
std::string JsonReader::Join(const std::string& name) const {
    return path_.empty() ? name : path_ + "." + name;
}

// Marks the key even when it is absent. The returned pointer leads into `obj_`, so it is valid
// only as long as that JSON value is.
const json* JsonReader::Get(const char* name) {
    consumed_.insert(name);
    auto it = obj_.find(name);
    return it == obj_.end() ? nullptr : &*it;
}

void JsonReader::FailAt(const std::string& name, const std::string& what) {
    throw ContentError(file_, Join(name), what);
}

void JsonReader::Wrong(const std::string& name, const json& v, const char* expected) {
    FailAt(name, std::string("expected ") + expected + ", found " + JsonKindName(v));
}

// Callers that index the result rely on the size check here: with limits 3 and 3, f[2] exists.
// Equal limits also let the message name the exact count.
std::vector<float> JsonReader::Numbers(const std::string& name, const json& v, size_t minCount,
                                       size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        FailAt(name, minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                          : std::string("expected an array of numbers"));
    std::vector<float> f;
    for (const auto& e : v) {
        float x = 0;
        if (!e.is_number()) FailAt(name, "expected numbers, found " + std::string(JsonKindName(e)));
        if (!FloatOf(e, x)) FailAt(name, "number out of range");
        f.push_back(x);
    }
    return f;
}

Rgba JsonReader::ColorOf(const std::string& name, const json& v) {
    Rgba c;
    if (v.is_string()) {
        if (!Rgba::FromHex(v.get<std::string>().c_str(), c))
            FailAt(name, "expected a colour \"#rrggbb[aa]\"");
        return c;
    }
    // Three numbers give an opaque colour: [1, 0, 0] gets an alpha of 1.
    auto f = Numbers(name, v, 3, 4);
    return {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

// The object must hold exactly this one key, so {"template": "a", "x": 1} is refused and a stray
// field does not go unnoticed. `contains` has to come before v[key], because operator[] on a const
// JSON object requires the key to exist.
std::string JsonReader::IdIn(const std::string& name, const json& v, const char* key) {
    if (!v.is_object() || !v.contains(key) || !v[key].is_string() || v.size() != 1)
        FailAt(name, std::string("expected {\"") + key + "\": id}");
    std::string id = v[key].get<std::string>();
    if (!IsSafeContentId(id)) FailAt(name, "invalid id '" + id + "'");
    return id;
}

TemplatePtr JsonReader::TemplateOf(const std::string& name, const json& v) {
    if (v.is_null()) return nullptr;
    std::string id = IdIn(name, v, "template");
    // Both the load and the check run inside Guard, so a failure in either is reported at the
    // field that names the template.
    return Guard(name, [&] {
        TemplatePtr tpl = store_.LoadTemplate(id);
        store_.CheckTemplate(tpl);
        return tpl;
    });
}

std::shared_ptr<ConfigAsset> JsonReader::AssetOf(const std::string& name, const json& v) {
    if (v.is_null()) return nullptr;
    std::string id = IdIn(name, v, "asset");
    return Guard(name, [&] { return store_.LoadAsset(id); });
}

MaterialPtr JsonReader::MaterialOf(const std::string& name, const json& v) {
    if (v.is_null()) return nullptr;
    // An object without a "material" key is taken as the description itself; with the key it is a
    // reference by id. Anything else falls through to IdIn, which rejects it.
    if (v.is_object() && !v.contains("material")) {
        // An inline material.
        return Guard(name, [&] { return MaterialFromJson(store_, v, file_, Join(name)); });
    }
    std::string id = IdIn(name, v, "material");
    return Guard(name, [&] { return store_.LoadMaterial(id); });
}

// Checks the shape of the reference now but looks the object up later. `p` is the full path, and
// `index` is passed back to `set` unchanged.
void JsonReader::Defer(const std::string& p, const json& v, std::function<void(size_t, GameObject*)> set,
                       size_t index) {
    if (!v.is_object() || !v.contains("object") || !v["object"].is_string() || v.size() != 1)
        throw ContentError(file_, p, "expected {\"object\": path}");
    std::string target = v["object"].get<std::string>();
    if (!owner_) throw ContentError(file_, p, "object references are not allowed here");
    GameObject* owner = owner_;
    Engine* engine = &store_.engine();
    // The closure can run after this reader is gone, so it takes copies of the strings and the
    // plain pointers and does not touch the reader's own members.
    std::string file = file_;
    // Non-null only in a trial build, where a target that is not found is recorded instead of
    // being an error.
    BuildContext* trial = build_ && build_->trial ? build_ : nullptr;
    auto resolve = [=]() {
        GameObject* found = nullptr;
        if (!target.empty() && target[0] == '/') {
            found = engine->FindByPath(target);
        } else {
            // Relative to the object that carries the component; ".." climbs.
            Transform* t = owner->transform().FindPath(target);
            found = t ? &t->gameObject() : nullptr;
        }
        if (trial) {
            // `set` is not called in this case; TrialBuild sees the flag and gives up on the
            // prototype.
            if (!found) {
                trial->unresolved = true;
                return; // the copy finds it in the scene it is placed in
            }
            trial->targets.push_back(found);
        }
        if (!found) throw ContentError(file, p, "dangling reference to object '" + target + "'");
        // `set` may refuse the object it is given; its ReferenceError knows nothing of the JSON,
        // so the file and path are added here.
        try {
            set(index, found);
        } catch (const ReferenceError& e) {
            throw ContentError(file, p, e.what());
        }
    };
    if (build_)
        build_->fixups.push_back(resolve);
    else
        resolve();
}

} // namespace rt
