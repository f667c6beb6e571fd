#pragma once
// Loads the model a holder shows and places an instance of it under the holder.

#include <vector>

#include "game/presentation/ModelAsset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace Orvo::Utility {

class ModelLoader : public rt::Component {
public:
    /// The model assets this holder accepts.
    std::vector<Entity::ModelAssetPtr> modelAssets;
    AssetReference currentAsset;
    Entity::ModelAssetPtr currentModelAsset;

    /// Loads the model of `m` when this holder accepts it.
    void SelectModel(const Entity::ModelAssetPtr& m);
    void LoadModel(const AssetReference& ref);
    void InstantiateAsset(std::string id, rt::TemplatePtr tpl);

    /// Raised with the instance of the loaded model.
    rt::Event<rt::GameObject*> OnModelLoaded;

    RT_CLONEABLE(ModelLoader)
    ModelLoader() = default;
    /// A copy accepts the same models; what it loads is its own.
    ModelLoader(const ModelLoader& o) : rt::Component(o), modelAssets(o.modelAssets) {}
};

} // namespace Orvo::Utility
