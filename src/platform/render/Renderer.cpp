/*
 * Manages a renderer's material list, its registration for drawing and the box transform used for
 * bounds. Shared setters drop the own-instance flag, so the next material() call clones the first
 * entry again.
 */
#include "platform/render/Renderer.h"

#include "platform/runtime/GameObject.h"

namespace rt {

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_.front() = std::move(m);
    ownInstance_ = false;
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> ms) {
    materials_ = std::move(ms);
    ownInstance_ = false;
}

const MaterialPtr& Renderer::material() {
    if (!ownInstance_) {
        // Only the first entry is replaced; an empty list or a null entry gets a default material
        // instead of a clone.
        MaterialPtr instance = materials_.empty() || !materials_.front() ? std::make_shared<Material>()
                                                                         : materials_.front()->Clone();
        if (materials_.empty())
            materials_.push_back(std::move(instance));
        else
            materials_.front() = std::move(instance);
        ownInstance_ = true;
    }
    return materials_.front();
}

void Renderer::OnEnable() {
    gameObject().engine().Get<RenderWorld>().Add(*this);
}
void Renderer::OnDisable() {
    gameObject().engine().Get<RenderWorld>().Remove(*this);
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick max or min per axis: i = 5 takes max x, min y, max z. All eight
        // corners are needed because rotation can make any of them extreme.
        Vec3 c{i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
               i & 4 ? local.max.z : local.min.z};
        Vec3 p = m.MultiplyPoint(c);
        if (i == 0)
            out.min = out.max = p;
        else
            out.Encapsulate(p);
    }
    return out;
}

} // namespace rt
