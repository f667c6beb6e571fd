/*
 * Connects the level's model choice to the loader beside each selector. Start finds the loader and
 * calls the virtual SelectModel, where each subclass first subscribes through the base and then
 * requests its own model. The loaded instance comes back through OnModelLoaded: the character
 * passes its animator on, the wrapper does nothing, and the scissors take a pose that follows the
 * movement state.
 */
#include "game/presentation/ModelSelectorBase.h"

#include "game/characters/AnimationController.h"
#include "game/characters/CharacterControllerMovementBase.h"
#include "game/presentation/ModelConfigs.h"
#include "game/presentation/ModelLoader.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Registry.h"

namespace Orvo::Utility {

using Actions::Animations::AnimationController;
using Actions::Movement::CharacterControllerMovementBase;
using Actions::Movement::MovementState;

void ModelSelectorBase::Start() {
    modelLoader = GetComponent<ModelLoader>();
    SelectModel(ModelConfigs::Instance());
}

void ModelSelectorBase::SelectModel(ModelConfigs*) {
    // Overrides call this before they request a model, because a model that is already loaded
    // raises the event during the request.
    if (modelLoader) modelLoader->OnModelLoaded.Subscribe(this, &ModelSelectorBase::OnModelLoaded);
}

void CharacterModelSelector::Awake() {
    // On the holder itself, or on the character above it.
    animationController = GetComponentInParent<AnimationController>();
}

void CharacterModelSelector::SelectModel(ModelConfigs* configs) {
    ModelSelectorBase::SelectModel(configs);
    if (modelLoader && configs) modelLoader->SelectModel(configs->characterModelType);
}

void CharacterModelSelector::OnModelLoaded(rt::GameObject* model) {
    // A null model or one without an animator clears the controller's animator; inactive children
    // are searched too.
    if (animationController)
        animationController->SetAnimator(model ? model->GetComponentInChildren<rt::Animator>(true) : nullptr);
}

void WrapperModelSelector::SelectModel(ModelConfigs* configs) {
    ModelSelectorBase::SelectModel(configs);
    if (modelLoader && configs) modelLoader->SelectModel(configs->wrapperModelType);
}

void ScissorModelSelector::SelectModel(ModelConfigs* configs) {
    ModelSelectorBase::SelectModel(configs);
    if (modelLoader && configs) modelLoader->SelectModel(configs->scissorModelAsset);
}

void ScissorModelSelector::OnModelLoaded(rt::GameObject* model) {
    model_ = model ? &model->transform() : nullptr;
    auto* movement = GetComponentInParent<CharacterControllerMovementBase>();
    // Each loaded model comes through here, so the flag keeps a second load from adding a second
    // subscription.
    if (movement && !subscribed_) {
        // The handler reads model_ when it runs, so it poses whichever model was loaded last.
        movement->OnMovementStateChanged.Subscribe(this, [this](MovementState s) { ApplyPose(int(s)); });
        subscribed_ = true;
    }
    // Start in the pose of the present state rather than the model's own.
    ApplyPose(int(movement ? movement->movementState : MovementState::Idle));
}

void ScissorModelSelector::ApplyPose(int movementState) {
    auto asset = modelLoader
                     ? std::dynamic_pointer_cast<Entity::ScissorModelAsset>(modelLoader->currentModelAsset)
                     : nullptr;
    // Nothing is posed until a model is present and the loader's current asset is of the scissors
    // kind.
    if (!asset || !model_) return;
    for (const Entity::TransformProperties& p : asset->transformProperties)
        if (int(p.movementState) == movementState) {
            model_->SetLocalPosition(p.localPosition);
            model_->SetLocalRotation(rt::Quat::Euler(p.localEulerAngles));
            // The scale comes from this holder, not from the pose: a holder scale of 2 gives the
            // model a local scale of 2 as well.
            model_->SetLocalScale(transform().localScale());
            return;
        }
}

RT_REGISTER_COMPONENT_PLAIN(CharacterModelSelector);
RT_REGISTER_COMPONENT_PLAIN(WrapperModelSelector);
RT_REGISTER_COMPONENT_PLAIN(ScissorModelSelector);

} // namespace Orvo::Utility
