/*
 * Builds a model's hierarchy once under its object and keeps a reference to the top. A copied
 * component arrives with its built flag set, so Awake leaves the copied hierarchy alone.
 */
#include "platform/render/ModelView.h"

#include "platform/anim/Animator.h"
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
    Animator* own = GetComponent<Animator>();
    GameObject& top = GltfModel::Instantiate(*model, &transform(), own == nullptr);
    top_ = &top.transform();
    if (own && !model->clips.empty()) {
        own->SetClips(model->clips);
        own->Rebind();
    }
    if (!shadowCasting)
        for (Renderer* r : top.transform().GetComponentsInChildren<Renderer>(true))
            r->shadowCasting = false;
}

// Without this, a clone's reference would still name the original's top object.
void ModelView::RemapReferences(const CloneMap& map) {
    top_ = map.Map(top_);
}

} // namespace rt
