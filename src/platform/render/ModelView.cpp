#include "platform/render/ModelView.h"

#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace rt {

GameObject* ModelView::instance() const {
    return top_ ? &top_->gameObject() : nullptr;
}

void ModelView::Awake() {
    if (built_ || !model) return;
    built_ = true;
    GameObject& top = GltfModel::Instantiate(*model, &transform());
    top_ = &top.transform();
    if (!shadowCasting)
        for (Renderer* r : top.transform().GetComponentsInChildren<Renderer>(true))
            r->shadowCasting = false;
}

void ModelView::RemapReferences(const CloneMap& map) {
    top_ = map.Map(top_);
}

} // namespace rt
