#pragma once
// Keeps every character's area size and share of the field, announces each change, and ends the race when a
// share passes one half.

#include <vector>

#include "game/areas/AreaData.h"
#include "game/core/SingleInstance.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace Orvo {

class AreaMesh;

class AreasManager : public rt::Component, public Core::SingleInstance<AreasManager, Core::DestroyDuplicate> {
public:
    rt::Event<const AreaData&> OnAreaSizeChanged;
    rt::Event<const std::vector<AreaData>&> OnAreaDatasInitialized;

    std::vector<AreaData> areaDatas;
    float TotalArea() const { return totalArea_; }

    void SetTotalArea(float totalArea) { totalArea_ = totalArea; }
    void InitAreaDatas();
    void UpdateTerritorySize(CharacterAreaCreator* character, AreaMesh* areaMesh);

    void Awake() override;
    void Start() override { InitAreaDatas(); }

private:
    float totalArea_ = 0;
};

} // namespace Orvo
