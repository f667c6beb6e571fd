/*
 * Publishes the level's model choices as the single instance; registering in Awake makes them
 * available to the selectors, which ask for them in Start.
 */
#include "game/presentation/ModelConfigs.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

void ModelConfigs::Awake() {
    Register(*this);
}

RT_REGISTER_COMPONENT(ModelConfigs, [](rt::ContentReader& r, ModelConfigs& c) {
    r.Asset("characterModelType", c.characterModelType);
    r.Asset("wrapperModelType", c.wrapperModelType);
    r.Asset("scissorModelAsset", c.scissorModelAsset);
    r.Material("transparentMat", c.transparentMat);
});

} // namespace Orvo
