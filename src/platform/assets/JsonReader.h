#pragma once
// The content reader over one JSON object: typed fields, enumerations, records and references, every error
// naming the file and the JSON path.

#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>

#include "platform/assets/Content.h"
#include "platform/assets/ContentReader.h"

namespace rt {

struct BuildContext;

class JsonReader final : public ContentReader {
    using json = nlohmann::json;

    /// Runs a load, turning a content error inside it into one at this field.
    template <class F> auto Guard(const std::string& name, F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const ContentError& e) {
            throw ContentError(file_, Join(name), e.what());
        }
    }

public:
    /// Reads `obj` of `file` at JSON path `path`; `owner` is the object being built (null for an asset).
    /// References found while a build is open resolve when it closes, else at once.
    JsonReader(ContentStore& store, BuildContext* build, const json& obj, std::string file, std::string path,
               GameObject* owner);

    void Consume(const char* key);
    /// Every key of the object must have been read.
    void CheckAllRead();

    bool Has(const char* name) const override;

    void Field(const char* name, bool& out) override;
    void Field(const char* name, int& out) override;
    void Field(const char* name, float& out) override;
    void Field(const char* name, std::string& out) override;
    void Field(const char* name, Vec2& out) override;
    void Field(const char* name, Vec3& out) override;
    void Field(const char* name, Quat& out) override;
    void Field(const char* name, Rgba& out) override;
    void Field(const char* name, std::vector<float>& out) override;
    void Field(const char* name, std::vector<int>& out) override;
    void Field(const char* name, std::vector<Vec3>& out) override;
    void Field(const char* name, std::vector<std::string>& out) override;
    void Enum(const char* name, int& out, std::initializer_list<const char*> names) override;

    void Template(const char* name, TemplatePtr& out) override;
    void TemplateId(const char* name, std::string& id) override;
    void Templates(const char* name, std::vector<TemplatePtr>& out) override;
    void Material(const char* name, MaterialPtr& out) override;
    void Materials(const char* name, std::vector<MaterialPtr>& out) override;
    void Texture(const char* name, TexturePtr& out) override;
    void Record(const char* name, const std::function<void(ContentReader&)>& read) override;
    void Records(const char* name, const std::function<void(size_t, ContentReader&)>& read) override;

    GameObject* Owner() const override;
    [[noreturn]] void Fail(const std::string& what) override;
    void AfterResolve(std::function<void()> fn) override;

protected:
    void ObjectReference(const char* name, std::function<void(GameObject*)> set) override;
    void ObjectReferences(const char* name, std::function<void(size_t, GameObject*)> set) override;
    std::shared_ptr<ConfigAsset> AssetBase(const char* name) override;
    void AssetList(const char* name, std::vector<std::shared_ptr<ConfigAsset>>& out) override;

private:
    std::string Join(const std::string& name) const;
    const json* Get(const char* name);
    [[noreturn]] void FailAt(const std::string& name, const std::string& what);
    [[noreturn]] void Wrong(const std::string& name, const json& v, const char* expected);
    std::vector<float> Numbers(const std::string& name, const json& v, size_t minCount, size_t maxCount);
    Rgba ColorOf(const std::string& name, const json& v);
    std::string IdIn(const std::string& name, const json& v, const char* key);
    TemplatePtr TemplateOf(const std::string& name, const json& v);
    std::shared_ptr<ConfigAsset> AssetOf(const std::string& name, const json& v);
    MaterialPtr MaterialOf(const std::string& name, const json& v);
    void Defer(const std::string& p, const json& v, std::function<void(size_t, GameObject*)> set,
               size_t index);

    ContentStore& store_;
    BuildContext* build_;
    const json& obj_;
    std::string file_;
    std::string path_;
    GameObject* owner_;
    std::set<std::string> consumed_;
};

} // namespace rt
