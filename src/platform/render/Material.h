#pragma once
// A surface look shared by renderers: main colour ("_BaseColor"), main texture ("_BaseMap") with its offset
// and scale, and the render queue. Renderers hold materials through MaterialPtr; changing a shared material
// changes every renderer that shows it, which is how the game recolours posts, models and areas without
// copies.

#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/runtime/Math.h"

namespace rt {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

/// The fields a material is made from (content files, code).
struct MaterialDesc {
    std::string name;
    Rgba color = Rgba::White();
    TexturePtr texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    bool transparent = false;
    /// Lit by the scene's light (false: drawn in its plain colour).
    bool lit = true;
};

class Material {
public:
    std::string name;
    /// "_BaseColor"; its alpha is the surface's opacity in the transparent queue.
    Rgba color = Rgba::White();
    /// "_BaseMap"; null draws the plain colour.
    TexturePtr mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};
    /// Transparent queue: drawn after the opaque one, blended, sorted back to front.
    bool transparent = false;
    bool lit = true;

    Material();
    explicit Material(const MaterialDesc& d);
    static MaterialPtr Create(const MaterialDesc& d) { return std::make_shared<Material>(d); }

    /// Colour properties by name: "_BaseColor" and "_Color" are the main colour.
    void SetColor(const std::string& property, Rgba c);
    Rgba GetColor(const std::string& property) const;
    bool HasProperty(const std::string& property) const;
    /// Texture properties by name: "_BaseMap" and "_MainTex" are the main texture.
    void SetTexture(const std::string& property, TexturePtr t);
    TexturePtr GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, Vec2 offset);
    Vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, Vec2 scale);
    Vec2 GetTextureScale(const std::string& property) const;

    /// An independent copy (new identity), named "<name> (Instance)" like an own instance.
    MaterialPtr Clone() const;
    /// Unique per material; the renderer batches by it.
    uint64_t id() const { return id_; }

private:
    Material(const Material&);
    uint64_t id_;
};

} // namespace rt
