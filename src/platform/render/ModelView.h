#pragma once
// Shows a glTF model: at creation it builds the model's hierarchy under its own object (once; a copy of the
// object copies the built hierarchy with it instead of building another). An Animator on the same object
// (set up in content with its controller) is given the model's clips; without one, the model's top object
// gets its own Animator holding the clips.

#include "platform/render/GltfModel.h"
#include "platform/runtime/Component.h"

namespace rt {

class ModelView : public Component {
public:
    ModelDataPtr model;
    /// Applied to every renderer the model makes.
    bool shadowCasting = true;

    /// The model's top object, once built (null before or without a model).
    GameObject* instance() const;

    void Awake() override;

    RT_CLONEABLE(ModelView)
    ModelView() = default;
    ModelView(const ModelView& o)
        : Component(o), model(o.model), shadowCasting(o.shadowCasting), built_(o.built_), top_(o.top_) {}
    void RemapReferences(const CloneMap& map) override;

private:
    bool built_ = false;
    Ref<Transform> top_;
};

} // namespace rt
