#pragma once
// Small builders shared by the post tests: posts made in code, colours, and a scratch content folder.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/WrapperColorHandler.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/assets/Content.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"

namespace posts_test {

/// A colour with its own material, so colour swaps can be told apart by pointer.
inline Orvo::AtlasHolderPtr MakeAtlas(const std::string& name, rt::Rgba color = {1, 0, 0, 1}) {
    auto a = std::make_shared<Orvo::AtlasHolderSO>();
    a->id = name;
    a->atlasColor = color;
    rt::MaterialDesc d;
    d.name = name;
    d.color = color;
    a->atlasMaterial = rt::Material::Create(d);
    return a;
}

struct PostParts {
    Orvo::DefaultRopeWrapper* post = nullptr;
    rt::MeshRenderer* renderer = nullptr; ///< null when made without a model
    rt::SpriteRenderer* halo = nullptr;
    rt::MaterialPtr neutral;
};

struct PostOptions {
    bool model = true;
    bool halo = true;
    /// Offsets of the marker children from the post (x, z); four by default.
    float markerOffset = 0.6f;
};

/// A post laid out as the template lays it out: a model child carrying the colour handler and a renderer,
/// an inactive halo, and a "Points" child with four markers around the post.
inline PostParts MakePost(rt::Engine& engine, rt::Vec3 pos, PostOptions o = {},
                          const std::string& name = "Post") {
    PostParts parts;
    engine.BeginBuild();
    rt::GameObject& root = engine.CreateObject(name);
    root.transform().SetPosition(pos);
    if (o.model) {
        rt::GameObject& model = engine.CreateObject("Model", &root.transform());
        model.AddComponent<rt::MeshFilter>().sharedMesh = std::make_shared<rt::Mesh>();
        parts.renderer = &model.AddComponent<rt::MeshRenderer>();
        rt::MaterialDesc d;
        d.name = "neutral";
        parts.neutral = rt::Material::Create(d);
        parts.renderer->SetSharedMaterial(parts.neutral);
        model.AddComponent<Orvo::WrapperColorHandler>();
    } else {
        engine.CreateObject("Model", &root.transform()).AddComponent<Orvo::WrapperColorHandler>();
    }
    rt::GameObject* halo = nullptr;
    if (o.halo) {
        halo = &engine.CreateObject("Halo", &root.transform());
        halo->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
        parts.halo = &halo->AddComponent<rt::SpriteRenderer>();
        parts.halo->color = {1, 1, 1, 1};
    }
    rt::GameObject& points = engine.CreateObject("Points", &root.transform());
    const float m = o.markerOffset;
    const rt::Vec3 offsets[4] = {{m, 0, 0}, {0, 0, m}, {-m, 0, 0}, {0, 0, -m}};
    for (int i = 0; i < 4; ++i)
        engine.CreateObject("P" + std::to_string(i), &points.transform())
            .transform()
            .SetLocalPosition(offsets[i]);
    parts.post = &root.AddComponent<Orvo::DefaultRopeWrapper>();
    parts.post->pointsParent = &points.transform();
    if (parts.halo) parts.post->haloSprite = parts.halo;
    engine.EndBuild();
    if (halo) halo->SetActive(false);
    return parts;
}

/// A scratch content folder, removed with the object.
class TempContent {
public:
    TempContent() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("lassoland_posts_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    /// Writes `text` to `relative` (e.g. "config/layouts/rings.json").
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string root() const { return root_.string(); }
    /// The engine's content store, reading this folder.
    rt::ContentStore& Store(rt::Engine& engine) const {
        rt::ContentStore& s = engine.Get<rt::ContentStore>();
        s.SetRoot(root());
        return s;
    }

private:
    std::filesystem::path root_;
};

} // namespace posts_test
