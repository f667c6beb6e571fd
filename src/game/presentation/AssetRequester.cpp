#include "game/presentation/AssetRequester.h"

#include <algorithm>

#include "platform/assets/AssetStore.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

void AssetRequester::Awake() {
    Register(*this);
}

AssetRequestResult AssetRequester::LoadAsset(const AssetReference& asset, bool unloadOnSceneRestart) {
    releaseDatas[asset.id] = AssetReleaseData{unloadOnSceneRestart, 0};
    if (auto it = assetIds.find(asset.id); it != assetIds.end()) {
        if (it->second) return {it->second, AssetRequestResultType::IsLoaded};
        return {nullptr, AssetRequestResultType::IsLoading};
    }
    rt::StartCoroutine(*this, LoadRoutine(asset));
    return {nullptr, AssetRequestResultType::LoadStarted};
}

rt::Routine AssetRequester::LoadRoutine(AssetReference asset) {
    struct Pending {
        bool done = false;
        rt::TemplatePtr result;
    };
    // The store answers on a later frame; the routine (and its wait) die with this requester.
    auto pending = std::make_shared<Pending>();
    rt::AssetStore& store = rt::Engine::Current().Get<rt::AssetStore>();
    uint64_t handle = store.LoadAsync(asset.id, [pending](rt::TemplatePtr t) {
        pending->done = true;
        pending->result = std::move(t);
    });
    assetIds[asset.id] = nullptr;
    while (!pending->done)
        co_await rt::NextFrame{};
    if (!pending->result) co_return; // stays "loading"; nothing is raised
    auto record = releaseDatas.find(asset.id);
    if (record == releaseDatas.end()) {
        // Released while it was loading: let go of the new load rather than keep an unowned one.
        store.Release(handle);
        assetIds.erase(asset.id);
        co_return;
    }
    assetIds[asset.id] = pending->result;
    record->second.loadOp = handle;
    OnAssetLoadedCompleted.Raise(asset.id, pending->result);
}

bool AssetRequester::AnyLoading() const {
    return std::any_of(assetIds.begin(), assetIds.end(), [](const auto& entry) { return !entry.second; });
}

void AssetRequester::ReleaseUnwanted() {
    rt::AssetStore& store = rt::Engine::Current().Get<rt::AssetStore>();
    std::vector<std::string> released;
    for (auto& [id, data] : releaseDatas)
        if (data.unloadOnSceneRestart) {
            store.Release(data.loadOp); // a record without a handle releases nothing
            released.push_back(id);
        }
    for (const auto& id : released) {
        releaseDatas.erase(id);
        assetIds.erase(id);
    }
}

RT_REGISTER_COMPONENT_PLAIN(AssetRequester);

} // namespace Orvo
