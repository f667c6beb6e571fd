#pragma once
// Paints the character's model in its colour, and fades the model out when the character is cut.

#include <memory>
#include <vector>

#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Material;
class Renderer;
} // namespace rt

namespace Orvo {

class CharacterCollisionHandler;
namespace Utility {
class ModelLoader;
}

class CharacterColorChanger : public rt::Component {
public:
    /// How long the model takes to fade out after a cut, seconds.
    static constexpr float kFadeDuration = 1.0f;

    void SetAtlasHolder(AtlasHolderPtr so);
    void OnModelLoaded(rt::GameObject* model);
    void MakeTransparent();
    void OnFadeComplete();

    void Awake() override;

private:
    void Apply();

    rt::Ref<CharacterCollisionHandler> collisionHandler;
    rt::Ref<Utility::ModelLoader> modelLoader;
    /// Every renderer of the loaded model: the model is made of several parts that share one material.
    std::vector<rt::Ref<rt::Renderer>> renderers;
    std::shared_ptr<rt::Material> transparentMat;
    AtlasHolderPtr atlasHolderSo;
};

} // namespace Orvo
