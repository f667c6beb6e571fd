#pragma once
// A character colour: a plain colour and the material whose colour atlas the area UVs select.
// The asset itself is the identity of a colour everywhere in the game (compared by pointer).

#include <memory>

#include "platform/assets/ConfigAsset.h"
#include "platform/runtime/Math.h"

namespace rt {
class Material;
}

namespace Orvo {

class AtlasHolderSO : public rt::ConfigAsset {
public:
    rt::Rgba atlasColor;
    std::shared_ptr<rt::Material> atlasMaterial;

    void Read(rt::ContentReader& r) override;
};

using AtlasHolderPtr = std::shared_ptr<AtlasHolderSO>;

} // namespace Orvo
