#pragma once
// A textured quad: flat in its object's local x–z plane facing local up (a decal on the ground, like a post's
// halo), or a billboard that always faces the camera.

#include "platform/render/Renderer.h"

namespace rt {

enum class SpriteFacing { Ground, Billboard };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}

    /// The picture; null draws a plain quad in `color` (a round dot when `round`).
    TexturePtr sprite;
    /// Tint multiplied with the picture; its alpha fades the sprite.
    Rgba color = Rgba::White();
    /// World units before the object's scale.
    Vec2 size{1, 1};
    SpriteFacing facing = SpriteFacing::Ground;
    /// Without a picture: draw a disc instead of a square.
    bool round = true;

    Bounds bounds() const override;

    RT_CLONEABLE(SpriteRenderer)
    SpriteRenderer(const SpriteRenderer& o)
        : Renderer(o), sprite(o.sprite), color(o.color), size(o.size), facing(o.facing), round(o.round) {}
};

} // namespace rt
