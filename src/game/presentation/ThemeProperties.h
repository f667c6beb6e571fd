#pragma once

#include "game/presentation/AssetRequester.h"
#include "platform/assets/ConfigAsset.h"

namespace Orvo {

/// A level theme: the asset reference of its template.
class ThemeProperties : public rt::ConfigAsset {
public:
    AssetReference assetReference;
    void Read(rt::ContentReader& r) override;
};

} // namespace Orvo
