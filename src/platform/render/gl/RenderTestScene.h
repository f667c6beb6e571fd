#pragma once
// A scene made in code for looking at the renderer and measuring it: a ground slab, a field of posts,
// characters, a rope ribbon, a sparks burst and a labelled panel with a button.

#include <string>

namespace rt {

class Engine;

struct RenderTestSceneSize {
    int posts = 300;
    int characters = 4;
    /// When it holds models/post.gltf and models/character.gltf, posts and characters use them (with the
    /// colour atlases); otherwise code-made cylinders and capsules.
    std::string contentRoot;
};

/// Builds the scene into `engine` (camera, light, canvas included).
void BuildRenderTestScene(Engine& engine, RenderTestSceneSize size = {});

} // namespace rt
