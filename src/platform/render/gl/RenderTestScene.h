#pragma once
// A scene made in code for looking at the renderer and measuring it: a ground slab, a field of posts,
// capsule characters, a rope ribbon, a sparks burst and a labelled panel with a button.

namespace rt {

class Engine;

struct RenderTestSceneSize {
    int posts = 300;
    int characters = 4;
};

/// Builds the scene into `engine` (camera, light, canvas included).
void BuildRenderTestScene(Engine& engine, RenderTestSceneSize size = {});

} // namespace rt
