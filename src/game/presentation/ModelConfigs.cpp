#include "game/presentation/ModelConfigs.h"

#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

rt::Ref<ModelConfigs> ModelConfigs::instance;

ModelConfigs* ModelConfigs::Instance() {
    if (!instance) instance = rt::Engine::Current().FindObjectOfType<ModelConfigs>();
    return instance.Get();
}

void ModelConfigs::Awake() {
    if (!instance)
        instance = this;
    else if (instance.Get() != this)
        rt::Engine::Current().Destroy(gameObject());
}

RT_REGISTER_COMPONENT(ModelConfigs, [](rt::ContentReader& r, ModelConfigs& c) {
    r.Asset("characterModelType", c.characterModelType);
    r.Asset("wrapperModelType", c.wrapperModelType);
    r.Asset("scissorModelAsset", c.scissorModelAsset);
    r.Material("transparentMat", c.transparentMat);
});

} // namespace Orvo
