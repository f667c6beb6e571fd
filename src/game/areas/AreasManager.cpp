/*
 * Turns each rebuilt area mesh into a size and a percentage of the whole field. The posts' manager
 * supplies the field's total, a character's mesh event leads to UpdateTerritorySize, and listeners
 * then get the updated record. The total has to arrive before the first mesh is reported, because
 * the share divides by it.
 */
#include "game/areas/AreasManager.h"

#include <cmath>

#include "game/areas/AreaMesh.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/CharacterWinLoseHandler.h"
#include "game/geometry/MathExtensions.h"
#include "game/hud/RaceManager.h"
#include "game/posts/WrappersManager.h"
#include "platform/assets/Registry.h"
#include "platform/render/MeshFilter.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

void AreasManager::Awake() {
    Register(*this);
    if (Entity::Managers::WrappersManager* wm = Entity::Managers::WrappersManager::Instance())
        wm->OnWrappersCollected.Subscribe(this, &AreasManager::SetTotalArea);
}

void AreasManager::InitAreaDatas() {
    areaDatas.clear();
    for (CharacterAreaCreator* c : rt::Engine::Current().FindObjectsOfType<CharacterAreaCreator>()) {
        areaDatas.emplace_back(c, 0.0f);
        rt::Ref<CharacterAreaCreator> who(c);
        c->OnMeshUpdated.Subscribe(this,
                                   [this, who](AreaMesh* mesh) { UpdateTerritorySize(who.Get(), mesh); });
    }
    // Raised after the loop, so listeners see a record for each character found.
    OnAreaDatasInitialized.Raise(areaDatas);
}

void AreasManager::UpdateTerritorySize(CharacterAreaCreator* character, AreaMesh* areaMesh) {
    float size = 0;
    if (areaMesh)
        if (auto* filter = areaMesh->GetComponent<rt::MeshFilter>(); filter && filter->sharedMesh)
            size = Utility::MathExtensions::GetMeshSize(*filter->sharedMesh);
    AreaData* record = nullptr;
    for (AreaData& d : areaDatas)
        if (d.areaCreator.Get() == character) {
            record = &d;
            break;
        }
    if (!record) return; // a character added after the records were made has none
    // A mesh of 30 on a field of 120 gives 25; a missing mesh counts as size 0.
    float share = size / totalArea_ * 100.0f;
    if (std::isnan(share)) rt::Engine::Current().DebugLog("asd");
    record->area = size;
    record->areaPercentage = share;
    // Exactly 50 does not end the race. The record is already up to date when End runs; the size
    // event follows it.
    if (share > 50.0f)
        if (RaceManager* race = RaceManager::Instance())
            race->End(character->GetComponent<CharacterWinLoseHandler>());
    OnAreaSizeChanged.Raise(*record);
}

RT_REGISTER_COMPONENT_PLAIN(AreasManager);

} // namespace Orvo
