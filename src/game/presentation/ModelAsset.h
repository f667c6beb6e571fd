#pragma once
// Which model a holder shows: an asset reference, by model kind.

#include <memory>
#include <vector>

#include "game/characters/MovementState.h"
#include "game/presentation/AssetRequester.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/runtime/Math.h"

namespace Orvo::Entity {

class ModelAsset : public rt::ConfigAsset {
public:
    AssetReference model;
    void Read(rt::ContentReader& r) override;
};

class CharacterModelAsset : public ModelAsset {};
class WrapperModelAsset : public ModelAsset {};

/// One pose of the scissors for a movement state.
struct TransformProperties {
    Actions::Movement::MovementState movementState = Actions::Movement::MovementState::Idle;
    rt::Vec3 localPosition{};
    rt::Vec3 localEulerAngles{};  ///< degrees
    rt::Vec3 localScale{1, 1, 1}; ///< kept with the pose; the selector's own scale is applied instead
};

class ScissorModelAsset : public ModelAsset {
public:
    std::vector<TransformProperties> transformProperties;
    void Read(rt::ContentReader& r) override;
};

using ModelAssetPtr = std::shared_ptr<ModelAsset>;

} // namespace Orvo::Entity
