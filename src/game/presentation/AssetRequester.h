#pragma once
// The single loader of stored assets: loads each asset once, remembers it by id, tells interested components
// when a load completes, and releases the assets marked for release when the level restarts.

#include <map>
#include <memory>
#include <string>

#include "game/core/SingleInstance.h"
#include "platform/assets/Content.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace Orvo {

/// A reference to an asset of the store, by its string id (a template id).
struct AssetReference {
    std::string id;
    bool operator==(const AssetReference& o) const { return id == o.id; }
};

enum class AssetRequestResultType { LoadStarted = 0, IsLoaded = 1, IsLoading = 2 };

struct AssetRequestResult {
    rt::TemplatePtr loadedAsset; ///< set only for IsLoaded
    AssetRequestResultType assetRequestResultType = AssetRequestResultType::LoadStarted;
};

struct AssetReleaseData {
    bool unloadOnSceneRestart = false;
    uint64_t loadOp = 0; ///< the store's load handle; 0 while none
};

class AssetRequester : public rt::Component,
                       public Core::SingleInstance<AssetRequester, Core::DestroyDuplicate> {
public:
    AssetRequestResult LoadAsset(const AssetReference& asset, bool unloadOnSceneRestart);
    /// Releases every asset loaded with the restart flag and forgets it.
    void ReleaseUnwanted();
    /// Whether some asset asked for has not arrived yet.
    bool AnyLoading() const;

    rt::Event<std::string, rt::TemplatePtr> OnAssetLoadedCompleted;

    /// id → loaded template; an entry without a template is still loading.
    std::map<std::string, rt::TemplatePtr> assetIds;
    std::map<std::string, AssetReleaseData> releaseDatas;

    void Awake() override;

private:
    rt::Routine LoadRoutine(AssetReference asset);
};

} // namespace Orvo
