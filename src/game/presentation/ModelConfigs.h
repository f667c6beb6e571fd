#pragma once
// The level's choice of models, and the material a cut character fades out with.

#include <memory>

#include "game/core/SingleInstance.h"
#include "game/presentation/ModelAsset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Material;
}

namespace Orvo {

class ModelConfigs : public rt::Component, public Core::SingleInstance<ModelConfigs, Core::DestroyDuplicate> {
public:
    std::shared_ptr<Entity::CharacterModelAsset> characterModelType;
    std::shared_ptr<Entity::WrapperModelAsset> wrapperModelType;
    std::shared_ptr<Entity::ScissorModelAsset> scissorModelAsset;
    std::shared_ptr<rt::Material> transparentMat;

    void Awake() override;
};

} // namespace Orvo
