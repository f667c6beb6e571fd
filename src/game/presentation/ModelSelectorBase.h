#pragma once
// Picks the model a holder shows from the level's model configuration, and reacts when it is loaded.

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Transform.h"

namespace Orvo {
class ModelConfigs;
}
namespace Orvo::Actions::Animations {
class AnimationController;
}

namespace Orvo::Utility {

class ModelLoader;

class ModelSelectorBase : public rt::Component {
public:
    void Start() override;
    virtual void SelectModel(ModelConfigs* configs);
    virtual void OnModelLoaded(rt::GameObject* model) = 0;

protected:
    rt::Ref<ModelLoader> modelLoader;
};

/// Gives the character's animation controller the animator of each loaded model.
class CharacterModelSelector : public ModelSelectorBase {
public:
    void Awake() override;
    void SelectModel(ModelConfigs* configs) override;
    void OnModelLoaded(rt::GameObject* model) override;
    RT_CLONEABLE(CharacterModelSelector)
    CharacterModelSelector() = default;
    CharacterModelSelector(const CharacterModelSelector& o) : ModelSelectorBase(o) {}

private:
    rt::Ref<Actions::Animations::AnimationController> animationController;
};

class WrapperModelSelector : public ModelSelectorBase {
public:
    void SelectModel(ModelConfigs* configs) override;
    void OnModelLoaded(rt::GameObject*) override {}
    RT_CLONEABLE(WrapperModelSelector)
    WrapperModelSelector() = default;
    WrapperModelSelector(const WrapperModelSelector& o) : ModelSelectorBase(o) {}
};

/// Poses the scissors for the character's movement state.
class ScissorModelSelector : public ModelSelectorBase {
public:
    void SelectModel(ModelConfigs* configs) override;
    void OnModelLoaded(rt::GameObject* model) override;
    RT_CLONEABLE(ScissorModelSelector)
    ScissorModelSelector() = default;
    ScissorModelSelector(const ScissorModelSelector& o) : ModelSelectorBase(o) {}

private:
    void ApplyPose(int movementState);
    rt::Ref<rt::Transform> model_;
    bool subscribed_ = false;
};

} // namespace Orvo::Utility
