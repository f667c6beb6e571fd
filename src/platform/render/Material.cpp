/*
 * Gives each material its identity and answers property access by string name. Getters and setters
 * pass the name through two predicates, so either spelling reaches the same field. A name that
 * fails the test reads back a fixed default: black, a null texture, offset (0, 0) or scale (1, 1).
 * Constructors, the copying one included, draw the id from one atomic counter, so materials made
 * on different threads still differ.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace rt {

namespace {
std::atomic<uint64_t> g_nextMaterialId{1};

bool IsMainColor(const std::string& p) {
    return p == "_BaseColor" || p == "_Color";
}
bool IsMainTexture(const std::string& p) {
    return p == "_BaseMap" || p == "_MainTex";
}
} // namespace

Material::Material() : id_(g_nextMaterialId++) {}

Material::Material(const MaterialDesc& d)
    : name(d.name), color(d.color), mainTexture(d.texture), mainTextureOffset(d.offset),
      mainTextureScale(d.scale), transparent(d.transparent), lit(d.lit), id_(g_nextMaterialId++) {}

// Copies every field except the id: sharing it would make the renderer batch two materials that
// can differ.
Material::Material(const Material& o)
    : name(o.name), color(o.color), mainTexture(o.mainTexture), mainTextureOffset(o.mainTextureOffset),
      mainTextureScale(o.mainTextureScale), transparent(o.transparent), lit(o.lit), id_(g_nextMaterialId++) {}

// Only the main colour and texture exist on this surface; other property names are accepted and ignored, as a
// shader without that property would.
void Material::SetColor(const std::string& property, Rgba c) {
    if (IsMainColor(property)) color = c;
}
Rgba Material::GetColor(const std::string& property) const {
    return IsMainColor(property) ? color : Rgba::Black();
}
bool Material::HasProperty(const std::string& property) const {
    return IsMainColor(property) || IsMainTexture(property);
}
void Material::SetTexture(const std::string& property, TexturePtr t) {
    if (IsMainTexture(property)) mainTexture = std::move(t);
}
TexturePtr Material::GetTexture(const std::string& property) const {
    return IsMainTexture(property) ? mainTexture : nullptr;
}
void Material::SetTextureOffset(const std::string& property, Vec2 offset) {
    if (IsMainTexture(property)) mainTextureOffset = offset;
}
Vec2 Material::GetTextureOffset(const std::string& property) const {
    return IsMainTexture(property) ? mainTextureOffset : Vec2{};
}
void Material::SetTextureScale(const std::string& property, Vec2 scale) {
    if (IsMainTexture(property)) mainTextureScale = scale;
}
Vec2 Material::GetTextureScale(const std::string& property) const {
    return IsMainTexture(property) ? mainTextureScale : Vec2{1, 1};
}

MaterialPtr Material::Clone() const {
    // The copy constructor is private, so std::make_shared could not call it; a member may use new
    // directly.
    auto copy = std::shared_ptr<Material>(new Material(*this));
    // Cloning a clone keeps the name as it is, so the suffix never piles up.
    if (copy->name.find(" (Instance)") == std::string::npos) copy->name += " (Instance)";
    return copy;
}

} // namespace rt
