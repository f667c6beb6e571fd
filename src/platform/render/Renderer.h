#pragma once
// Base of everything drawn in the 3D scene. A renderer shows shared materials, one per sub-mesh; `material()`
// gives it an own instance on first use (a copy of the shared one), so changing that instance recolours this
// renderer alone, while swapping `sharedMaterial` recolours without copies.

#include <vector>

#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Component.h"

namespace rt {

enum class RendererKind { Mesh, Sprite, Line, Particles };

class Renderer : public Component {
public:
    explicit Renderer(RendererKind kind) : kind_(kind) {}

    RendererKind kind() const { return kind_; }

    /// The first shared material (null when none is set).
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    void SetSharedMaterial(MaterialPtr m);
    /// One material per sub-mesh; a sub-mesh past the end uses the last one.
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> ms);
    /// The renderer's own instance of its first material, made from the shared one on first use and kept from
    /// then on (also when no material was set: a new white one).
    const MaterialPtr& material();
    /// Shows `m` as the first material; the next `material()` makes an own instance of it again.
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
    /// True once `material()` made the own instance (and no shared material was set since).
    bool hasOwnMaterial() const { return ownInstance_; }

    /// Casts shadows onto other surfaces.
    bool shadowCasting = true;
    bool receiveShadows = true;

    /// World-space box around what it draws.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    RenderSlot slot; ///< position in the render world's list

protected:
    Renderer(const Renderer& o)
        : Component(o), shadowCasting(o.shadowCasting), receiveShadows(o.receiveShadows), kind_(o.kind_),
          materials_(o.materials_) {}

private:
    RendererKind kind_;
    std::vector<MaterialPtr> materials_;
    bool ownInstance_ = false;
};

/// Box around `local` moved by the matrix (its 8 corners).
Bounds TransformBounds(const Bounds& local, const Mat4& m);

} // namespace rt
