#pragma once
// Game pieces made in code for tests and benchmarks: a colour, and a post laid out as the post template lays
// it out.

#include <string>

#include "game/posts/DefaultRopeWrapper.h"
#include "game/posts/WrapperColorHandler.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"

namespace testkit {

/// A colour with its own material, so colour swaps can be told apart by pointer.
Orvo::AtlasHolderPtr MakeAtlas(const std::string& name, rt::Rgba color = {1, 0, 0, 1});

struct PostParts {
    Orvo::DefaultRopeWrapper* post = nullptr;
    rt::MeshRenderer* renderer = nullptr; ///< null when made without a model
    rt::SpriteRenderer* halo = nullptr;
    rt::MaterialPtr neutral;
};

struct PostOptions {
    bool model = true;
    bool halo = true;
    /// The "Points" child with four marker children this far from the post (x, z); none when 0.
    float markerOffset = 0.6f;
    /// A capsule collider on layer "wrapper" of this radius, 3 high; none when 0.
    float colliderRadius = 0;
    /// The model's material; a new one named "neutral" for each post when null.
    rt::MaterialPtr neutral;
    /// A character follower on the post, as rope ends have.
    bool follower = false;
};

/// A post laid out as the template lays it out: a model child carrying the colour handler and a renderer,
/// an inactive halo, and a "Points" child with four markers around the post.
PostParts MakePost(rt::Engine& engine, rt::Vec3 pos, const PostOptions& o = {},
                   const std::string& name = "Post");

} // namespace testkit
