/*
 * Turns an accepted model asset into an instance under this object. SelectModel leads to
 * LoadModel, which instantiates at once if the asset is ready and otherwise waits for the
 * requester's event.
 */
#include "game/presentation/ModelLoader.h"

#include "platform/assets/Registry.h"

namespace Orvo::Utility {

void ModelLoader::SelectModel(const Entity::ModelAssetPtr& m) {
    for (const auto& entry : modelAssets)
        if (entry && entry == m) {
            // Set before loading, because OnModelLoaded can be raised inside LoadModel and its
            // listeners read this field.
            currentModelAsset = m;
            LoadModel(entry->model);
        }
}

void ModelLoader::LoadModel(const AssetReference& ref) {
    currentAsset = ref;
    AssetRequester* requester = AssetRequester::Instance();
    if (!requester) return;
    AssetRequestResult result = requester->LoadAsset(ref, false);
    if (result.assetRequestResultType == AssetRequestResultType::IsLoaded)
        InstantiateAsset(ref.id, result.loadedAsset);
    else
        requester->OnAssetLoadedCompleted.Subscribe(this, &ModelLoader::InstantiateAsset);
}

void ModelLoader::InstantiateAsset(std::string id, rt::TemplatePtr tpl) {
    // The event carries an id, so completions for other assets are ignored and the subscription
    // stays until the wanted one arrives.
    if (id != currentAsset.id || !tpl) return;
    rt::GameObject& instance = rt::Content::Instantiate(tpl, &transform());
    if (AssetRequester* requester = AssetRequester::Instance())
        requester->OnAssetLoadedCompleted.Unsubscribe(this, &ModelLoader::InstantiateAsset);
    OnModelLoaded.Raise(&instance);
}

RT_REGISTER_COMPONENT(ModelLoader,
                      [](rt::ContentReader& r, ModelLoader& c) { r.Assets("modelAssets", c.modelAssets); });

} // namespace Orvo::Utility
