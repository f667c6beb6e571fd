#pragma once
// Reads the tuned fields of one component or configuration asset from content. Loaders registered per type
// call these by field name; a field that is absent keeps its default, a field of the wrong type, a dangling
// reference or a field the loader never asked for is a content error naming the file and the JSON path.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {

class Material;
class Texture;
class Template;
class ConfigAsset;
using MaterialPtr = std::shared_ptr<Material>;
using TexturePtr = std::shared_ptr<Texture>;
using TemplatePtr = std::shared_ptr<const Template>;

/// Raised while a reference resolves (after its reader is gone); reported as a content error at the field.
struct ReferenceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ContentReader {
public:
    virtual ~ContentReader() = default;

    virtual bool Has(const char* name) const = 0;
    // Plain values.
    virtual void Field(const char* name, bool& out) = 0;
    virtual void Field(const char* name, int& out) = 0;
    virtual void Field(const char* name, float& out) = 0;
    virtual void Field(const char* name, std::string& out) = 0;
    virtual void Field(const char* name, Vec2& out) = 0; ///< [x, y]
    virtual void Field(const char* name, Vec3& out) = 0; ///< [x, y, z]
    virtual void Field(const char* name, Quat& out) = 0; ///< Euler degrees [x, y, z]
    virtual void Field(const char* name, Rgba& out) = 0; ///< "#rrggbb[aa]" or [r, g, b, a]
    virtual void Field(const char* name, std::vector<float>& out) = 0;
    virtual void Field(const char* name, std::vector<int>& out) = 0;
    virtual void Field(const char* name, std::vector<Vec3>& out) = 0;
    virtual void Field(const char* name, std::vector<std::string>& out) = 0;
    /// An enumeration stored as its name (or its number); `names[i]` is value i.
    virtual void Enum(const char* name, int& out, std::initializer_list<const char*> names) = 0;
    template <class E> void Enum(const char* name, E& out, std::initializer_list<const char*> names) {
        int v = int(out);
        Enum(name, v, names);
        out = E(v);
    }

    // References, resolved once the whole scene or template exists (before anything is awoken).
    /// {"object": "/Canvas/Panel"} (scene path) or {"object": "Model/Head"} (relative to the template or
    /// scene object being built); the component of type T on that object (or the object's transform for
    /// Transform).
    template <class T> void Reference(const char* name, Ref<T>& out) {
        ObjectReference(name, [&out](GameObject* o) {
            T* c = o ? o->GetComponent<T>() : nullptr;
            if (o && !c) throw ReferenceError("object has no component of the referenced type");
            out = c;
        });
    }
    template <class T> void References(const char* name, std::vector<Ref<T>>& out) {
        out.clear();
        ObjectReferences(name, [&out](size_t i, GameObject* o) {
            T* c = o ? o->GetComponent<T>() : nullptr;
            if (o && !c) throw ReferenceError("object has no component of the referenced type");
            if (out.size() <= i) out.resize(i + 1);
            out[i] = c;
        });
    }
    /// {"template": "post"}: content/templates/post.json.
    virtual void Template(const char* name, TemplatePtr& out) = 0;
    virtual void Templates(const char* name, std::vector<TemplatePtr>& out) = 0;
    /// "themes/meadow": the id of a template the game loads later through the asset store, checked now.
    virtual void TemplateId(const char* name, std::string& id) = 0;
    /// {"asset": "layouts/rings"}: content/config/layouts/rings.json, shared, of a type derived from T.
    template <class T> void Asset(const char* name, std::shared_ptr<T>& out) {
        std::shared_ptr<ConfigAsset> a = AssetBase(name);
        if (!a) return;
        out = std::dynamic_pointer_cast<T>(a);
        if (!out) Fail(std::string("asset of the wrong type in field '") + name + "'");
    }
    template <class T> void Assets(const char* name, std::vector<std::shared_ptr<T>>& out) {
        std::vector<std::shared_ptr<ConfigAsset>> all;
        AssetList(name, all);
        out.clear();
        for (auto& a : all) {
            auto t = std::dynamic_pointer_cast<T>(a);
            if (!t) Fail(std::string("asset of the wrong type in field '") + name + "'");
            out.push_back(std::move(t));
        }
    }
    /// {"material": "post_neutral"} or an inline material object; see render/Material.
    virtual void Material(const char* name, MaterialPtr& out) = 0;
    virtual void Materials(const char* name, std::vector<MaterialPtr>& out) = 0;
    virtual void Texture(const char* name, TexturePtr& out) = 0;
    /// A nested object of fields read by `read` (for plain records inside a component).
    virtual void Record(const char* name, const std::function<void(ContentReader&)>& read) = 0;
    virtual void Records(const char* name, const std::function<void(size_t index, ContentReader&)>& read) = 0;

    /// The object being built (components only; null while reading a configuration asset).
    virtual GameObject* Owner() const = 0;
    /// Stops the load with a content error at the current path.
    [[noreturn]] virtual void Fail(const std::string& what) = 0;
    /// Runs `fn` after every reference of the build is resolved (before Awake).
    virtual void AfterResolve(std::function<void()> fn) = 0;

protected:
    virtual void ObjectReference(const char* name, std::function<void(GameObject*)> set) = 0;
    virtual void ObjectReferences(const char* name, std::function<void(size_t, GameObject*)> set) = 0;
    virtual std::shared_ptr<ConfigAsset> AssetBase(const char* name) = 0;
    virtual void AssetList(const char* name, std::vector<std::shared_ptr<ConfigAsset>>& out) = 0;
};

} // namespace rt
