/*
 * Builds materials and complete posts in code, so a test needs no template from the content
 * folder. MakePost hangs a model, an optional halo and optional markers under one root, adds the
 * rope wrapper to that root and returns pointers to the pieces a test inspects. The objects are
 * created in the caller's engine, and the pointers do not own them; only the neutral material is
 * shared ownership.
 */
#include "GameParts.h"

#include <memory>

#include "game/posts/DefaultRopeWrapper.h"
#include "game/rope/CharacterFollower.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Layers.h"

namespace testkit {

Orvo::AtlasHolderPtr MakeAtlas(const std::string& name, rt::Rgba color) {
    auto a = std::make_shared<Orvo::AtlasHolderSO>();
    a->id = name;
    a->atlasColor = color;
    rt::MaterialDesc d;
    d.name = name;
    d.color = color;
    a->atlasMaterial = rt::Material::Create(d);
    return a;
}

PostParts MakePost(rt::Engine& engine, rt::Vec3 pos, const PostOptions& o, const std::string& name) {
    PostParts parts;
    engine.BeginBuild();
    rt::GameObject& root = engine.CreateObject(name);
    root.transform().SetPosition(pos);
    if (o.colliderRadius > 0) {
        root.SetLayer(rt::LayerMask::NameToLayer("wrapper"));
        auto& c = root.AddComponent<rt::CapsuleCollider>();
        c.SetRadius(o.colliderRadius);
        c.SetHeight(3.0f);
    }
    rt::GameObject& model = engine.CreateObject("Model", &root.transform());
    if (o.model) {
        model.AddComponent<rt::MeshFilter>().sharedMesh = std::make_shared<rt::Mesh>();
        parts.renderer = &model.AddComponent<rt::MeshRenderer>();
        if (o.neutral) {
            parts.neutral = o.neutral;
        } else {
            rt::MaterialDesc d;
            d.name = "neutral";
            parts.neutral = rt::Material::Create(d);
        }
        // Without a model this block is skipped, so parts.neutral stays null even when the options
        // supplied a material.
        parts.renderer->SetSharedMaterial(parts.neutral);
    }
    model.AddComponent<Orvo::WrapperColorHandler>();
    rt::GameObject* halo = nullptr;
    if (o.halo) {
        halo = &engine.CreateObject("Halo", &root.transform());
        halo->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
        parts.halo = &halo->AddComponent<rt::SpriteRenderer>();
        parts.halo->color = {1, 1, 1, 1};
    }
    rt::Transform* points = nullptr;
    if (o.markerOffset > 0) {
        points = &engine.CreateObject("Points", &root.transform()).transform();
        const float m = o.markerOffset;
        // The markers go round in quarter turns: with 0.6 they sit at (0.6, 0, 0), (0, 0, 0.6),
        // (-0.6, 0, 0) and (0, 0, -0.6).
        const rt::Vec3 offsets[4] = {{m, 0, 0}, {0, 0, m}, {-m, 0, 0}, {0, 0, -m}};
        const char* names[4] = {"P0", "P1", "P2", "P3"};
        for (int i = 0; i < 4; ++i)
            engine.CreateObject(names[i], points).transform().SetLocalPosition(offsets[i]);
    }
    parts.post = &root.AddComponent<Orvo::DefaultRopeWrapper>();
    // The references are assigned before EndBuild, so the wrapper already has its markers and halo
    // when the build closes. With markerOffset 0, points is null here.
    parts.post->pointsParent = points;
    if (parts.halo) parts.post->haloSprite = parts.halo;
    if (o.follower) root.AddComponent<Orvo::CharacterFollower>();
    engine.EndBuild();
    if (halo) halo->SetActive(false);
    return parts;
}

} // namespace testkit
